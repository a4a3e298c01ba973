// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/sound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/muted_standard_error.h"
#include "files/recording_ends.h"
#include "rx/picture_file.h"
#include "signal/signal_format.h"

namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string baseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// libsndfile's texts without their "Error : " and closing full stop.
std::string libraryText(std::string text) {
    for (const char* prefix : {"Internal error : ", "Error : "}) {
        if (text.starts_with(prefix)) text.erase(0, std::strlen(prefix));
    }
    if (text.ends_with('.')) text.pop_back();
    return text;
}

// Why libsndfile could not open a regular file that can be read, or standard input, whose
// first bytes are start (zeros for standard input, which cannot be read twice), in words about
// the sound: its own texts speak of SF_INFO structs, and of pipes for anything it cannot parse.
std::string openFailureReason(const uint8_t (&start)[2]) {
    char log[4096] = {};
    sf_command(nullptr, SFC_GET_LOG_INFO, log, sizeof log);
    // A header parsed but found impossible is followed in the log by the values read from it.
    if (const char* values = std::strstr(log, "Sample rate :")) {
        long long rate = std::strtoll(values + std::strlen("Sample rate :"), nullptr, 10);
        const char* channels = std::strstr(values, "Channels");
        const long count = channels ? std::strtol(std::strchr(channels, ':') + 1, nullptr, 10) : 1;
        // Headers hold the rate unsigned; libsndfile shows the largest ones as negative.
        if (rate < 0) rate += 1LL << 32;
        if (rate == 0 || rate > INT32_MAX) {
            return "its header gives a sample rate of " + std::to_string(rate) +
                   " samples per second, which no recording has";
        }
        if (count <= 0) return "its header gives " + std::to_string(count) + " channels";
    }
    if (start[0] == 0xFF && (start[1] & 0xE0) == 0xE0)
        return "it starts as MPEG sound would, but none of it can be decoded";
    std::string text = libraryText(sf_strerror(nullptr));
    if (text.find("regular file") != std::string::npos)
        text = "no sound format recognises its contents";
    return "not a sound file that can be read (" + text + ")";
}

sf_count_t readFrames(SNDFILE* file, int16_t* into, sf_count_t count) {
    return sf_readf_short(file, into, count);
}

sf_count_t readFrames(SNDFILE* file, float* into, sf_count_t count) {
    return sf_readf_float(file, into, count);
}

// The first thing a decoder printed, in its own words without its "Note:" or its place in
// its source: "Illegal Audio-MPEG-Header 0x55555555 at offset 5544".
std::string decoderNote(std::string text) {
    text = text.substr(0, text.find("; "));
    if (text.starts_with('[') && text.find("] ") != std::string::npos)
        text.erase(0, text.find("] ") + 2);
    for (const char* prefix : {"Note: ", "Warning: ", "warning: ", "error: ", "Error: "}) {
        if (text.starts_with(prefix)) text.erase(0, std::strlen(prefix));
    }
    if (text.ends_with('.')) text.pop_back();
    return text;
}

// libsndfile's block decoders note in a file's log each block that comes up short, and decode
// it whole all the same. A file's length bounds how far they go; on a stream, which tells no
// length or one from a header that may be damaged, what follows would be sound that is not there.
bool blockCameUpShort(SNDFILE* file) {
    char log[4096] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    return std::strstr(log, "short read") != nullptr;
}

int rawFormatOf(RawSamples samples) {
    switch (samples) {
        case RawSamples::s16le:
            return SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
        case RawSamples::s16be:
            return SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG;
        case RawSamples::u8:
            return SF_FORMAT_RAW | SF_FORMAT_PCM_U8;
        case RawSamples::s8:
            return SF_FORMAT_RAW | SF_FORMAT_PCM_S8;
        case RawSamples::s24le:
            return SF_FORMAT_RAW | SF_FORMAT_PCM_24 | SF_ENDIAN_LITTLE;
        case RawSamples::s32le:
            return SF_FORMAT_RAW | SF_FORMAT_PCM_32 | SF_ENDIAN_LITTLE;
        case RawSamples::f32le:
            return SF_FORMAT_RAW | SF_FORMAT_FLOAT | SF_ENDIAN_LITTLE;
    }
    return SF_FORMAT_RAW | SF_FORMAT_PCM_16;
}

