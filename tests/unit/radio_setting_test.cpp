// SPDX-License-Identifier: GPL-3.0-or-later
// The radio as the station's view shows it: the push-to-talk chosen, whether it is keyed and
// why it cannot be; set by SetRadio or chosen in the Radio dialog, which names it on the
// status line; a radio that cannot be keyed said once.
#include "station/radio_setting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "station_fakes.h"

using station_fakes::StationRig;
using testing::ElementsAre;

namespace {

class QuietPtt : public PushToTalk {
  public:
    bool key(std::string&) override { return true; }
    bool release(std::string&) override { return true; }
    bool confirmKeyed(std::string&) override { return true; }
    std::string name() const override { return "quiet"; }
};

// Opens any push-to-talk but "rts:/dev/gone", which cannot be opened.
class FakeFactory : public PushToTalkFactory {
  public:
    PushToTalkOpener opener(const RadioChoice& choice, std::string& error) override {
        chosen.push_back(choice);
        if (choice.pushToTalk == "none") return {};
        if (choice.pushToTalk == "rts:/dev/gone") {
            error = "/dev/gone: No such file or directory";
            return [](std::string& why) -> std::unique_ptr<PushToTalk> {
                why = "/dev/gone: No such file or directory";
                return nullptr;
            };
        }
        return [](std::string&) -> std::unique_ptr<PushToTalk> {
            return std::make_unique<QuietPtt>();
        };
    }
    std::vector<RadioChoice> chosen;
};

class Dialog : public RadioChooser {
  public:
    std::optional<RadioChoice> chooseRadio() override { return answer; }
    std::optional<RadioChoice> answer;
};

struct RadioRig : StationRig {
    RadioKeying keying;
    FakeFactory factory;
    Dialog dialog;
    RadioRig() {
        station.radio = &keying;
        station.ports.pushToTalk = &factory;
        station.ports.radio = &dialog;
        start();
    }
};

}  // namespace

TEST(RadioSetting, TheViewShowsTheRadioChosenAndWhetherItIsKeyed) {
    RadioRig rig;
    EXPECT_EQ(rig.window.view.radio, RadioView{});
    const RadioChoice rts{"rts:/dev/ttyUSB0", true, KeyingTimes{}};
    rig.command(SetRadio{rts});
    ASSERT_EQ(rig.factory.chosen.size(), 1u);
    EXPECT_EQ(rig.factory.chosen[0], rts);
    EXPECT_EQ(rig.window.view.radio, (RadioView{"rts:/dev/ttyUSB0", false, ""}));

    std::string error;
    ASSERT_TRUE(rig.keying.key(error)) << error;
    rig.command(Receive{});
    EXPECT_TRUE(rig.window.view.radio.keyed);
    rig.keying.release();
    rig.command(Receive{});
    EXPECT_FALSE(rig.window.view.radio.keyed);
}

TEST(RadioSetting, ARadioThatCannotBeKeyedIsSaidOnceAndShown) {
    RadioRig rig;
    const size_t before = rig.window.statuses.size();
    rig.command(SetRadio{RadioChoice{"rts:/dev/gone", false, KeyingTimes{}}});
    const std::string said = "The radio cannot be keyed: /dev/gone: No such file or directory";
    EXPECT_EQ(rig.window.view.radio.failure, said);
    ASSERT_EQ(rig.window.statuses.size(), before + 1);
    EXPECT_EQ(rig.window.statuses.back(), said);
    EXPECT_EQ(rig.window.view.messages.back().kind, MessageKind::failure);

    // A radio that can be keyed clears it.
    rig.command(SetRadio{RadioChoice{"rigctld:localhost:4532", false, KeyingTimes{}}});
    EXPECT_EQ(rig.window.view.radio.failure, "");
}

TEST(RadioSetting, TheDialogsChoiceIsNamedAndUsedAndACancelChangesNothing) {
    RadioRig rig;
    rig.command(ChooseRadio{});
    EXPECT_TRUE(rig.factory.chosen.empty());

    rig.dialog.answer = RadioChoice{"cm108:/dev/hidraw0:3", false, KeyingTimes{}};
    rig.command(ChooseRadio{});
    EXPECT_EQ(rig.window.statuses.back(), "Push-to-talk: cm108:/dev/hidraw0:3");
    EXPECT_EQ(rig.window.view.radio.pushToTalk, "cm108:/dev/hidraw0:3");

    // Chosen while keyed, it takes over from the next transmission on.
    std::string error;
    ASSERT_TRUE(rig.keying.key(error)) << error;
    rig.dialog.answer = RadioChoice{"none", false, KeyingTimes{}};
    rig.command(ChooseRadio{});
    EXPECT_EQ(rig.window.statuses.back(), "Push-to-talk: none, from the next transmission on");
    EXPECT_EQ(rig.window.view.radio.pushToTalk, "none");
}
