#include "rx/lock/line_levels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "rx/filter_coefficients.h"
#include "rx/lock/catmull_rom.h"
#include "rx/lock/stream_demodulator.h"
#include "rx/lock/wide_band_power.h"
#include "signal/operating_values.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct SyncReading {
    double centre = 0;
    double shoulders = 0;
};
constexpr double kSyncHz = kSyncFrequency;
constexpr double kBlackHz = kBlackFrequency;
constexpr double kHertzPerGrey = 2;
constexpr double kLargestMistuning = 150;
// Pixel of the sync centre, and pixels either side of it beyond most of the filters' smear.
constexpr int kSyncPixel = kLineSamples - 2;
constexpr int kNearShoulder = 8;
constexpr int kFarShoulder = 12;
// The picture next to the sync, from the shoulders by straight lines out to the samples either
// side of the sync tone (offsets -2 and +2 from its centre), so that a picture whose edges
// slope does not pass for a mistuning.
constexpr double kEdgeReach = (kNearShoulder - 2.0) / (kFarShoulder - kNearShoulder);

template <typename Read>
double pictureBesideSync(const Read& read) {
    const double before =
        read(-kNearShoulder) + kEdgeReach * (read(-kNearShoulder) - read(-kFarShoulder));
    const double after =
        read(kNearShoulder) + kEdgeReach * (read(kNearShoulder) - read(kFarShoulder));
    return (before + after) / 2;
}
constexpr double kProfileSmoothing = 1.0 / 60;
constexpr int64_t kFreeLines = 8;
constexpr int64_t kLinesBeforeTuning = 16;
constexpr double kLargestInnovation = 60;
constexpr double kEnvelopeSmoothing = 1.0 / 256;
constexpr double kNeutralContrast = kInitialContrast;
constexpr double kNeutralBrightness = kInitialBrightness;

int filterIndex(int32_t lowPass) {
    return lowPass == 800 ? 0 : lowPass == 1500 ? 2 : 1;
}

// Pixel of the line profile `offset` samples after the sync centre; negative offsets reach
// into the end of the line before, which the profile holds in its first pixels.
int pixelAfterSync(int offset) {
    return ((kSyncPixel - offset) % kLineSamples + kLineSamples) % kLineSamples;
}

double cubicAt(const std::vector<float>& samples, double position) {
    const int64_t whole = static_cast<int64_t>(std::floor(position));
    const double t = position - static_cast<double>(whole);
    return catmullRom<double>(samples[whole - 1], samples[whole], samples[whole + 1],
                              samples[whole + 2], t);
}

// Lines of one level with their sync at a given tone, as a sender whose clock is a little off
// sends them (so that the sync falls at every fraction of a sample in turn), demodulated
// through the low-pass and read as the locked receiver reads them: the mean level at the sync
// centre and at its shoulders.
SyncReading readSync(int32_t inputRate, int32_t lowPass, double syncHz, double levelHz) {
    constexpr int kLines = 48;
    constexpr int kSettle = 8;
    constexpr double kSenderStep = 1 + 1.0 / ((kLines - kSettle) * kLineSamples);
    std::vector<double> phase;
    double running = 0;
    for (int n = 0; n < (kLines + 1) * kLineSamples; ++n) {
        running += 2 * kPi * (n % kLineSamples < 3 ? syncHz : levelHz) / inputRate;
        phase.push_back(running);
    }
    std::vector<uint8_t> samples;
    for (int r = 0;; ++r) {
        const double t = r * kSenderStep;
        const size_t n = static_cast<size_t>(t);
        if (n + 1 >= phase.size()) break;
        const double at = phase[n] + (t - static_cast<double>(n)) * (phase[n + 1] - phase[n]);
        samples.push_back(static_cast<uint8_t>(std::lround(128 + 100 * std::sin(at))));
    }
    StreamDemodulator demodulator(inputRate);
    demodulator.setLowPass(lowPass);
    std::vector<float> frequencies;
    WideBandPower power;
    demodulator.process(samples.data(), samples.size(), frequencies, power);
    SyncReading reading;
    const double step = 1 / kSenderStep;
    for (int line = kSettle; line < kLines - 1; ++line) {
        const double centre = (line * kLineSamples + 1) * step;
        reading.centre += cubicAt(frequencies, centre);
        reading.shoulders += pictureBesideSync(
            [&](int offset) { return cubicAt(frequencies, centre + offset * step); });
    }
    reading.centre /= kLines - 1 - kSettle;
    reading.shoulders /= kLines - 1 - kSettle;
    return reading;
}

