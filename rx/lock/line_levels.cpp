#include "rx/lock/line_levels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "rx/filter_coefficients.h"
#include "rx/lock/stream_demodulator.h"
#include "rx/lock/wide_band_power.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSyncHz = 1200;
constexpr double kBlackHz = 1500;
constexpr double kHertzPerGrey = 2;
constexpr double kLargestMistuning = 150;
// Pixel of the sync centre, and pixels either side of it beyond most of the filters' smear.
constexpr int kSyncPixel = kLineSamples - 2;
constexpr int kShoulder = 8;
constexpr double kProfileSmoothing = 1.0 / 30;
constexpr double kEnvelopeSmoothing = 1.0 / 256;
constexpr double kNeutralContrast = 590;
constexpr double kNeutralBrightness = 151;

int filterIndex(int32_t lowPass) {
    return lowPass == 800 ? 0 : lowPass == 1500 ? 2 : 1;
}

// Pixel of the line profile `offset` samples after the sync centre; negative offsets reach
// into the end of the line before, which the profile holds in its first pixels.
int pixelAfterSync(int offset) {
    return ((kSyncPixel - offset) % kLineSamples + kLineSamples) % kLineSamples;
}

// A line of mid grey with its sync, demodulated through the low-pass: the share of the sync
// tone that shows at its centre against the mean of its shoulders.
double measureSyncShare(int32_t inputRate, int32_t lowPass) {
    constexpr double kGrey = 1755;
    constexpr int kLines = 40;
    std::vector<uint8_t> samples;
    double phase = 0;
    for (int n = 0; n < kLines * kLineSamples + 64; ++n) {
        const double frequency = n % kLineSamples < 3 ? kSyncHz : kGrey;
        phase += 2 * kPi * frequency / inputRate;
        samples.push_back(static_cast<uint8_t>(std::lround(128 + 100 * std::sin(phase))));
    }
    StreamDemodulator demodulator(inputRate);
    demodulator.setLowPass(lowPass);
    std::vector<float> frequencies;
    WideBandPower power;
    demodulator.process(samples.data(), samples.size(), frequencies, power);
    // Average the later lines, where the filters have settled, at the sync centre (offset 1)
    // and its shoulders.
    double centre = 0, shoulders = 0;
    int taken = 0;
    for (int line = 10; line < kLines - 1; ++line) {
        const int sync = line * kLineSamples + 1;
        centre += frequencies[sync];
        shoulders += (frequencies[sync - kShoulder] + frequencies[sync + kShoulder]) / 2;
        ++taken;
    }
    centre /= taken;
    shoulders /= taken;
    return std::clamp((shoulders - centre) / (shoulders - kSyncHz), 0.05, 1.0);
}

// Noise the widest low-pass lets through, against a 3 kHz band: the complex baseband holds
// sum(h^2) of the input noise's power, the tone a quarter of its amplitude squared.
double noiseBandFactor(int32_t inputRate) {
    double sum = 0, squares = 0;
    for (double tap : kLowPass1500Taps) {
        sum += tap;
        squares += tap * tap;
    }
    return squares / (sum * sum) * inputRate / 3000.0;
}

}  // namespace

LineLevels::LineLevels(int32_t inputRate) : inputRate_(inputRate) {
    syncShare_ = {measureSyncShare(inputRate, 800), measureSyncShare(inputRate, 1200),
                  measureSyncShare(inputRate, 1500)};
}

void LineLevels::reset() {
    profileLines_ = 0;
    envelopeBlocks_ = 0;
}

void LineLevels::takeLine(const float* pixels, int32_t lowPass) {
    const double smoothing = std::max(kProfileSmoothing, 1.0 / (profileLines_ + 1));
    for (int x = 0; x < kLineSamples; ++x) profile_[x] += smoothing * (pixels[x] - profile_[x]);
    ++profileLines_;
    const double share = syncShare_[filterIndex(lowPass)];
    const double shoulders =
        (profile_[pixelAfterSync(-kShoulder)] + profile_[pixelAfterSync(kShoulder)]) / 2;
    const double sync = (profile_[kSyncPixel] - (1 - share) * shoulders) / share;
    tuningOffset_ = std::clamp(sync - kSyncHz, -kLargestMistuning, kLargestMistuning);
}

void LineLevels::takeEnvelope(double meanSquare, double meanFourth) {
    const double smoothing = std::max(kEnvelopeSmoothing, 1.0 / (envelopeBlocks_ + 1));
    meanSquare_ += smoothing * (meanSquare - meanSquare_);
    meanFourth_ += smoothing * (meanFourth - meanFourth_);
    ++envelopeBlocks_;
}

double LineLevels::snrDb() const {
    if (envelopeBlocks_ == 0 || meanSquare_ <= 0) return 0;
    // For a constant envelope S in complex noise N: M2 = S + N, M4 = S^2 + 4SN + 2N^2.
    const double signal = std::sqrt(std::max(0.0, 2 * meanSquare_ * meanSquare_ - meanFourth_));
    const double noise = std::max(meanSquare_ - signal, 1e-12 * meanSquare_);
    const double ratio = signal / noise * noiseBandFactor(inputRate_);
    return std::clamp(10 * std::log10(std::max(ratio, 1e-6)), -20.0, 60.0);
}

int32_t LineLevels::lowPassFor(int32_t current) const {
    const double snr = snrDb();
    // Wider filters keep the picture sharp while the noise allows; a decibel of hysteresis
    // keeps the choice from flickering at a boundary.
    switch (current) {
        case 1500:
            return snr < 14 ? 1200 : 1500;
        case 800:
            return snr > 7 ? 1200 : 800;
        default:
            return snr > 16 ? 1500 : snr < 5 ? 800 : 1200;
    }
}

float LineLevels::greyOf(float frequency, const LevelTrims& trims) const {
    const double grey = (frequency - kBlackHz - tuningOffset_) / kHertzPerGrey;
    const double trimmed = (grey - 127.5) * (trims.contrast / kNeutralContrast) + 127.5 +
                           (trims.brightness - kNeutralBrightness);
    return static_cast<float>(trimmed);
}
