// SPDX-License-Identifier: GPL-3.0-or-later
// Telling a narrow pass band from a wide one by the signal alone: the station's signal through
// wide paths, clean, noisy and fading, is never taken for narrow, and through SSB filters of
// 2.4 and 1.8 kHz, clean or noisy, loud or quiet, always is; a dark picture, whose tone
// spreads least, at both rates.
#include "rx/lock/pass_band_width.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/impaired_signal.h"
#include "tests/support/radio_channel.h"
#include "tests/support/test_picture.h"

namespace {

TxPicture cardAtTopOf(int darkest, int brightest) {
    TxPicture picture;
    for (int y = 0; y < kTxRows; ++y) {
        for (int x = 0; x < kTxColumns; ++x) {
            picture.cells[y][x] = static_cast<int16_t>(darkest + testPictureLevel(x, y) *
                                                                     (brightest - darkest) / 255);
        }
    }
    return picture;
}

const TxPicture kCard = cardAtTopOf(0, 255);
const TxPicture kDarkCard = cardAtTopOf(0, 40);

struct BandCase {
    const char* name;
    const TxPicture* picture;
    int32_t rate;
    double snrDb;
    // An SSB filter's pass band, or none.
    double bandLow = 0, bandHigh = 0;
    double amplitude = 60;
    bool fading = false;
};

class PassBandWidthTable : public testing::TestWithParam<BandCase> {};

TEST_P(PassBandWidthTable, TellsANarrowBandFromAWideOne) {
    const BandCase& c = GetParam();
    impaired::Path path;
    path.rate = c.rate;
    path.snrDb = c.snrDb;
    path.tuningHz = 40;
    path.clockPpm = 300;
    path.amplitude = c.amplitude;
    path.radioBand = c.bandHigh > 0;
    path.bandLow = c.bandLow;
    path.bandHigh = c.bandHigh;
    const std::vector<uint8_t> samples =
        c.fading ? radio_channel::record(*c.picture, {{0, 4, 0}}, path, radio_channel::hfPoor())
                 : impaired::record(*c.picture, {{0, 4, 0}}, path);
    PassBandWidth band(c.rate);
    // From a quarter of a frame on, where a lock is first reached, to the end.
    const size_t judgedFrom = kFrameSamples / 4;
    const bool narrow = c.bandHigh > 0;
    double least = INFINITY, most = -INFINITY;
    for (size_t at = 0; at < samples.size(); at += 64) {
        band.take(samples.data() + at, std::min<size_t>(64, samples.size() - at));
        if (at < judgedFrom) continue;
        least = std::min(least, band.highShareDb());
        most = std::max(most, band.highShareDb());
        ASSERT_EQ(band.narrow(), narrow)
            << "at sample " << at << ", share " << band.highShareDb() << " dB";
    }
    std::printf("%s: high band's share %.1f..%.1f dB, narrow below %.1f dB\n", c.name, least, most,
                band.narrowBelowDb());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PassBandWidthTable,
    testing::Values(BandCase{"CardClean", &kCard, 8000, INFINITY},
                    BandCase{"DarkClean", &kDarkCard, 8000, INFINITY},
                    BandCase{"DarkClean11025", &kDarkCard, 11025, INFINITY},
                    BandCase{"Card10dB", &kCard, 8000, 10},
                    BandCase{"Dark20dB11025", &kDarkCard, 11025, 20},
                    BandCase{"CardFading10dB", &kCard, 8000, 10, 0, 0, 60, true},
                    BandCase{"CardLoud", &kCard, 8000, INFINITY, 0, 0, 120},
                    BandCase{"CardSsb1800", &kCard, 8000, INFINITY, 400, 2200},
                    BandCase{"DarkSsb2400", &kDarkCard, 8000, INFINITY, 300, 2700},
                    BandCase{"DarkSsb2400At10dB", &kDarkCard, 8000, 10, 300, 2700},
                    BandCase{"CardSsb2400At10dB11025", &kCard, 11025, 10, 300, 2700},
                    BandCase{"DarkSsb1800At20dB11025", &kDarkCard, 11025, 20, 400, 2200},
                    BandCase{"CardSsb2400Quiet", &kCard, 8000, INFINITY, 300, 2700, 25},
                    BandCase{"CardSsb1800Fading10dB", &kCard, 8000, 10, 400, 2200, 60, true}),
    [](const testing::TestParamInfo<BandCase>& param) { return std::string(param.param.name); });

// Too few samples tell nothing: a narrow signal is not called narrow from its first few
// hundred, nor is silence.
TEST(PassBandWidth, DecidesOnlyFromEnoughSignal) {
    impaired::Path path;
    path.radioBand = true;
    path.bandLow = 400;
    path.bandHigh = 2200;
    const std::vector<uint8_t> samples = impaired::record(kCard, {{0, 1, 0}}, path);
    PassBandWidth band(8000);
    band.take(samples.data(), 400);
    EXPECT_FALSE(band.narrow());
    band.take(samples.data() + 400, samples.size() - 400);
    EXPECT_TRUE(band.narrow());

    PassBandWidth quiet(8000);
    const std::vector<uint8_t> silence(kFrameSamples, 128);
    quiet.take(silence.data(), silence.size());
    EXPECT_FALSE(quiet.narrow());
}

}  // namespace
