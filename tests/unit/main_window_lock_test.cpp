// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver lock's controls in the Qt station window over the recording sound fakes: what
// each mode greys out, the manual chain's picture with the lock off, and the low-pass and
// Average choices reaching the receiver.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <cmath>
#include <numbers>

#include "adapters/qt/control_ids.h"
#include "rx/demodulator.h"
#include "rx/rx_picture.h"
#include "station/readout_format.h"
#include "tests/unit/recording_station_window.h"

namespace {

// Controls that one mode greys; every other control of the table is usable in both.
struct ModeUse {
    const char* name;
    bool locked;
    bool manual;
};

constexpr ModeUse kModeUses[] = {
    {"frameLineSlider", false, true}, {"frameFineSlider", false, true},
    {"slantSlider", false, true},     {"ncoSlider", false, true},
    {"rollUpButton", true, false},    {"rollDownButton", true, false},
    {"averageCheck", true, false},    {"lowPassAutoOption", true, false},
};

void expectMode(WindowRig& rig, bool locked, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(rig.station.lock.enabled, locked);
    EXPECT_EQ(rig.widget<QCheckBox>("lockCheck")->isChecked(), locked);
    EXPECT_EQ(rig.text("lockIndicator"), locked ? "Searching" : "Manual");
    for (const ControlSpec& spec : mainWindowControls()) {
        bool usable = true;
        for (const ModeUse& use : kModeUses) {
            if (spec.name == std::string(use.name)) usable = locked ? use.locked : use.manual;
        }
        EXPECT_EQ(rig.widget(spec.name)->isEnabled(), usable) << spec.name;
    }
    // The checked filter is the one the mode in use runs.
    const char* checked = locked ? "lowPassAutoOption" : "lowPass1200Option";
    EXPECT_TRUE(rig.widget<QRadioButton>(checked)->isChecked()) << checked;
}

TEST(MainWindowLock, TheLockSwitchGreysWhatTheModeDoesNotUse) {
    WindowRig rig;
    expectMode(rig, true, "at start");
    QTest::mouseClick(rig.widget("lockCheck"), Qt::LeftButton);
    expectMode(rig, false, "switched off");
    rig.window.menuCommand(kRate11025CommandId)->trigger();
    WindowRig::settle();
    expectMode(rig, false, "after a rate change");
    QTest::mouseClick(rig.widget("lockCheck"), Qt::LeftButton);
    expectMode(rig, true, "switched on again");
    rig.window.menuCommand(kRate8000CommandId)->trigger();
    WindowRig::settle();
    expectMode(rig, true, "after another rate change");
}

TEST(MainWindowLock, TheIndicatorHoldsItsWidestText) {
    WindowRig rig;
    QWidget* indicator = rig.widget("lockIndicator");
    // Holding, at the largest clock error followed, with the mistuning read and through a
    // narrow band where it is not, framed by the mark or from the start.
    for (const bool narrowBand : {false, true}) {
        for (const FrameSource framing : {FrameSource::mark, FrameSource::start}) {
            LockIndicator figures{true, -2000.0, -150.0, -20.0, 1.4};
            figures.holding = true;
            figures.narrowBand = narrowBand;
            figures.framing = framing;
            const QString widest = QString::fromStdString(lockIndicatorText(figures));
            // Inside the sunken edge.
            EXPECT_LE(indicator->fontMetrics().horizontalAdvance(widest), indicator->width() - 2)
                << widest.toStdString();
        }
    }
}

// A frame of lines whose tone sweeps from black to white, each line starting further along,
// with the sync tone in the last three of every 96 samples.
std::vector<uint8_t> sweptFrame(size_t length) {
    std::vector<uint8_t> samples(length);
    double phase = 0;
    for (size_t i = 0; i < length; ++i) {
        const size_t line = i / 96, position = i % 96;
        const double frequency =
            position >= 93 ? 1200.0 : 1500.0 + 510.0 * ((position + line) % 93) / 92.0;
        phase += 2 * std::numbers::pi * frequency / 8000;
        samples[i] = static_cast<uint8_t>(std::lround(128 + 100 * std::sin(phase)));
    }
    return samples;
}

TEST(MainWindowLock, ManualModeShowsWhatTheManualChainMakes) {
    WindowRig rig;
    QTest::mouseClick(rig.widget("lockCheck"), Qt::LeftButton);
    ASSERT_FALSE(rig.station.lock.enabled);
    const std::vector<uint8_t> samples = sweptFrame(rig.station.state.frameLength);
    ASSERT_EQ(rig.input()->queued.front().bytes.data(), rig.station.audio.inputBufferA.data());
    std::copy(samples.begin(), samples.end(), rig.station.audio.inputBufferA.begin());

    // The frame demodulator reads one sample past the recording, as the buffer holds it.
    const std::vector<uint8_t> recorded = rig.station.audio.inputBufferA;
    DemodulatorArrays demod;
    RxPicture expected;
    demodulateFrame(demod, demodulatorSettingsOf(rig.station.state), recorded.data());
    reconstructRxPicture(expected, demod.demodBuffer, pictureSettingsOf(rig.station.state));
    const uint8_t* rows = paintedRows(expected);
    ASSERT_NE(rows, nullptr);
    const std::vector<uint8_t> expectedRows(rows, rows + 120 * 288);
    ASSERT_GT(std::set<uint8_t>(expectedRows.begin(), expectedRows.end()).size(), 50u);

    rig.input()->finishOldest();
    WindowRig::settle();
    BottomUpImage shown;
    ASSERT_TRUE(rig.window.copyClientArea(391, 30, 96, 120, shown));
    EXPECT_EQ(shown.bytes, expectedRows);
    EXPECT_EQ(rig.station.lock.receiver, nullptr) << "the lock ran in manual mode";
}

TEST(MainWindowLock, FilterAndAverageChoicesReachTheReceiver) {
    WindowRig rig;
    struct Choice {
        const char* option;
        int32_t cutoff;
    };
    const Choice choices[] = {{"lowPass800Option", 800},
                              {"lowPass1500Option", 1500},
                              {"lowPassAutoOption", kAutomaticLowPass},
                              {"lowPass1200Option", 1200}};
    for (const Choice& choice : choices) {
        // On the option's mark: a radio button takes clicks on its mark and caption only.
        QTest::mouseClick(rig.widget(choice.option), Qt::LeftButton, {}, QPoint(8, 11));
        rig.input()->finishOldest();
        WindowRig::settle();
        ASSERT_NE(rig.station.lock.receiver, nullptr);
        EXPECT_EQ(rig.station.lock.receiver->settings().lowPassCutoff, choice.cutoff)
            << choice.option;
    }

    auto* average = rig.widget<QCheckBox>("averageCheck");
    EXPECT_FALSE(average->isChecked());
    for (int frames : {4, 1}) {
        QTest::mouseClick(average, Qt::LeftButton);
        rig.input()->finishOldest();
        WindowRig::settle();
        EXPECT_EQ(rig.station.lock.receiver->settings().averageFrames, frames);
        EXPECT_EQ(average->isChecked(), frames > 1);
    }
}

}  // namespace
