// SPDX-License-Identifier: GPL-3.0-or-later
// What the station window remembers across runs, in a settings file under a temporary
// XDG_CONFIG_HOME: the choices survive a restart while the trims start at their start values,
// a damaged file is kept aside and ignored with a notice, values that are not ours are ignored
// one by one, and the sound options of the command line win over what is remembered.
#include "app/remembered_choices.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "adapters/qt/control_ids.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/station_fakes.h"

namespace {

// Carries a station's choices through a settings file and checks what a later run makes of them.
// The path is the published view, a settings file, the choices read back from it, and commands
// given to a new station before it starts. The fixture sends the file into a temporary folder, so
// that folder must be set before a settings file is opened. The tests on sound options and source
// texts work on plain values and need no file.
class RememberedChoicesTest : public testing::Test {
  protected:
    void SetUp() override {
        // The last argument replaces a value already set, such as the one an earlier test in this
        // process left behind.
        setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
        // Qt keeps the folder it found first; point it at this test's one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(config_.path()));
    }
    std::string settingsPath() const { return config_.path() + "/kora/kora.conf"; }
    // Puts raw bytes where the settings file will be looked for, so it has to run before one is
    // opened. The temporary stream closes at the end of its statement, so the bytes are written
    // out when this returns.
    void writeSettings(const std::string& bytes) {
        std::filesystem::create_directories(config_.path() + "/kora");
        std::ofstream(settingsPath(), std::ios::binary) << bytes;
    }

    TempFolder config_;
};

}  // namespace