// Whether reading a recording of format can print: everything but the sample conversions
// libsndfile makes itself, from containers it parses itself, goes through a decoder library,
// and the MPEG decoder prints its notes on damaged frames.
bool readsCanPrint(int format) {
    const int container = format & SF_FORMAT_TYPEMASK;
    if (container == SF_FORMAT_FLAC || container == SF_FORMAT_OGG || container == SF_FORMAT_MPEG)
        return true;
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
            return false;
        default:
            return true;
    }
}

// A 16-bit sample as a sound card delivering 8-bit input gives it.
uint8_t eightBitOf(int16_t sample) {
    return static_cast<uint8_t>((sample >> 8) + 128);
}

// A mono recording's samples, as eightBitOf gives them: in blocks of a fixed size, which the
// compiler turns into vector instructions, as it does not a loop of unknown length.
void eightBitsOfMono(const int16_t* __restrict samples, int64_t count, uint8_t* __restrict out) {
    constexpr int64_t kBlock = 32;
    int64_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        for (int64_t k = 0; k < kBlock; ++k) out[i + k] = eightBitOf(samples[i + k]);
    }
    for (; i < count; ++i) out[i] = eightBitOf(samples[i]);
}

// 16-bit samples and the levels the resampler works on (full scale 1), as libsndfile scales
// them.
float levelOf(int16_t sample) {
    return static_cast<float>(sample) / 32768.0f;
}

// Rounded to the nearest whole number, a half to the even one, as lrint rounds in the usual
// rounding mode: on x86-64 in one instruction where lrint is a call for every sample.
int roundedToWhole(float value) {
#if defined(__x86_64__)
    return _mm_cvtss_si32(_mm_set_ss(value));
#else
    return static_cast<int>(std::lrint(value));
#endif
}

int16_t sampleOf(float level) {
    return static_cast<int16_t>(roundedToWhole(std::clamp(level * 32768.0f, -32768.0f, 32767.0f)));
}

}  // namespace

bool checkOutputFile(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "-o names no file";
        return false;
    }
    const std::string folder = folderOf(path);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = path + ": there is no folder " + folder;
        return false;
    }
    std::string target;
    if (!resolveWriteTarget(path, target, error)) return false;
    // The file is written beside its target and renamed into place, which needs the target's
    // folder; a file there that its user could not write in place is not replaced either.
    const std::string targetFolder = folderOf(target);
    if (access(targetFolder.c_str(), W_OK | X_OK) != 0) {
        error = path + ": cannot write in " + targetFolder + " (" + std::strerror(errno) + ")";
        return false;
    }
    if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) {
        error = path + ": cannot be replaced (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

StereoWavWriter::~StereoWavWriter() {
    abandon();
}

void StereoWavWriter::abandon() {
    if (file_) sf_close(file_);
    file_ = nullptr;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

bool StereoWavWriter::open(const std::string& named, int signalRate, int fileRate,
                           std::string& error) {
    abandon();
    resampler_.reset();
    if (fileRate != signalRate) {
        resampler_ = std::make_unique<Resampler>();
        if (!resampler_->open(signalRate, fileRate, error)) return false;
    }
    if (!resolveWriteTarget(named, path_, error)) return false;
    std::string temp = folderOf(path_) + "/." + baseOf(path_) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = path_ + ": " + std::strerror(errno);
        return false;
    }
    temporary_ = temp;
    // A temporary file is made private; the finished one gets what the umask allows, as any
    // file the user creates does.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    SF_INFO info{};
    info.samplerate = fileRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file_) {
        error = path_ + ": " + sf_strerror(nullptr);
        close(fd);
        abandon();
        return false;
    }
    return true;
}

bool StereoWavWriter::write(const int16_t* frames, int64_t count, std::string& error) {
    if (sf_writef_short(file_, frames, count) != count) {
        error = path_ + ": " + sf_strerror(file_);
        abandon();
        return false;
    }
    return true;
}

bool StereoWavWriter::writeConverted(std::string& error) {
    convertedFrames_.assign(converted_.size() * 2, 0);
    for (size_t i = 0; i < converted_.size(); ++i)
        convertedFrames_[2 * i] = sampleOf(converted_[i]);
    converted_.clear();
    return write(convertedFrames_.data(), static_cast<int64_t>(convertedFrames_.size() / 2), error);
}

