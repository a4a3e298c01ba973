// Sound files through libsndfile: writing a WAV whole or not at all, and opening a recording
// for reading in pieces with its problems named.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

// Writes interleaved 16-bit stereo frames as a PCM WAV at rate, under a temporary name that
// is renamed into place once complete. false with error set on failure, leaving no file.
// false with error naming the path when the folder it would go in does not exist, or when
// something other than a file (or a link to one) is in the way.
bool checkOutputFile(const std::string& path, std::string& error);

bool writeStereoWav(const std::string& path, int rate, const std::vector<int16_t>& frames,
                    std::string& error);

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
