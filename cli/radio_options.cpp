// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/radio_options.h"

// Declares the radio keying options and reads them over the values the caller passes in, so an
// absent time keeps what keying already held.
std::vector<OptionSpec> radioOptions() {
    return {{"--ptt"}, {"--ptt-lead"}, {"--ptt-tail"}, {"--ptt-invert", false}, {"--max-transmit"}};
}

bool readRadioOptions(const ParsedOptions& parsed, PttChoice& ptt, KeyingTimes& keying,
                      std::string& error) {
    ptt.inverted = parsed.has("--ptt-invert");
    if (auto method = parsed.values.find("--ptt"); method != parsed.values.end()) {
        if (!parsePttChoice(method->second, ptt, error)) return false;
    }
    // This test waits until --ptt has been parsed, since it depends on the method. Without --ptt,
    // the method that ptt came in with is the one tested.
    if (ptt.inverted && !hasPolarity(ptt.method)) {
        error = "--ptt-invert needs --ptt rts:, dtr: or cm108:";
        return false;
    }
    int64_t lead = keying.lead.count();
    int64_t tail = keying.tail.count();
    int64_t longest = keying.maxTransmit.count();
    if (!readInteger(parsed, "--ptt-lead", 0, kLongestPttLeadMs, lead, error) ||
        !readInteger(parsed, "--ptt-tail", 0, kLongestPttLeadMs, tail, error) ||
        !readInteger(parsed, "--max-transmit", 1, kLongestTransmitSeconds, longest, error)) {
        return false;
    }
    // The times are written back only after all three have passed, so a bad one leaves keying
    // unchanged.
    keying.lead = std::chrono::milliseconds(lead);
    keying.tail = std::chrono::milliseconds(tail);
    keying.maxTransmit = std::chrono::seconds(longest);
    return true;
}