bool StereoWavWriter::append(const int16_t* frames, int64_t count, std::string& error) {
    if (!file_) {
        error = "no sound file is open";
        return false;
    }
    if (!resampler_) return write(frames, count, error);
    left_.resize(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) left_[i] = levelOf(frames[2 * i]);
    resampler_->convert(left_.data(), left_.size(), converted_);
    return writeConverted(error);
}

bool StereoWavWriter::finish(std::string& error) {
    if (!file_) {
        error = "no sound file is open";
        return false;
    }
    if (resampler_) {
        resampler_->finish(converted_);
        if (!writeConverted(error)) return false;
    }
    const bool closed = sf_close(file_) == 0;
    file_ = nullptr;
    if (!closed) {
        error = path_ + ": cannot finish the file";
        abandon();
        return false;
    }
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error = path_ + ": " + std::strerror(errno);
        abandon();
        return false;
    }
    temporary_.clear();
    return true;
}

bool rawSamplesNamed(const std::string& name, RawSamples& samples) {
    static const std::vector<std::pair<std::string, RawSamples>> kNames = {
        {"s16le", RawSamples::s16le}, {"s16be", RawSamples::s16be}, {"u8", RawSamples::u8},
        {"s8", RawSamples::s8},       {"s24le", RawSamples::s24le}, {"s32le", RawSamples::s32le},
        {"f32le", RawSamples::f32le}};
    for (const auto& [known, value] : kNames) {
        if (name == known) {
            samples = value;
            return true;
        }
    }
    return false;
}

SoundFileReader::~SoundFileReader() {
    if (file_) sf_close(file_);
    if (fd_ >= 0) close(fd_);
}

