// SPDX-License-Identifier: GPL-3.0-or-later
// The list of sound backends: each named once, its name what --audio and the settings file
// take, and the usage texts offering exactly those names.
#include "headless/sound_backends.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cli/headless_options.h"
#include "cli/usage_texts.h"

namespace {

SoundChoice audioChoice(const std::string& given, bool& read, std::string& error) {
    ParsedOptions parsed;
    parsed.values["--audio"] = given;
    SoundChoice choice;
    read = readAudioChoice(parsed, AudioKind::automatic, choice, error);
    return choice;
}

}  // namespace

TEST(SoundBackends, EachNameIsOneBackendThatTheAudioOptionTakes) {
    std::set<std::string> names;
    for (const SoundBackendEntry& entry : soundBackends()) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_EQ(soundBackendNamed(entry.name), &entry);
        EXPECT_EQ(&soundBackendOf(entry.kind), &entry);
        bool read = false;
        std::string error;
        EXPECT_EQ(audioChoice(entry.name, read, error).kind, entry.kind);
        EXPECT_TRUE(read) << error;
    }
    EXPECT_EQ(soundBackendNamed("jack"), nullptr);
    EXPECT_EQ(soundBackendNames(", ", " or "), "pulse or loopback");
}

TEST(SoundBackends, AnUnknownNameIsRefusedNamingTheBackends) {
    bool read = true;
    std::string error;
    audioChoice("jack", read, error);
    EXPECT_FALSE(read);
    EXPECT_EQ(error, "--audio must be pulse or loopback (got \"jack\")");
}

TEST(SoundBackends, TheUsageTextsOfferEveryBackend) {
    const std::string offered = "[--audio " + soundBackendNames("|", "|") + "]";
    for (const char* usage : {kReceiveUsage, kTransmitUsage, kTransceiveUsage}) {
        EXPECT_NE(std::string(usage).find(offered), std::string::npos) << usage;
    }
}

TEST(SoundBackends, TheCableOpensWithoutAServer) {
    std::string notice;
    std::string error;
    AudioKind opened = AudioKind::automatic;
    SoundChoice choice;
    choice.kind = AudioKind::loopback;
    EXPECT_NE(openSoundBackend(choice, notice, error, &opened), nullptr);
    EXPECT_EQ(opened, AudioKind::loopback);
    EXPECT_EQ(notice, "");
}
