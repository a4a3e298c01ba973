// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/png_chunk_sizes.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace {

// Walks a PNG from chunk to chunk by the lengths they claim, reading only the eight bytes of each
// heading and seeking past the data. The answer is false just for a claim the file cannot hold; a
// file that cannot be opened, has another signature or ends early passes, as refusing those is
// left to the reader that comes after.
constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Every chunk: its length and type before the data, a checksum after it.
constexpr uint64_t kHeading = 8;
constexpr uint64_t kChecksum = 4;
// No chunk may be longer, whatever the file holds.
constexpr uint64_t kLongestChunk = 0x7fffffff;

uint32_t bigEndian(const unsigned char* bytes) {
    // Widened before the shift, as a first byte of 0x80 or more would not fit a signed int.
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// The type comes from the file, so it is put in a message only when all four bytes are letters.
std::string typeName(const unsigned char* type) {
    for (int i = 0; i < 4; ++i) {
        const bool letter =
            (type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z');
        if (!letter) return "a chunk";
    }
    return "its " + std::string(reinterpret_cast<const char*>(type), 4) + " chunk";
}

}  // namespace

bool pngChunksFitFile(const std::string& path, std::string& reason) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return true;
    const auto size = static_cast<uint64_t>(file.tellg());
    std::array<unsigned char, kSignature.size()> signature{};
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(signature.data()), signature.size()) ||
        signature != kSignature) {
        return true;
    }
    // The condition keeps the subtraction for left from going below zero; an IDAT that claims too
    // much carries at past size and ends the walk.
    for (uint64_t at = kSignature.size(); at + kHeading <= size;) {
        unsigned char heading[kHeading];
        file.seekg(static_cast<std::streamoff>(at));
        if (!file.read(reinterpret_cast<char*>(heading), kHeading)) return true;
        const uint64_t length = bigEndian(heading);
        const uint64_t left = size - at - kHeading;
        const std::string type(reinterpret_cast<const char*>(heading + 4), 4);
        // The picture's data is read a piece at a time; libpng says itself when it is cut short.
        const bool streamed = type == "IDAT";
        // The checksum must fit too: in a file of 100 bytes, a heading at 33 leaves 59, so at most
        // 55 bytes of data pass.
        if (!streamed && (length > kLongestChunk || length + kChecksum > left)) {
            reason = typeName(heading + 4) + " claims " + std::to_string(length) +
                     " bytes; the file holds " + std::to_string(left) + " more";
            return false;
        }
        if (type == "IEND") return true;
        at += kHeading + length + kChecksum;
    }
    return true;
}
