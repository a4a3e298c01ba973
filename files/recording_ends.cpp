// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/recording_ends.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

uint32_t le32(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
}

bool readAt(int fd, int64_t at, uint8_t* into, size_t count) {
    return pread(fd, into, count, at) == static_cast<ssize_t>(count);
}

int64_t sizeOf(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 ? info.st_size : -1;
}

// Programs that record to a pipe cannot go back to fill the sizes in: they leave 0 or a value
// at the top of the 31-bit or 32-bit range, which announces no length.
bool aLength(uint32_t dataBytes) {
    constexpr uint32_t kNear = 4096;
    return dataBytes != 0 && dataBytes < UINT32_MAX - kNear &&
           (dataBytes < INT32_MAX - kNear || dataBytes > INT32_MAX + kNear);
}

}  // namespace

std::optional<int64_t> wavAnnouncedFrames(int fd) {
    uint8_t riff[12];
    if (!readAt(fd, 0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    const int64_t fileBytes = sizeOf(fd);
    uint32_t blockAlign = 0;
    for (int64_t at = 12; at + 8 <= fileBytes;) {
        uint8_t chunk[8];
        if (!readAt(fd, at, chunk, sizeof chunk)) return std::nullopt;
        const uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t format[16];
            if (size < sizeof format || !readAt(fd, at + 8, format, sizeof format))
                return std::nullopt;
            blockAlign = static_cast<uint32_t>(format[12] | format[13] << 8);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (blockAlign == 0 || !aLength(size)) return std::nullopt;
            return size / blockAlign;
        }
        // Chunks are padded to an even length.
        at += 8 + int64_t{size} + (size & 1);
    }
    return std::nullopt;
}

bool oggReachesItsLastPage(int fd) {
    // A page is at most 27 header bytes, 255 lacing values and 255 segments of 255 bytes.
    constexpr int64_t kLargestPage = 27 + 255 + 255 * 255;
    const int64_t fileBytes = sizeOf(fd);
    const int64_t tailStart = std::max<int64_t>(0, fileBytes - kLargestPage);
    std::vector<uint8_t> tail(static_cast<size_t>(fileBytes - tailStart));
    if (!readAt(fd, tailStart, tail.data(), tail.size())) return false;
    for (size_t at = tail.size() >= 27 ? tail.size() - 27 : 0; at + 27 <= tail.size(); --at) {
        if (std::memcmp(tail.data() + at, "OggS", 4) == 0) {
            const uint8_t segments = tail[at + 26];
            if (at + 27 + segments > tail.size()) return false;
            size_t body = 0;
            for (size_t i = 0; i < segments; ++i) body += tail[at + 27 + i];
            constexpr uint8_t kEndOfStream = 0x04;
            return at + 27 + segments + body == tail.size() && (tail[at + 5] & kEndOfStream);
        }
        if (at == 0) break;
    }
    return false;
}
