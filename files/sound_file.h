// SPDX-License-Identifier: GPL-3.0-or-later
// Sound files through libsndfile: writing a WAV whole or not at all, and opening a recording
// (a file, or a stream on standard input) for reading in pieces with its problems named.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/mpeg_length.h"
#include "files/muted_standard_error.h"
#include "files/resampler.h"

// The sample rates of sound files read and written: from the station's lower rate up to what
// sound cards record at.
inline constexpr int kMaxFileRate = 768000;

// false with error naming the path when the folder it would go in does not exist or takes no
// new files, when something other than a file (or a link to one) is in the way, or when the
// file there is one its user may not write.
bool checkOutputFile(const std::string& path, std::string& error);

// Interleaved 16-bit stereo frames at signalRate written as a PCM WAV at fileRate, piece by
// piece, under a temporary name in the target's folder that finish() renames into place. When
// the two rates are equal the frames are written as they are; otherwise the left channel goes
// through a resampler and the right one stays silent. A writer that fails or is destroyed
// unfinished leaves no file behind; the memory it needs does not grow with the file.
class StereoWavWriter {
  public:
    StereoWavWriter() = default;
    StereoWavWriter(const StereoWavWriter&) = delete;
    StereoWavWriter& operator=(const StereoWavWriter&) = delete;
    ~StereoWavWriter();

    bool open(const std::string& path, int signalRate, int fileRate, std::string& error);
    bool append(const int16_t* frames, int64_t count, std::string& error);
    bool finish(std::string& error);

  private:
    void abandon();
    bool write(const int16_t* frames, int64_t count, std::string& error);
    bool writeConverted(std::string& error);
    std::string path_;
    std::string temporary_;
    SNDFILE* file_ = nullptr;
    std::unique_ptr<Resampler> resampler_;
    std::vector<float> left_;
    std::vector<float> converted_;
    std::vector<int16_t> convertedFrames_;
};

// The layout of a headerless recording (a raw stream): its rate, channels and sample format.
enum class RawSamples { s16le, s16be, u8, s8, s24le, s32le, f32le };

struct RawLayout {
    int rate = 0;
    int channels = 1;
    RawSamples samples = RawSamples::s16le;
};

// The names of the raw sample formats, "s16le" ...; false for a name that is none.
bool rawSamplesNamed(const std::string& name, RawSamples& samples);

// What to read: a file, or standard input for "-"; which channel; and for a headerless stream
// its layout.
struct RecordingChoice {
    std::string path;
    int channel = 1;  // 1 is the first
    std::optional<RawLayout> raw;
    // The station rate the signal was sent at; 0 takes the recording's own rate when that is
    // 8000 or 11025, else 8000.
    int stationRate = 0;
};

// A recording opened for reading at the station's rate. One at 8000 or 11025 samples per
// second is read as it stands; any other rate goes through a resampler on the way. Where a
// read comes up short it tells a file cut short (cutShort() says where) from one damaged part
// way (a read error), and a decoder that skips what it cannot decode and reads on, as the MPEG
// decoder does, from one that decodes every byte. Nothing libsndfile's decoders print reaches
// the terminal.
class SoundFileReader {
  public:
    SoundFileReader() = default;
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;
    ~SoundFileReader();

    bool open(const RecordingChoice& choice, std::string& error);
    // The station rate the samples are read at.
    int rate() const { return rate_; }
    // The recording's own rate and channel count.
    int recordedRate() const { return info_.samplerate; }
    int channels() const { return info_.channels; }
    // Whether the recording tells how long it is (a stream from a pipe may not).
    bool lengthKnown() const { return lengthKnown_; }
    // The samples at the station's rate that the header announces (as near as a rate change
    // allows); 0 unless lengthKnown().
    int64_t frames() const { return frames_; }
    // Skips count samples; false at a read error.
    bool skip(int64_t count, std::string& error);
    // Reads up to count samples of the chosen channel as unsigned 8-bit samples, the way a
    // sound card delivering 8-bit input gives them: (s >> 8) + 128 of the 16-bit value.
    // Returns the number read (fewer at the end); -1 with error set at a read error, at a
    // read in which the decoder skipped what it could not decode (none of that read is given),
    // and at the end of a recording found to have lost sound part way.
    int64_t readSamples(uint8_t* out, int64_t count, std::string& error);
    // A file of samples that no decoder library reads: reading it prints nothing and never
    // waits, so any one thread may read it.
    bool readableOnAnyThread() const { return fd_ >= 0 && !decoderOutput_; }
    // Empty until the end of a recording that stops before its header or its stream says
    // it should; then where it stops, naming the path. What was read before is whole.
    const std::string& cutShort() const { return cutShort_; }

  private:
    // Reads up to count frames of the recording into interleaved; the number read, and
    // -1 with error set at a read error or damage found at the end.
    template <typename Sample>
    int64_t readInterleaved(std::vector<Sample>& interleaved, int64_t count, std::string& error);
    bool judgeTheEnd(bool readFailed, std::string& error);
    // Reads up to count frames of the recording, interleaved, into interleaved_; -1 at an error.
    int64_t readRecorded(int64_t count, std::string& error);
    int64_t readResampled(uint8_t* out, int64_t count, std::string& error);

    SNDFILE* file_ = nullptr;
    // An MPEG file without a count of its frames, read through this; none for any other.
    std::unique_ptr<MpegShownLongEnough> mpegFile_;
    // The file's own descriptor, beside libsndfile's duplicate; -1 for standard input.
    int fd_ = -1;
    SF_INFO info_{};
    std::string path_;
    int channel_ = 0;
    int rate_ = 0;
    bool lengthKnown_ = false;
    int64_t frames_ = 0;
    int64_t recordedFramesRead_ = 0;
    std::vector<int16_t> interleaved_;
    std::vector<float> interleavedFloat_;
    // Where a decoder that can print does so, for the whole reading; none for plain samples.
    std::unique_ptr<StandardErrorSink> decoderOutput_;
    int64_t decoderPrinted_ = 0;
    // What the decoder's printing at a read said of the recording, naming where it is whole up
    // to; a decoder prints only where it cannot decode what it reads.
    std::string complaint_;
    // Read as levels rather than 16-bit samples: float and double recordings.
    bool readsLevels_ = false;
    // With a rate change: the converter, the chosen channel of a recording of several, and the
    // converter's output, of which the first convertedTaken_ went out at the last read.
    std::unique_ptr<Resampler> resampler_;
    std::vector<float> recorded_;
    std::vector<float> converted_;
    size_t convertedTaken_ = 0;
    bool recordingEnded_ = false;
    int64_t fileBytes_ = 0;
    // What the header announces where libsndfile counts only what the file holds.
    int64_t announced_ = 0;
    bool ended_ = false;
    std::string cutShort_;
};
