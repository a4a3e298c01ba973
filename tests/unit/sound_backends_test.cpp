// SPDX-License-Identifier: GPL-3.0-or-later
// The list of sound backends: each named once, its name what --audio and the settings file
// take, and the usage texts offering and describing exactly those, as printed.
#include "headless/sound_backends.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cli/headless_options.h"
#include "cli/usage.h"
#include "cli/usage_texts.h"

namespace {

// Reads one --audio value as if it were the only option given. The choice comes back even when the
// value is refused, so callers must look at read before relying on it.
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
        // The insertion reports false for a name already in the set, so a duplicate fails here.
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        // Addresses are compared, so both lookups must return the list's own entry, not an equal
        // copy.
        EXPECT_EQ(soundBackendNamed(entry.name), &entry);
        EXPECT_EQ(&soundBackendOf(entry.kind), &entry);
        bool read = false;
        std::string error;
        EXPECT_EQ(audioChoice(entry.name, read, error).kind, entry.kind);
        EXPECT_TRUE(read) << error;
    }
    EXPECT_EQ(soundBackendNamed("jack"), nullptr);
    // The second separator goes before the last name; with two names the first one goes unused.
    EXPECT_EQ(soundBackendNames(", ", " or "), "pulse or loopback");
}

TEST(SoundBackends, AnUnknownNameIsRefusedNamingTheBackends) {
    // Starts true, so only the call itself can make the check for false pass.
    bool read = true;
    std::string error;
    audioChoice("jack", read, error);
    EXPECT_FALSE(read);
    EXPECT_EQ(error, "--audio must be pulse or loopback (got \"jack\")");
}

TEST(SoundBackends, TheUsageTextsOfferEveryBackend) {
    // With the present two names this is "[--audio pulse|loopback]".
    const std::string offered = "[--audio " + soundBackendNames("|", "|") + "]";
    for (const char* usage : {kReceiveUsage, kTransmitUsage, kTransceiveUsage}) {
        const std::string printed = usageText(usage);
        EXPECT_NE(printed.find(offered), std::string::npos) << printed;
        EXPECT_EQ(printed.find('{'), std::string::npos) << printed;
    }
    // The match runs over the line break, so it also pins where the description wraps and its
    // 22-space indent.
    EXPECT_NE(usageText(kReceiveUsage)
                  .find("  --audio KIND        pulse (default), or loopback for the built-in "
                        "loopback\n                      cable\n"),
              std::string::npos);
    EXPECT_NE(usageText(kTransmitUsage)
                  .find("  --audio KIND         pulse (default) or loopback (see kora receive"),
              std::string::npos);
}

TEST(SoundBackends, TheCableOpensWithoutAServer) {
    std::string notice;
    std::string error;
    // Starts as another kind, so finding loopback afterwards shows that the call reported it.
    AudioKind opened = AudioKind::automatic;
    SoundChoice choice;
    choice.kind = AudioKind::loopback;
    EXPECT_NE(openSoundBackend(choice, notice, error, &opened), nullptr);
    EXPECT_EQ(opened, AudioKind::loopback);
    EXPECT_EQ(notice, "");
}
