// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/input_recording.h"

#include <cctype>

#include "files/sound_file.h"

namespace {

// Writes 8-bit samples through libsndfile into a mono file, WAV or FLAC as the name's ending
// decides, in either case of letters. open() comes first, append() then adds each piece and its
// count, and finish() closes the file and reports whether that worked. The open handle in file_ is
// the state they share.
bool namesWav(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".wav";
}

}  // namespace

InputRecording::~InputRecording() {
    // Closes a recording that was never finished; a failure goes unreported here.
    if (file_) sf_close(file_);
}

bool InputRecording::open(const std::string& path, int rate, std::string& error) {
    if (!checkOutputFile(path, error)) return false;
    path_ = path;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    const bool wav = namesWav(path);
    info.format = wav ? SF_FORMAT_WAV | SF_FORMAT_PCM_U8 : SF_FORMAT_FLAC | SF_FORMAT_PCM_S8;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file_) {
        error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (wav) sf_command(file_, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    written_ = 0;
    return true;
}

bool InputRecording::append(const uint8_t* samples, size_t count, std::string& error) {
    if (!file_) {
        error = "no recording is open";
        return false;
    }
    // The input's unsigned 8-bit samples in 16 bits, which the file's 8 bits hold exactly.
    levels_.resize(count);
    // Silence at 128 becomes 0, while 0 becomes -32768 and 255 becomes 32512.
    for (size_t i = 0; i < count; ++i) levels_[i] = static_cast<short>((samples[i] - 128) * 256);
    const auto wanted = static_cast<sf_count_t>(count);
    if (sf_write_short(file_, levels_.data(), wanted) != wanted) {
        error = path_ + ": " + sf_strerror(file_);
        return false;
    }
    written_ += wanted;
    return true;
}

bool InputRecording::finish(std::string& error) {
    if (!file_) return true;
    const bool closed = sf_close(file_) == 0;
    // Cleared even when closing failed, so that the destructor does not close it again.
    file_ = nullptr;
    if (!closed) error = path_ + ": cannot finish the recording";
    return closed;
}
