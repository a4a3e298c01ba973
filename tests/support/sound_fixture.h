// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings made at test time with libsndfile: written from samples, read back as libsndfile
// reads them, and changed byte by byte to cut them short or damage them.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

inline void writeSound(const std::string& path, int rate, int format,
                       const std::vector<short>& samples, int channels = 1) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
    sf_close(file);
}

// The first channel of a recording, as far as libsndfile reads it before a short read.
inline std::vector<short> readFirstChannel(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<short> samples;
    if (!file) return samples;
    std::vector<short> piece(4096 * static_cast<size_t>(info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_short(file, piece.data(), 4096);
        for (sf_count_t i = 0; i < got; ++i) samples.push_back(piece[i * info.channels]);
        if (got < 4096) break;
    }
    sf_close(file);
    return samples;
}

inline void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void putLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Where the four-letter id of a RIFF chunk starts; the size of bytes when there is none.
inline size_t chunkAt(const std::vector<uint8_t>& bytes, const char (&id)[5]) {
    for (size_t at = 12; at + 8 <= bytes.size();
         at += 8 + le32(bytes, at + 4) + (le32(bytes, at + 4) & 1)) {
        if (std::equal(id, id + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at))) return at;
    }
    return bytes.size();
}
