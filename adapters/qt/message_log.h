// SPDX-License-Identifier: GPL-3.0-or-later
// The message log (Window > Messages): every message the station posted since the window
// opened, each with its UTC time, a failure marked as one, the newest at the bottom and in
// view. It takes the view's messages as they are published and adds those it has not shown,
// by their numbers, so it keeps them all though the view keeps only the latest. Named
// "messageLog", its list "messages".
#pragma once

#include <QWidget>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ports/station_view.h"

class QTreeWidget;

class MessageLog : public QWidget {
    Q_OBJECT
  public:
    explicit MessageLog(QWidget* parent);

    void showMessages(const std::vector<StatusMessage>& messages);
    // The messages shown, oldest first, as "HH:MM:SS  text" in UTC.
    std::vector<std::string> lines() const;

  private:
    QTreeWidget* list_ = nullptr;
    uint64_t lastNumber_ = 0;
};

// The time of day a message was posted, in UTC: "05:31:08".
std::string utcTimeOfDay(std::chrono::system_clock::time_point time);
