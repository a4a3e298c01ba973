// SPDX-License-Identifier: GPL-3.0-or-later
// An in-place radix-2 fast Fourier transform of a fixed power-of-two size, with its twiddle
// factors and bit-reversal order worked out once. Forward transform, no scaling: a bin holds
// the sum of x[n] e^(-2 pi i k n / N).
#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

class Fft {
  public:
    // size must be a power of two, at least 2.
    explicit Fft(size_t size);
    size_t size() const { return size_; }
    // data holds size() values.
    void transform(std::span<std::complex<float>> data) const;

  private:
    size_t size_;
    std::vector<std::complex<float>> twiddles_;
    std::vector<size_t> reversed_;
};
