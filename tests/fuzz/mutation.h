// SPDX-License-Identifier: GPL-3.0-or-later
// Changes to a file's bytes of the kinds that damage recordings and pictures: bits flipped,
// bytes and header fields set to the values that break sizes and counts (0, the largest, the
// sign bit), the file cut, a piece taken out or repeated, two files spliced. Half of the
// changes fall in the first 64 bytes, where the headers are.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

// The largest input made: small enough to go through a pipe in one write.
inline constexpr size_t kMaxInputBytes = 64 * 1024;

// One to eight changes to bytes; other, another input, may be spliced in.
void mutate(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& other, std::mt19937& random);
