// Sound files through libsndfile: writing a WAV whole or not at all, and opening a recording
// for reading in pieces with its problems named.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

// false with error naming the path when the folder it would go in does not exist, or when
// something other than a file (or a link to one) is in the way.
bool checkOutputFile(const std::string& path, std::string& error);

// Interleaved 16-bit stereo frames written as a PCM WAV at rate, piece by piece, under a
// temporary name in the target's folder that finish() renames into place. A writer that fails
// or is destroyed unfinished leaves no file behind; the memory it needs does not grow with
// the file.
class StereoWavWriter {
  public:
    StereoWavWriter() = default;
    StereoWavWriter(const StereoWavWriter&) = delete;
    StereoWavWriter& operator=(const StereoWavWriter&) = delete;
    ~StereoWavWriter();

    bool open(const std::string& path, int rate, std::string& error);
    bool append(const int16_t* frames, int64_t count, std::string& error);
    bool finish(std::string& error);

  private:
    void abandon();
    std::string path_;
    std::string temporary_;
    SNDFILE* file_ = nullptr;
};

// A recording opened for reading.
class SoundFileReader {
  public:
    SoundFileReader() = default;
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;
    ~SoundFileReader();

    bool open(const std::string& path, std::string& error);
    int rate() const { return info_.samplerate; }
    int64_t frames() const { return info_.frames; }
    // Skips count sample frames; false at a read error.
    bool skip(int64_t count, std::string& error);
    // Reads up to count sample frames of the first channel as unsigned 8-bit samples, the way
    // a sound card delivering 8-bit input gives them: (s >> 8) + 128 of the 16-bit value.
    // Returns the number read (fewer at the end); -1 with error set at a read error.
    int64_t readFirstChannel(uint8_t* out, int64_t count, std::string& error);

  private:
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    std::string path_;
    std::vector<int16_t> interleaved_;
};