// Three runs: the first writes its choices, the second shows in another folder that the default
// capture folder is left out, and the third starts from the first one's file.
TEST_F(RememberedChoicesTest, ChoicesSurviveARestartAndTheTrimsStartAfresh) {
    {
        station_fakes::StationRig run;
        run.start();
        // These commands move the choices away from what a station starts with (the rate from 8000
        // to 11025, the lock from on to off), so the values seen later must have come from the
        // file.
        run.command(ChangeRate{kHighRate});
        run.command(ToggleLock{});
        run.command(ToggleCapturePng{});
        run.command(SetCaptureFolder{"/srv/pictures/kora"});
        run.command(SetAutoSave{true});
        run.command(SetAutoSaveInterval{45});
        // Takes brightness off its start value of 151. Without this, the last checks could not
        // tell a trim that starts afresh from one that was remembered.
        run.scroll(Setting::brightness, ScrollAction::pageDown);
        SettingsFile file;
        // Shows that the redirection in SetUp took hold, so the rest of the test works on the
        // temporary file.
        EXPECT_EQ(file.path(), settingsPath());
        EXPECT_EQ(file.notice(), "");
        // The last argument is the default capture folder. The folder chosen above differs from
        // it, so it is stored.
        rememberStationChoices(file, run.window.view, "/home/op/Pictures/kora");
        rememberVideoSource(file, {VideoSourceKind::imageFile, {}, "/srv/card.png", {}});
    }
    ASSERT_TRUE(std::filesystem::exists(settingsPath()));
    {
        // The default folder is not written down: it follows the Pictures folder.
        station_fakes::StationRig fresh;
        fresh.command(SetCaptureFolder{"/home/op/Pictures/kora"});
        fresh.start();
        // Declared before the settings file, so it is destroyed after it and the folder outlives
        // its user. Writing here also leaves the first run's file as it was for the third run.
        TempFolder elsewhere;
        setenv("XDG_CONFIG_HOME", elsewhere.path().c_str(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(elsewhere.path()));
        SettingsFile file;
        rememberStationChoices(file, fresh.window.view, "/home/op/Pictures/kora");
        EXPECT_FALSE(file.text("captures/folder"));
        // Points the settings back at the first run's folder. Otherwise the file opened below
        // would not be the one that holds the choices.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(config_.path()));
    }

    SettingsFile file;
    const RememberedChoices remembered = readRememberedChoices(file);
    EXPECT_EQ(remembered.notice, "");
    station_fakes::StationRig next;
    for (const StationCommand& command : rememberedCommands(remembered)) next.command(command);
    next.start();
    // Given before the start, they are what the start shows: one view.
    EXPECT_EQ(next.window.views.size(), 1u);
    EXPECT_EQ(next.station.state.inputRate, 11025);
    // The rate is checked in the state, in what the sound side was asked for and in the view,
    // since a command could reach one and miss another.
    EXPECT_EQ(next.sound.inputRates.back(), 11025u);
    EXPECT_EQ(next.window.view.rate, 11025);
    EXPECT_FALSE(next.station.lock.enabled);
    EXPECT_FALSE(next.window.view.lockOn);
    EXPECT_TRUE(next.station.captures.png);
    EXPECT_TRUE(next.window.view.capturePng);
    EXPECT_EQ(next.station.captures.folder, "/srv/pictures/kora");
    EXPECT_EQ(next.window.view.captureFolder, "/srv/pictures/kora");
    EXPECT_TRUE(next.station.autoSave.choices.on);
    EXPECT_EQ(next.window.view.autoSaveSeconds, 45);
    // Stops the test here if no source was read, because the next lines dereference the optional.
    ASSERT_TRUE(remembered.videoSource);
    EXPECT_EQ(remembered.videoSource->kind, VideoSourceKind::imageFile);
    EXPECT_EQ(remembered.videoSource->path, "/srv/card.png");
    // The trims are not remembered.
    EXPECT_EQ(next.station.state.brightness, 151);
    EXPECT_EQ(next.window.view.readouts.brightness, "151");
}

TEST_F(RememberedChoicesTest, ADamagedFileIsKeptAsideAndIgnoredWithANotice) {
    std::string garbage;
    // 37 is odd and so shares no factor with 256, which makes the 256 steps give each byte value
    // once: 11, 48, 85 and so on. Zero bytes and line ends are therefore among them.
    for (int i = 0; i < 256; ++i) garbage += static_cast<char>((i * 37 + 11) % 256);
    writeSettings(garbage);
    {
        // The inner scope ends this file's life before the kept copy is read and the settings are
        // opened again.
        SettingsFile file;
        EXPECT_NE(file.notice().find(settingsPath() + " could not be read"), std::string::npos)
            << file.notice();
        EXPECT_NE(file.notice().find(settingsPath() + ".damaged"), std::string::npos)
            << file.notice();
        const RememberedChoices remembered = readRememberedChoices(file);
        // These are optionals, so this asks whether a value is present: a lock remembered as off
        // would also fail here.
        EXPECT_FALSE(remembered.rate || remembered.lock || remembered.videoSource);
        file.setText("station/rate", "11025");
    }
    // The copy must match byte for byte, not merely exist.
    const std::vector<uint8_t> kept = readFileBytes(settingsPath() + ".damaged");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), garbage);
    // The fresh file takes the new values, and the next run reads them without a notice.
    SettingsFile file;
    EXPECT_EQ(file.notice(), "");
    // An empty optional compares unequal to a number, so this covers both that the rate is present
    // and that its text became 11025.
    EXPECT_EQ(readRememberedChoices(file).rate, 11025);
}

