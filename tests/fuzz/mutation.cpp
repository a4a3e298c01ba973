// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/fuzz/mutation.h"

#include <algorithm>
#include <iterator>

namespace {

// Damages a byte vector in place with a run of random edits. mutate draws how many, and changeOnce
// makes one edit at an offset from offsetIn, so later edits act on what earlier ones left. Every
// draw is a plain modulo of one shared generator, so a seed repeats the same edits only while the
// number and order of draws stay the same.
constexpr uint32_t kTellingValues[] = {0,          1,          2,          0x7f,      0x80,
                                       0xff,       0x7fff,     0x8000,     0xffff,    0x10000,
                                       0x7fffffff, 0x80000000, 0xfffffffe, 0xffffffff};

// size must not be 0, as it ends up as a divisor; changeOnce handles empty input before calling
// this.
size_t offsetIn(size_t size, std::mt19937& random) {
    const size_t within = random() % 2 == 0 ? std::min<size_t>(size, 64) : size;
    return random() % within;
}

uint32_t tellingValue(std::mt19937& random) {
    return kTellingValues[random() % std::size(kTellingValues)];
}

// Writes the low byte first and stops at the end of the vector, so a field never makes the input
// longer. With width 2, 0x10000 is written as two zero bytes.
void putField(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width && at + i < bytes.size(); ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void changeOnce(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& other,
                std::mt19937& random) {
    if (bytes.empty()) {
        bytes.push_back(static_cast<uint8_t>(random()));
        return;
    }
    const size_t at = offsetIn(bytes.size(), random);
    switch (random() % 8) {
        case 0:
            bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
        case 1:
            bytes[at] = static_cast<uint8_t>(tellingValue(random));
            break;
        case 2:
            putField(bytes, at, tellingValue(random), 2);
            break;
        case 3:
            putField(bytes, at, tellingValue(random), 4);
            break;
        case 4:
            // Since at is below the size, the divisor is at least 1 and the result is shorter: 100
            // bytes with at 40 leaves 40 to 99. With at 0 nothing may remain, which the next
            // change meets as empty input.
            bytes.resize(at + random() % (bytes.size() - at));
            break;
        case 5: {
            const size_t length = std::min<size_t>(bytes.size() - at, 1 + random() % 512);
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
            break;
        }
        case 6: {
            const size_t length = std::min<size_t>(bytes.size() - at, 1 + random() % 512);
            // The piece is copied out first because a vector cannot insert a range of its own
            // elements.
            const std::vector<uint8_t> piece(
                bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
            const size_t to = random() % (bytes.size() + 1);
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(to), piece.begin(),
                         piece.end());
            break;
        }
        default: {
            if (other.empty()) break;
            const size_t from = random() % other.size();
            // Byte at and all after it give way to the tail of other. other must be a separate
            // vector, or this resize would cut it before the tail is copied.
            bytes.resize(at);
            bytes.insert(bytes.end(), other.begin() + static_cast<std::ptrdiff_t>(from),
                         other.end());
            break;
        }
    }
}

}  // namespace

void mutate(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& other, std::mt19937& random) {
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < changes; ++i) changeOnce(bytes, other, random);
    // Cut only after the last change, so repeats and splices may pass the limit in between.
    if (bytes.size() > kMaxInputBytes) bytes.resize(kMaxInputBytes);
}