// Position of value between two readings, as a fraction of the way from a to b (beyond 0..1
// outside them).
double fractionBetween(double value, double a, double b) {
    return b == a ? 0 : (value - a) / (b - a);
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
    constexpr int32_t kLowPasses[] = {800, 1200, 1500};
    for (int f = 0; f < 3; ++f) {
        for (int s = 0; s < kCalibrationSyncs; ++s) {
            for (int l = 0; l < kCalibrationLevels; ++l) {
                const SyncReading reading =
                    readSync(inputRate, kLowPasses[f], kFirstSyncHz + s * kSyncSpacingHz,
                             kFirstLevelHz + l * kLevelSpacingHz);
                calibration_[f][s][l] = {reading.centre, reading.shoulders};
            }
        }
    }
}

// The sync tone that gives the measured centre against the measured shoulders, interpolated in
// the readings of known tones.
double LineLevels::syncTone(int32_t lowPass, double centre, double shoulders) const {
    const auto& readings = calibration_[filterIndex(lowPass)];
    double centres[kCalibrationSyncs];
    for (int s = 0; s < kCalibrationSyncs; ++s) {
        int l = 0;
        while (l + 2 < kCalibrationLevels && shoulders > readings[s][l + 1].shoulders) ++l;
        const double u =
            fractionBetween(shoulders, readings[s][l].shoulders, readings[s][l + 1].shoulders);
        centres[s] =
            readings[s][l].centre + u * (readings[s][l + 1].centre - readings[s][l].centre);
    }
    int s = 0;
    while (s + 2 < kCalibrationSyncs && centre > centres[s + 1]) ++s;
    const double u = fractionBetween(centre, centres[s], centres[s + 1]);
    return kFirstSyncHz + (s + u) * kSyncSpacingHz;
}

void LineLevels::reset() {
    profileLines_ = 0;
    envelopeBlocks_ = 0;
}

void LineLevels::takeLine(const float* pixels, int32_t lowPass) {
    // Each filter shapes the sync dip its own way: a profile of another filter's lines would
    // mislead the reading.
    if (lowPass != profileLowPass_) {
        profileLowPass_ = lowPass;
        profileLines_ = 0;
    }
    // A line's pixels move the profile by a bounded step, so that the click of the sender's
    // phase restarting at each frame, or a noise burst, does not throw the levels off.
    const double smoothing = std::max(kProfileSmoothing, 1.0 / (profileLines_ + 1));
    const double bound = profileLines_ < kFreeLines ? 1e9 : kLargestInnovation;
    for (int x = 0; x < kLineSamples; ++x) {
        profile_[x] += smoothing * std::clamp(pixels[x] - profile_[x], -bound, bound);
    }
    ++profileLines_;
    const double shoulders =
        pictureBesideSync([&](int offset) { return profile_[pixelAfterSync(offset)]; });
    // After a change of filter the estimate held so far stands until the new profile has
    // enough lines: the mistuning belongs to the signal, not to the filter.
    if (profileLines_ < kLinesBeforeTuning) return;
    const double sync = syncTone(lowPass, profile_[kSyncPixel], shoulders);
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
    // Where each filter gives the truest picture, measured on the station's own signal: the
    // narrow one in heavy noise, the wide one only when the noise is low. At the higher rate
    // the same taps span more hertz, so the changes come at higher ratios. A decibel of
    // hysteresis keeps the choice from flickering at a boundary.
    const bool fast = inputRate_ > 9000;
    const double narrowBelow = fast ? 13.5 : 8;
    const double wideAbove = fast ? 29 : 24;
    const double snr = snrDb();
    switch (current) {
        case 0:
            return snr > wideAbove ? 1500 : snr < narrowBelow ? 800 : 1200;
        case 1500:
            return snr < wideAbove - 1 ? 1200 : 1500;
        case 800:
            return snr > narrowBelow + 1 ? 1200 : 800;
        default:
            return snr > wideAbove + 1 ? 1500 : snr < narrowBelow - 1 ? 800 : 1200;
    }
}

LevelMap LineLevels::greyMap(const LevelTrims& trims) const {
    const double gain = trims.contrast / kNeutralContrast;
    // grey = ((f - black) / 2 - 127.5) * gain + 127.5 + brightness trim
    const double black = kBlackHz + tuningOffset_;
    return {static_cast<float>(gain / kHertzPerGrey),
            static_cast<float>(-black / kHertzPerGrey * gain - 127.5 * gain + 127.5 +
                               (trims.brightness - kNeutralBrightness))};
}
