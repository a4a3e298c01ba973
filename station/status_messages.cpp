// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/status_messages.h"

#include "station/station.h"

// Keeps a bounded, numbered history of messages in the view; the posting functions add the present
// time and the kind, and publishView later delivers them.
void addStatusMessage(std::vector<StatusMessage>& history, std::string text, MessageKind kind,
                      std::chrono::system_clock::time_point time) {
    // Taken before the erase, so numbers go on rising as old messages are dropped.
    const uint64_t number = history.empty() ? 1 : history.back().number + 1;
    if (history.size() >= kMessageHistoryLength) {
        // Makes room for the one added below: a history exactly at the limit loses 1 message.
        history.erase(history.begin(),
                      history.begin() +
                          static_cast<std::ptrdiff_t>(history.size() - kMessageHistoryLength + 1));
    }
    history.push_back(StatusMessage{std::move(text), time, kind, number});
}

void postMessage(Station& station, std::string text, MessageKind kind) {
    addStatusMessage(station.view.messages, std::move(text), kind,
                     std::chrono::system_clock::now());
}

void tellOperator(Station& station, std::string text) {
    postMessage(station, std::move(text), MessageKind::notice);
}

void reportFailure(Station& station, std::string text) {
    postMessage(station, std::move(text), MessageKind::failure);
}
