// SPDX-License-Identifier: GPL-3.0-or-later
// One channel of sound converted from one sample rate to another, streamed: samples go in piece
// by piece and come out at the other rate in step with them (the converter's filter delay is
// taken out, so sample 0 out is at the time of sample 0 in). finish() gives out the last
// samples held in the filter. The filter passes the station's tones (up to about 2 kHz) flat
// and keeps what lies above the lower rate's half out of the result.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct soxr;

class Resampler {
  public:
    Resampler() = default;
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;
    ~Resampler();

    // false with error set when the converter cannot be made for these rates.
    bool open(double inputRate, double outputRate, std::string& error);
    // Appends to out the samples that the count samples of input complete.
    void convert(const float* input, size_t count, std::vector<float>& out);
    // Appends to out what the filter still holds once the input has ended.
    void finish(std::vector<float>& out);

  private:
    void run(const float* input, size_t count, std::vector<float>& out);
    soxr* converter_ = nullptr;
    double ratio_ = 1;
};
