// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/status_line.h"

namespace {

using Messages = std::vector<StatusMessage>;

// The run of equal texts that ends at end (exclusive), shown as one line; begin() is where the
// run starts.
Messages::const_iterator runStart(const Messages& messages, Messages::const_iterator end) {
    auto start = end - 1;
    while (start != messages.begin() && (start - 1)->text == start->text) --start;
    return start;
}

std::string runText(Messages::const_iterator start, Messages::const_iterator end) {
    const auto repeats = end - start;
    if (repeats == 1) return start->text;
    return start->text + " (" + std::to_string(repeats) + " times)";
}

}  // namespace

StatusLineTexts statusLineTexts(const Messages& messages) {
    StatusLineTexts texts;
    if (messages.empty()) return texts;
    const auto latest = runStart(messages, messages.end());
    texts.latest = runText(latest, messages.end());
    if (latest != messages.begin()) {
        texts.previous = runText(runStart(messages, latest), latest);
    }
    return texts;
}