TEST_F(RememberedChoicesTest, ForeignValuesAreIgnoredOneByOneAndNamed) {
    // Two good values, the lock and the input device, sit in the same groups as bad ones. A reader
    // that dropped a whole group over one bad entry would fail below.
    writeSettings(
        "[station]\nrate=9600\nlock=on\n"
        "[captures]\nfolder=relative/folder\nformat=GIF\nautoSave=yes\nautoSaveSeconds=-5\n"
        "[sound]\naudio=jack\ninput=alsa_input.usb\n"
        "[video]\nsource=\"scanner:/dev/sg0\"\n"
        "[monitor]\ngeometry=whatever\n");
    SettingsFile file;
    // The file itself can be read, so its own notice stays empty; complaints about single values
    // come with the choices instead.
    EXPECT_EQ(file.notice(), "");
    const RememberedChoices remembered = readRememberedChoices(file);
    EXPECT_FALSE(remembered.rate);
    EXPECT_EQ(remembered.lock, true);
    EXPECT_FALSE(remembered.captureFolder);
    EXPECT_FALSE(remembered.capturePng);
    EXPECT_FALSE(remembered.autoSave);
    EXPECT_FALSE(remembered.autoSaveSeconds);
    EXPECT_FALSE(remembered.audio);
    EXPECT_EQ(remembered.inputDevice, "alsa_input.usb");
    EXPECT_FALSE(remembered.videoSource);
    // Each refused entry must appear in the notice as group/key=value, so the user can find it in
    // the file.
    for (const char* named :
         {"station/rate=9600", "captures/folder=relative/folder", "captures/format=GIF",
          "captures/autoSave=yes", "captures/autoSaveSeconds=-5", "sound/audio=jack",
          "video/source=scanner:/dev/sg0"}) {
        EXPECT_NE(remembered.notice.find(named), std::string::npos) << remembered.notice;
    }
    // Other parts of the window keep their own groups; they are not ours to judge.
    EXPECT_EQ(remembered.notice.find("monitor"), std::string::npos) << remembered.notice;
    // A station given these starts as if nothing foreign was there.
    station_fakes::StationRig rig;
    for (const StationCommand& command : rememberedCommands(remembered)) rig.command(command);
    rig.start();
    // 9600 was refused and gives no command, so the station keeps its start rate of 8000.
    EXPECT_EQ(rig.station.state.inputRate, 8000);
}

// Each part of the sound choice is settled by itself, except that naming a device also settles the
// kind.
TEST(RememberedSound, TheCommandLineWinsOverWhatIsRemembered) {
    RememberedChoices remembered;
    remembered.audio = AudioKind::pulse;
    remembered.inputDevice = "remembered.monitor";
    remembered.outputDevice = "remembered_sink";
    const SoundChoice given{AudioKind::loopback, "given_source", "given_sink"};
    struct Case {
        GivenSoundOptions options;
        AudioKind kind;
        const char* input;
        const char* output;
    };
    // The three flags say whether kind, input and output were given. With only the input given,
    // the third row takes given_source and keeps remembered_sink, yet its kind is the command
    // line's loopback and not the remembered pulse.
    const Case cases[] = {
        {{}, AudioKind::pulse, "remembered.monitor", "remembered_sink"},
        {{true, false, false}, AudioKind::loopback, "remembered.monitor", "remembered_sink"},
        {{false, true, false}, AudioKind::loopback, "given_source", "remembered_sink"},
        {{false, false, true}, AudioKind::loopback, "remembered.monitor", "given_sink"},
    };
    for (const Case& c : cases) {
        const SoundChoice choice = withRememberedSound(given, c.options, remembered);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.inputDevice, c.input);
        EXPECT_EQ(choice.outputDevice, c.output);
    }
    // A remembered cable gives way to devices named on the command line.
    remembered.audio = AudioKind::loopback;
    // Only the input is marked as given, yet the kind becomes automatic. Keeping the remembered
    // loopback would leave usb_in named beside a kind that was chosen without it.
    const SoundChoice named =
        withRememberedSound({AudioKind::automatic, "usb_in", ""}, {false, true, false}, remembered);
    EXPECT_EQ(named.kind, AudioKind::automatic);
}

TEST(RememberedSource, TextsGoBothWays) {
    // The camera name holds a colon and a space, and the picture path a comma and a space. Such
    // characters must come back as part of the name or path and not split the text.
    const VideoSourceChoice sources[] = {
        {},
        {VideoSourceKind::camera, "", {}, {}},
        {VideoSourceKind::camera, "USB Camera: one:two", {}, {}},
        {VideoSourceKind::imageFile, {}, "/home/op/card, with comma.png", {}},
        {VideoSourceKind::videoFile, {}, "/home/op/clip.mp4", {}},
    };
    for (const VideoSourceChoice& source : sources) {
        const std::optional<VideoSourceChoice> back = videoSourceFromText(videoSourceText(source));
        ASSERT_TRUE(back) << videoSourceText(source);
        EXPECT_EQ(*back, source) << videoSourceText(source);
    }
    // A refused text gives no value at all, not the default source. The default is a valid choice
    // with a text of its own, so a caller can tell the two apart.
    for (const char* refused : {"", "picture:", "scanner", "Test"}) {
        EXPECT_FALSE(videoSourceFromText(refused)) << refused;
    }
}
