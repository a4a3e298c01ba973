#include "files/sound_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    return resolveWriteTarget(path, target, error);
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

bool StereoWavWriter::open(const std::string& named, int rate, std::string& error) {
    abandon();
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
    info.samplerate = rate;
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

bool StereoWavWriter::append(const int16_t* frames, int64_t count, std::string& error) {
    if (!file_) {
        error = "no sound file is open";
        return false;
    }
    if (sf_writef_short(file_, frames, count) != count) {
        error = path_ + ": " + sf_strerror(file_);
        abandon();
        return false;
    }
    return true;
}

bool StereoWavWriter::finish(std::string& error) {
    if (!file_) {
        error = "no sound file is open";
        return false;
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

SoundFileReader::~SoundFileReader() {
    if (file_) sf_close(file_);
}

bool SoundFileReader::open(const std::string& path, std::string& error) {
    path_ = path;
    if (!checkReadableFile(path, error)) return false;
    if (access(path.c_str(), R_OK) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    file_ = sf_open(path.c_str(), SFM_READ, &info_);
    if (!file_) {
        error = path + ": not a sound file that can be read (" + sf_strerror(nullptr) + ")";
        return false;
    }
    if (info_.samplerate != kLowRate && info_.samplerate != kHighRate) {
        error = path + ": sample rate " + std::to_string(info_.samplerate) +
                " is not supported; use 8000 or 11025 samples per second";
        return false;
    }
    if (info_.frames <= 0) {
        error = path + ": the file holds no sound";
        return false;
    }
    return true;
}

bool SoundFileReader::skip(int64_t count, std::string& error) {
    std::vector<uint8_t> discard(4096);
    while (count > 0) {
        int64_t got = readFirstChannel(
            discard.data(), std::min<int64_t>(count, static_cast<int64_t>(discard.size())), error);
        if (got < 0) return false;
        if (got == 0) break;
        count -= got;
    }
    return true;
}

int64_t SoundFileReader::readFirstChannel(uint8_t* out, int64_t count, std::string& error) {
    interleaved_.resize(static_cast<size_t>(count) * static_cast<size_t>(info_.channels));
    sf_count_t got = sf_readf_short(file_, interleaved_.data(), count);
    if (got < count && sf_error(file_) != SF_ERR_NO_ERROR) {
        error = path_ + ": " + sf_strerror(file_);
        return -1;
    }
    for (sf_count_t i = 0; i < got; ++i) {
        const int16_t sample = interleaved_[static_cast<size_t>(i) * info_.channels];
        out[i] = static_cast<uint8_t>((sample >> 8) + 128);
    }
    return got;
}
