// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/tuning/fft.h"

#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

// Builds two tables in the constructor, then transforms in place: transform puts the values in
// bit-reversed order and merges neighbouring short transforms, doubling their length until one
// spans the data. The tables stay unchanged afterwards, so one object serves repeated transforms.
Fft::Fft(size_t size) : size_(size), twiddles_(size / 2), reversed_(size) {
    assert(size >= 2 && (size & (size - 1)) == 0);
    for (size_t k = 0; k < size / 2; ++k) {
        const double angle =
            -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(size);
        twiddles_[k] = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
    }
    size_t bits = 0;
    while ((size_t{1} << bits) < size) ++bits;
    for (size_t i = 0; i < size; ++i) {
        size_t r = 0;
        // Mirrors the index's bits: at size 8, 3 (011) becomes 6 (110).
        for (size_t b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
        reversed_[i] = r;
    }
}

void Fft::transform(std::span<std::complex<float>> data) const {
    assert(data.size() == size_);
    for (size_t i = 0; i < size_; ++i) {
        // The test swaps a pair once; a second swap would undo it.
        if (i < reversed_[i]) std::swap(data[i], data[reversed_[i]]);
    }
    for (size_t half = 1; half < size_; half *= 2) {
        // The table is spaced for the full size, so shorter stages skip through it: size 8 with
        // half 2 uses entries 0 and 2.
        const size_t stride = size_ / (2 * half);
        for (size_t start = 0; start < size_; start += 2 * half) {
            for (size_t k = 0; k < half; ++k) {
                // Written out: the library's complex product also checks for infinities.
                const std::complex<float> w = twiddles_[k * stride];
                const std::complex<float> x = data[start + k + half];
                const std::complex<float> odd{w.real() * x.real() - w.imag() * x.imag(),
                                              w.real() * x.imag() + w.imag() * x.real()};
                // The difference comes first because the next line overwrites data[start + k].
                data[start + k + half] = data[start + k] - odd;
                data[start + k] += odd;
            }
        }
    }
}
