// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/ptt/ptt_choice.h"

#include <charconv>
#include <vector>

#include "adapters/ptt/cm108_ptt.h"
#include "adapters/ptt/hamlib_ptt.h"
#include "adapters/ptt/radio_guard.h"
#include "adapters/ptt/serial_line_ptt.h"

namespace {

// Empty parts are kept and the rest after the last colon is always added, so the result has at
// least one part, even for an empty text: "rts:" gives "rts" and "".
std::vector<std::string> splitColons(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1) {
        parts.push_back(text.substr(start, colon - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Puts the colons back between parts from..to-1, for a device or host that contains some:
// "rigctld:::1:4532" splits into "rigctld", "", "", "1", "4532", and parts 1 to 3 join to "::1".
std::string joined(const std::vector<std::string>& parts, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) text += (i == from ? "" : ":") + parts[i];
    return text;
}

// The whole text must be a number that fits an int: "96x", "+5" and " 5" are refused. The value
// may have been written even when the result is false, as "96x" stores 96 first.
bool toNumber(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool readNumber(const std::string& text, const char* what, int minimum, int maximum, int& value,
                std::string& error) {
    if (!toNumber(text, value) || value < minimum || value > maximum) {
        error = std::string("the PTT's ") + what + " must be a number within " +
                std::to_string(minimum) + ".." + std::to_string(maximum) + " (got \"" + text +
                "\")";
        return false;
    }
    return true;
}

bool isNumber(const std::string& text) {
    int ignored = 0;
    return toNumber(text, ignored);
}

const char* const kForms =
    "none, cat:MODEL:DEVICE[:BAUD], rigctld:HOST:PORT, rts:DEVICE, "
    "dtr:DEVICE or cm108:HIDRAW[:GPIO]";

}  // namespace

bool parsePttChoice(const std::string& text, PttChoice& choice, std::string& error) {
    const std::vector<std::string> parts = splitColons(text);
    const std::string& method = parts[0];
    PttChoice parsed;
    // The text has no place for the polarity, so the caller's setting is carried through the
    // parse.
    parsed.inverted = choice.inverted;
    const auto fail = [&](const std::string& why) {
        error = "--ptt " + text + ": " + why;
        return false;
    };
    if (method == "none" && parts.size() == 1) {
        parsed.method = PttMethod::none;
    } else if (method == "cat") {
        parsed.method = PttMethod::cat;
        if (parts.size() < 3) return fail(std::string("give cat:MODEL:DEVICE[:BAUD]"));
        size_t deviceEnd = parts.size();
        // A last part is a baud rate only when a device part remains before it:
        // "cat:1:/dev/ttyUSB0:9600" has four parts and gives baud 9600 with deviceEnd 3, while in
        // "cat:1:5" the 5 is the device. A number out of range, such as 0, is an error and not
        // part of the device.
        if (parts.size() > 3 && isNumber(parts.back())) {
            if (!readNumber(parts.back(), "baud rate", 1, 4000000, parsed.baud, error)) {
                return false;
            }
            --deviceEnd;
        }
        if (!readNumber(parts[1], "rig model", 1, 999999, parsed.rigModel, error)) return false;
        parsed.device = joined(parts, 2, deviceEnd);
    } else if (method == "rigctld") {
        parsed.method = PttMethod::rigctld;
        if (parts.size() < 3) return fail("give rigctld:HOST:PORT");
        // The port is taken from the end, so that colons before it belong to the host.
        if (!readNumber(parts.back(), "port", 1, 65535, parsed.port, error)) return false;
        parsed.host = joined(parts, 1, parts.size() - 1);
    } else if (method == "rts" || method == "dtr") {
        parsed.method = method == "rts" ? PttMethod::rts : PttMethod::dtr;
        if (parts.size() < 2) return fail("give " + method + ":DEVICE");
        parsed.device = joined(parts, 1, parts.size());
    } else if (method == "cm108") {
        parsed.method = PttMethod::cm108;
        if (parts.size() < 2) return fail("give cm108:HIDRAW[:GPIO]");
        size_t deviceEnd = parts.size();
        // Without a number at the end gpio keeps its default, and the whole rest is the device.
        if (parts.size() > 2 && isNumber(parts.back())) {
            if (!readNumber(parts.back(), "GPIO", 1, kMaxCm108Gpio, parsed.gpio, error)) {
                return false;
            }
            --deviceEnd;
        }
        parsed.device = joined(parts, 1, deviceEnd);
    } else {
        return fail(std::string("must be ") + kForms);
    }
    const bool needsDevice =
        parsed.method != PttMethod::none && parsed.method != PttMethod::rigctld;
    // Counting parts does not catch an empty one: "rts:" has two parts, and "cat:1::9600" has four
    // with nothing between the colons.
    if (needsDevice && parsed.device.empty()) return fail("the device is missing");
    if (parsed.method == PttMethod::rigctld && parsed.host.empty()) {
        return fail("the host is missing");
    }
    // Assigned only after every check has passed, so a failed parse leaves the caller's choice as
    // it was.
    choice = parsed;
    return true;
}

std::string pttChoiceText(const PttChoice& choice) {
    switch (choice.method) {
        case PttMethod::none:
            return "none";
        case PttMethod::cat:
            // A baud of 0 is left out because the parser accepts no speed below 1; leaving it out
            // reads back as 0.
            return "cat:" + std::to_string(choice.rigModel) + ":" + choice.device +
                   (choice.baud > 0 ? ":" + std::to_string(choice.baud) : "");
        case PttMethod::rigctld:
            return "rigctld:" + choice.host + ":" + std::to_string(choice.port);
        case PttMethod::rts:
            return "rts:" + choice.device;
        case PttMethod::dtr:
            return "dtr:" + choice.device;
        case PttMethod::cm108:
            return "cm108:" + choice.device + ":" + std::to_string(choice.gpio);
    }
    return "none";
}

bool hasPolarity(PttMethod method) {
    return method == PttMethod::rts || method == PttMethod::dtr || method == PttMethod::cm108;
}

std::unique_ptr<PushToTalk> openPushToTalk(const PttChoice& choice, std::string& error) {
    // Callers tell "none" from a failure by the error alone, since both return nullptr, so an old
    // text must not remain.
    error.clear();
    switch (choice.method) {
        case PttMethod::none:
            return nullptr;
        case PttMethod::cat:
            return openHamlibRig(choice.rigModel, choice.device, choice.baud, error);
        case PttMethod::rigctld:
            return openRigServer(choice.host, choice.port, error);
        case PttMethod::rts:
            return openSerialLinePtt(choice.device, SerialLine::rts, choice.inverted, error);
        case PttMethod::dtr:
            return openSerialLinePtt(choice.device, SerialLine::dtr, choice.inverted, error);
        case PttMethod::cm108:
            return openCm108Ptt(choice.device, choice.gpio, choice.inverted, error);
    }
    return nullptr;
}

std::function<std::unique_ptr<PushToTalk>(std::string& error)> pushToTalkOpener(
    const PttChoice& choice, std::string& error) {
    if (choice.method == PttMethod::none) {
        error.clear();
        return {};
    }
    // The choice is captured by value, as the returned function can outlive the caller's.
    const auto openGuarded = [choice](std::string& why) -> std::unique_ptr<PushToTalk> {
        auto ptt = openPushToTalk(choice, why);
        return ptt ? guardedPushToTalk(std::move(ptt), choice, why) : nullptr;
    };
    // std::function needs a copyable callable, which a captured unique_ptr would prevent; through
    // the shared_ptr, copies of the function also share the one opened device. When this opening
    // fails the function is still returned, so the caller learns of it from error, and a later
    // call tries again.
    auto opened = std::make_shared<std::unique_ptr<PushToTalk>>(openGuarded(error));
    return [opened, openGuarded](std::string& why) {
        // Moving the pointer out leaves it null, so the device opened at the start is handed out
        // once and the next call opens a new one.
        if (*opened) return std::move(*opened);
        return openGuarded(why);
    };
}
