#include "rx/lock/line_levels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "rx/filter_coefficients.h"
#include "rx/lock/stream_demodulator.h"
#include "rx/lock/wide_band_power.h"
#include "signal/operating_values.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSyncHz = kSyncFrequency;
constexpr double kBlackHz = kBlackFrequency;
constexpr double kHertzPerGrey = 2;
constexpr double kLargestMistuning = 150;
// Pixel of the sync centre.
constexpr int kSyncPixel = kLineSamples - 2;
constexpr double kProfileSmoothing = 1.0 / 60;
constexpr int64_t kFreeLines = 8;
constexpr int64_t kLinesBeforeTuning = 16;
constexpr double kLargestInnovation = 60;
// The clean station's own pictures, levels and slopes stray up to about 50 Hz from the known
// tones' readings, through noise a little more; an edge within reach of the sync well over 100.
constexpr double kLargestStrayHz = 80;
constexpr int64_t kLinesPerReading = 8;
// How far the picture's tones beside the sync may be found outside the picture band: the
// known tones are read with the picture level out to well beyond the sync, and a picture
// that rings or slopes there is placed up to about 150 Hz off.
constexpr double kLevelSlackHz = 180;
constexpr double kEnvelopeSmoothing = 1.0 / 256;
// More than the blocks the end of a signal takes to be told, with the filters' fall before.
constexpr size_t kHeldEnvelopeBlocks = 8;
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

// The spread of the envelope that the signal itself has, as a share of its mean squared: the
// filters' response to the sync tone and back dips the envelope of a clean signal at every
// line. Measured on clean black lines at the given rate, through the receiver's own
// demodulator, from the same block moments the ratio is read from: black lies nearest the
// sync tone, so that no picture's envelope spreads less and the noise is never overrated.
double ownEnvelopeSpread(int32_t inputRate) {
    constexpr int kLines = 12;
    constexpr int kSettleBlocks = 6;
    constexpr double kAmplitude = 100;
    std::vector<uint8_t> samples;
    double phase = 0;
    for (int n = 0; n < kLines * kLineSamples; ++n) {
        phase += 2 * kPi * (n % kLineSamples < kSyncSamples ? kSyncHz : kBlackHz) / inputRate;
        samples.push_back(static_cast<uint8_t>(std::lround(128 + kAmplitude * std::sin(phase))));
    }
    StreamDemodulator demodulator(inputRate);
    std::vector<float> frequencies;
    WideBandPower power;
    demodulator.process(samples.data(), samples.size(), frequencies, power);
    // Whole lines of blocks after the filters have filled.
    const size_t blocks = (power.meanSquare.size() - kSettleBlocks) / 3 * 3;
    double square = 0, fourth = 0;
    for (size_t b = kSettleBlocks; b < kSettleBlocks + blocks; ++b) {
        square += power.meanSquare[b];
        fourth += power.meanFourth[b];
    }
    square /= static_cast<double>(blocks);
    fourth /= static_cast<double>(blocks);
    return std::max(0.0, fourth / (square * square) - 1);
}

// Whether the picture beside the sync on one side (-1 before it, +1 after it) runs level or
// on an even slope outwards from the shoulders the sync's readings are taken from, as the
// tones they were calibrated on do. A bright edge there, such as a bar a dozen columns from the
// sync, bends the readings and would pass for a mistuning. Next to the sync the readings bend
// by themselves, the more the narrower the low-pass and the brighter the picture; farther out
// only the picture bends them.
template <typename Read>
bool evenBesideSync(const Read& read, int side) {
    const auto bend = [&](int near, int far) {
        return std::abs(read(side * near) - 2 * read(side * (near + far) / 2) + read(side * far));
    };
    constexpr double kLargestNearBendHz = 150;
    constexpr double kLargestFarBendHz = 80;
    return bend(8, 16) < kLargestNearBendHz && bend(12, LineLevels::kSyncReach) < kLargestFarBendHz;
}

// Whether the picture beside the sync is what the known tones were read with, so that the
// tones found from the readings can be trusted. An edge close to the sync bends the readings,
// puts the picture beside it outside the band from black to white that the mistuning found
// moves it to, or leaves readings that no known tones give: the readings would pass for a
// mistuning.
static_assert(SyncCalibration::kBesideOffsets.back() <= LineLevels::kSyncReach);

