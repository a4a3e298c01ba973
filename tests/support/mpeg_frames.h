// SPDX-License-Identifier: GPL-3.0-or-later
// Where each frame of an MPEG Layer III recording starts, walked from the frame headers of a
// file with no tag before its first frame (as libsndfile writes them): to damage a chosen frame
// or take one out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<size_t> mpegFrameStarts(const std::vector<uint8_t>& bytes) {
    static constexpr std::array<int, 15> kMpeg1Kbps = {0,   32,  40,  48,  56,  64,  80, 96,
                                                       112, 128, 160, 192, 224, 256, 320};
    static constexpr std::array<int, 15> kMpeg2Kbps = {0,  8,  16, 24,  32,  40,  48, 56,
                                                       64, 80, 96, 112, 128, 144, 160};
    static constexpr std::array<std::array<int, 3>, 4> kRates = {
        {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}}};
    std::vector<size_t> starts;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        const uint32_t header = uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
                                uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
        const int version = (header >> 19) & 3;
        const int bitrate = (header >> 12) & 15;
        const int rate = (header >> 10) & 3;
        if ((header >> 21) != 0x7ff || version == 1 || bitrate == 0 || bitrate == 15 || rate == 3)
            break;
        const bool mpeg1 = version == 3;
        const int kbps = (mpeg1 ? kMpeg1Kbps : kMpeg2Kbps)[bitrate];
        const size_t size =
            static_cast<size_t>((mpeg1 ? 144000 : 72000) * kbps / kRates[version][rate]) +
            ((header >> 9) & 1);
        starts.push_back(at);
        at += size;
    }
    return starts;
}