bool SoundFileReader::open(const RecordingChoice& choice, std::string& error) {
    const bool fromInput = choice.path == "-";
    path_ = fromInput ? "standard input" : choice.path;
    if (!fromInput) {
        if (!checkReadableFile(choice.path, error)) return false;
        if (access(choice.path.c_str(), R_OK) != 0) {
            error = choice.path + ": " + std::strerror(errno);
            return false;
        }
    }
    if (fromInput && isatty(STDIN_FILENO)) {
        // Nothing is piped in: reading would wait for the operator to type sound.
        error = "standard input is a terminal; pipe a recording into it";
        return false;
    }
    info_ = {};
    if (choice.raw) {
        info_.samplerate = choice.raw->rate;
        info_.channels = choice.raw->channels;
        info_.format = rawFormatOf(choice.raw->samples);
    }
    uint8_t start[2] = {};
    if (!fromInput) {
        fd_ = ::open(choice.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            error = path_ + ": " + std::strerror(errno);
            return false;
        }
        if (pread(fd_, start, sizeof start, 0) != sizeof start) start[0] = 0;
        struct stat file {};
        fileBytes_ = fstat(fd_, &file) == 0 ? file.st_size : 0;
    }
    const std::optional<MpegFrames> mpeg =
        fd_ >= 0 && !choice.raw ? uncountedMpegFrames(fd_) : std::nullopt;
    if (mpeg) mpegFile_ = std::make_unique<MpegShownLongEnough>(fd_, fileBytes_, *mpeg);
    {
        // libsndfile closes the descriptor it is given when it fails, whatever it is told; a
        // duplicate shares the file's position, which tells how far its decoder has read.
        MutedStandardError muted;
        file_ = fromInput   ? sf_open_fd(STDIN_FILENO, SFM_READ, &info_, SF_FALSE)
                : mpegFile_ ? mpegFile_->open(info_)
                            : sf_open_fd(fcntl(fd_, F_DUPFD_CLOEXEC, 0), SFM_READ, &info_, SF_TRUE);
    }
    if (!file_) {
        error = path_ + ": " + openFailureReason(start);
        return false;
    }
    // The decoder's guess is as long as the file could be; its frames say what it holds.
    if (mpeg && (info_.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG)
        info_.frames = mpeg->samples();
    if (fd_ >= 0) announced_ = std::max<int64_t>(info_.frames, wavAnnouncedFrames(fd_).value_or(0));
    if (info_.samplerate < kLowRate || info_.samplerate > kMaxFileRate) {
        error = path_ + ": sample rate " + std::to_string(info_.samplerate) +
                " is not supported; use 8000 to " + std::to_string(kMaxFileRate) +
                " samples per second";
        return false;
    }
    if (choice.channel < 1 || choice.channel > info_.channels) {
        error = path_ + " has " + std::to_string(info_.channels) + " channel" +
                (info_.channels == 1 ? "" : "s") + "; --channel must be 1.." +
                std::to_string(info_.channels);
        return false;
    }
    if (fromInput && blockCameUpShort(file_)) {
        error = path_ + ": the stream ends within its first block of sound";
        return false;
    }
    channel_ = choice.channel - 1;
    if (readsCanPrint(info_.format)) decoderOutput_ = std::make_unique<StandardErrorSink>();
    // A stream on a pipe tells no length, or the largest there is.
    lengthKnown_ = !fromInput && info_.frames != SF_COUNT_MAX;
    if (lengthKnown_ && info_.frames <= 0) {
        error = path_ + ": the file holds no sound";
        return false;
    }
    // libsndfile hands float samples over as integers unscaled, so that every level within full
    // scale would read as -1, 0 or 1: those are read as levels and scaled here.
    const int encoding = info_.format & SF_FORMAT_SUBMASK;
    readsLevels_ = encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE;
    const bool stationRecorded = info_.samplerate == kLowRate || info_.samplerate == kHighRate;
    rate_ =
        choice.stationRate ? choice.stationRate : (stationRecorded ? info_.samplerate : kLowRate);
    if (rate_ != info_.samplerate) {
        resampler_ = std::make_unique<Resampler>();
        if (!resampler_->open(info_.samplerate, rate_, error)) {
            error = path_ + ": " + error;
            return false;
        }
    }
    // A damaged header may announce more samples than any count holds once the rate changes.
    const double announcedAtRate = static_cast<double>(info_.frames) * rate_ / info_.samplerate;
    frames_ = !lengthKnown_               ? 0
              : announcedAtRate >= 0x1p62 ? int64_t{1} << 62
                                          : static_cast<int64_t>(std::llround(announcedAtRate));
    return true;
}

bool SoundFileReader::skip(int64_t count, std::string& error) {
    std::vector<uint8_t> discard(4096);
    while (count > 0) {
        int64_t got = readSamples(
            discard.data(), std::min<int64_t>(count, static_cast<int64_t>(discard.size())), error);
        if (got < 0) return false;
        if (got == 0) break;
        count -= got;
    }
    return true;
}

int64_t SoundFileReader::readSamples(uint8_t* out, int64_t count, std::string& error) {
    if (resampler_) return readResampled(out, count, error);
    if (readsLevels_) {
        const int64_t got = readInterleaved(interleavedFloat_, count, error);
        for (int64_t i = 0; i < got; ++i) {
            const float level =
                interleavedFloat_[static_cast<size_t>(i) * info_.channels + channel_];
            out[i] = eightBitOf(sampleOf(level));
        }
        return got;
    }
    const int64_t got = readInterleaved(interleaved_, count, error);
    if (got < 0) return -1;
    if (info_.channels == 1) {
        eightBitsOfMono(interleaved_.data(), got, out);
        return got;
    }
    for (int64_t i = 0; i < got; ++i) {
        const int16_t sample = interleaved_[static_cast<size_t>(i) * info_.channels + channel_];
        out[i] = eightBitOf(sample);
    }
    return got;
}

int64_t SoundFileReader::readResampled(uint8_t* out, int64_t count, std::string& error) {
    constexpr sf_count_t kPiece = 4096;
    // What the last call left is moved to the front, so that the converted samples held never
    // grow beyond one call's and a piece's.
    converted_.erase(converted_.begin(), converted_.begin() + convertedTaken_);
    convertedTaken_ = 0;
    while (static_cast<int64_t>(converted_.size()) < count && !recordingEnded_) {
        const int64_t got = readInterleaved(interleavedFloat_, kPiece, error);
        if (got < 0) return -1;
        if (got == 0) {
            resampler_->finish(converted_);
            recordingEnded_ = true;
            break;
        }
        const float* recorded = interleavedFloat_.data();
        if (info_.channels > 1) {
            recorded_.resize(static_cast<size_t>(got));
            for (sf_count_t i = 0; i < got; ++i) {
                recorded_[i] =
                    interleavedFloat_[static_cast<size_t>(i) * info_.channels + channel_];
            }
            recorded = recorded_.data();
        }
        resampler_->convert(recorded, static_cast<size_t>(got), converted_);
    }
    const int64_t given = std::min(count, static_cast<int64_t>(converted_.size()));
    for (int64_t i = 0; i < given; ++i) out[i] = eightBitOf(sampleOf(converted_[i]));
    convertedTaken_ = static_cast<size_t>(given);
    return given;
}

template <typename Sample>
int64_t SoundFileReader::readInterleaved(std::vector<Sample>& interleaved, int64_t count,
                                         std::string& error) {
    interleaved.resize(static_cast<size_t>(count) * static_cast<size_t>(info_.channels));
    // A stream that came up short within a block ended there.
    if (fd_ < 0 && ended_) return 0;
    sf_count_t got = 0;
    bool readFailed = false;
    const int64_t printedBefore = decoderPrinted_;
    {
        std::optional<StandardErrorSink::Muting> muted;
        if (decoderOutput_) muted.emplace(*decoderOutput_);
        got = readFrames(file_, interleaved.data(), count);
        readFailed = got < count && sf_error(file_) != SF_ERR_NO_ERROR;
    }
    if (fd_ < 0 && got > 0 && blockCameUpShort(file_)) {
        ended_ = true;
        cutShort_ = path_ + " ends part way through a block, after " +
                    std::to_string(recordedFramesRead_) + " samples";
        return 0;
    }
    if (decoderOutput_) decoderPrinted_ = decoderOutput_->written();
    if (decoderPrinted_ > printedBefore && !readFailed) {
        // The decoder skipped what it could not decode, and reads on: whatever this read gave
        // may hold sound from both sides of a hole. Sound after it is damage; a complaint at
        // the end, where there may be a tag it does not know, is judged with the length.
        complaint_ = path_ + ": damaged after " + std::to_string(recordedFramesRead_) +
                     " samples: " + decoderNote(decoderOutput_->textFrom(printedBefore));
        if (got == count) {
            ended_ = true;
            error = complaint_;
            return -1;
        }
    }
    if (readFailed) error = path_ + ": " + libraryText(sf_strerror(file_));
    recordedFramesRead_ += got;
    if (got < count && !judgeTheEnd(readFailed, error)) return -1;
    return got;
}

// A recording that ends where its file ends was cut short, and what came before is whole;
// one whose decoder stops with more of the file to come, or whose stream, known to its last
// page, comes up short of what that page announces, has lost sound part way. Standard input
// tells neither where it ends nor, often, its length: it ends where it ends.
bool SoundFileReader::judgeTheEnd(bool readFailed, std::string& error) {
    if (ended_) return true;
    ended_ = true;
    const bool atFileEnd =
        fd_ < 0 || (mpegFile_ ? mpegFile_->readToTheEnd() : lseek(fd_, 0, SEEK_CUR) >= fileBytes_);
    const std::string samples = std::to_string(recordedFramesRead_) + " samples";
    if (readFailed && !atFileEnd) {
        error = path_ + ": damaged after " + samples + ": " + libraryText(sf_strerror(file_));
        return false;
    }
    if (readFailed) {
        cutShort_ = path_ + " ends part way through a block, after " + samples;
        return true;
    }
    if (fd_ < 0) return true;
    const bool ogg = (info_.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG;
    if (!lengthKnown_) {
        if (ogg && !oggReachesItsLastPage(fd_)) {
            cutShort_ = path_ + " ends after " + samples + ", before the last page of its stream";
        }
        return true;
    }
    if (recordedFramesRead_ >= announced_) return true;
    if (!complaint_.empty()) {
        error = complaint_;
        return false;
    }
    const std::string ofAnnounced =
        std::to_string(recordedFramesRead_) + " of the " + std::to_string(announced_) + " samples ";
    if (ogg || !atFileEnd) {
        error = path_ + ": damaged part way: " + ofAnnounced + "its stream announces could be read";
        return false;
    }
    cutShort_ = path_ + " ends after " + ofAnnounced + "its header announces";
    return true;
}
