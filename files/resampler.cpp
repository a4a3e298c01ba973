// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/resampler.h"

#include <soxr.h>

#include <cmath>

Resampler::~Resampler() {
    if (converter_) soxr_delete(converter_);
}

bool Resampler::open(double inputRate, double outputRate, std::string& error) {
    if (converter_) soxr_delete(converter_);
    converter_ = nullptr;
    // High quality (a 20-bit filter) is far beyond what the 8-bit station input and the
    // 16-bit output need, and costs little: a one-hour recording converts in seconds.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t failure = nullptr;
    converter_ = soxr_create(inputRate, outputRate, 1, &failure, &io, &quality, nullptr);
    if (!converter_ || failure) {
        error = std::string("cannot convert from ") + std::to_string(std::lround(inputRate)) +
                " to " + std::to_string(std::lround(outputRate)) + " samples per second (" +
                soxr_strerror(failure) + ")";
        if (converter_) soxr_delete(converter_);
        converter_ = nullptr;
        return false;
    }
    ratio_ = outputRate / inputRate;
    return true;
}

void Resampler::run(const float* input, size_t count, std::vector<float>& out) {
    // Room for what this input completes and some of what the filter held before; the loop
    // goes on while the converter fills all the room it is given.
    const size_t room = static_cast<size_t>(std::ceil(count * ratio_)) + 64;
    size_t taken = 0;
    for (;;) {
        const size_t start = out.size();
        out.resize(start + room);
        size_t used = 0;
        size_t made = 0;
        soxr_process(converter_, input ? input + taken : nullptr, count - taken, &used,
                     out.data() + start, room, &made);
        out.resize(start + made);
        taken += used;
        if (made < room && taken == count) return;
    }
}

void Resampler::convert(const float* input, size_t count, std::vector<float>& out) {
    run(input, count, out);
}

void Resampler::finish(std::vector<float>& out) {
    run(nullptr, 0, out);
}