template <typename Read>
bool readableBesideSync(const Read& read, const SyncCalibration& known,
                        const SyncCalibration::Tones& tones, double before, double after,
                        const SyncCalibration::SyncFractions& fractions) {
    if (!evenBesideSync(read, -1) || !evenBesideSync(read, +1)) return false;
    const double mistuning = tones.sync - kSyncHz;
    for (double level : {tones.before, tones.after}) {
        if (level < kBlackHz + mistuning - kLevelSlackHz ||
            level > kWhiteFrequency + mistuning + kLevelSlackHz) {
            return false;
        }
    }
    SyncCalibration::Beside beside;
    constexpr size_t kSide = SyncCalibration::kBesideOffsets.size();
    for (size_t c = 0; c < kSide; ++c) {
        beside[c] = read(-SyncCalibration::kBesideOffsets[c]);
        beside[c + kSide] = read(SyncCalibration::kBesideOffsets[c]);
    }
    return known.strayBeside(tones.sync, before, after, beside, fractions) < kLargestStrayHz;
}

}  // namespace

LineLevels::LineLevels(int32_t inputRate)
    : inputRate_(inputRate), ownEnvelopeSpread_(ownEnvelopeSpread(inputRate)) {}

const SyncCalibration& LineLevels::calibration(int32_t lowPass) {
    std::unique_ptr<SyncCalibration>& made = calibrations_[filterIndex(lowPass)];
    if (!made) made = std::make_unique<SyncCalibration>(inputRate_, lowPass);
    return *made;
}

void LineLevels::reset() {
    profileLines_ = 0;
    envelopeBlocks_ = 0;
    heldBlocks_.clear();
}

void LineLevels::takeLine(const float* pixels, int32_t lowPass, double syncCentre) {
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
    for (int offset = -kSyncReach; offset <= kSyncReach; ++offset) {
        const int x = pixelAfterSync(offset);
        profile_[x] += smoothing * std::clamp(pixels[x] - profile_[x], -bound, bound);
    }
    for (double& share : syncFractions_) share *= 1 - smoothing;
    SyncCalibration::addFraction(syncFractions_, syncCentre, smoothing);
    ++profileLines_;
    const auto read = [&](int offset) { return profile_[pixelAfterSync(offset)]; };
    // After a change of filter the estimate held so far stands until the new profile has
    // enough lines: the mistuning belongs to the signal, not to the filter. It stands too where
    // the picture beside the sync cannot be read. The profile changes slowly, so the sync is
    // read from it every few lines.
    if (profileLines_ < kLinesBeforeTuning ||
        (profileLines_ - kLinesBeforeTuning) % kLinesPerReading != 0) {
        return;
    }
    const SyncCalibration& known = calibration(lowPass);
    const double before = pictureBesideSync(read, -1);
    const double after = pictureBesideSync(read, +1);
    const SyncCalibration::Tones tones =
        known.syncTone(profile_[kSyncPixel], before, after, syncFractions_);
    if (!readableBesideSync(read, known, tones, before, after, syncFractions_)) return;
    tuningOffset_ = std::clamp(tones.sync - kSyncHz, -kLargestMistuning, kLargestMistuning);
}

void LineLevels::takeEnvelope(double meanSquare, double meanFourth) {
    heldBlocks_.push_back({meanSquare, meanFourth});
    if (heldBlocks_.size() <= kHeldEnvelopeBlocks) return;
    meanSquare = heldBlocks_.front().meanSquare;
    meanFourth = heldBlocks_.front().meanFourth;
    heldBlocks_.pop_front();
    const double smoothing = std::max(kEnvelopeSmoothing, 1.0 / (envelopeBlocks_ + 1));
    meanSquare_ += smoothing * (meanSquare - meanSquare_);
    meanFourth_ += smoothing * (meanFourth - meanFourth_);
    ++envelopeBlocks_;
}

double LineLevels::snrDb() const {
    if (envelopeBlocks_ == 0 || meanSquare_ <= 0) return 0;
    // For an envelope of mean S and spread r S^2 of its own in complex noise N: M2 = S + N,
    // M4 = (1 + r) S^2 + 4SN + 2N^2, so that 2 M2^2 - M4 = (1 - r) S^2.
    const double signal = std::sqrt(
        std::max(0.0, (2 * meanSquare_ * meanSquare_ - meanFourth_) / (1 - ownEnvelopeSpread_)));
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
    const double wideAbove = fast ? 32 : 27;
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
