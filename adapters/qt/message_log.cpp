// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/message_log.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <ctime>

namespace {

// Keeps a scrolling list of status messages with their UTC times in a window of its own.
// showMessages may be given the same messages repeatedly: the highest number listed so far decides
// which are new, and those are appended. lines reads the rows back as plain text.
const QColor kFailureText(0xa0, 0x10, 0x10);

}  // namespace

// Drops the date and fractions of a second: 3725 seconds after the epoch gives "01:02:05".
std::string utcTimeOfDay(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// Qt::Window makes this a separate top-level window even with a parent, which still owns and
// deletes it.
MessageLog::MessageLog(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("messageLog"));
    setWindowTitle(QStringLiteral("Messages"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("messages"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Time (UTC)"), QStringLiteral("Message")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setWordWrap(true);
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->setToolTip(
        QStringLiteral("Every message of the status line since the station started, with the "
                       "time it came (UTC); failures in red"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list_);
    const QFontMetrics metrics = fontMetrics();
    // Sized from the font: characters averaging 7 pixels and lines of 15 give 770 by 300.
    resize(metrics.averageCharWidth() * 110, metrics.height() * 20);
}

void MessageLog::showMessages(const std::vector<StatusMessage>& messages) {
    QTreeWidgetItem* added = nullptr;
    for (const StatusMessage& message : messages) {
        // Numbers must rise. After 7, a list of 6, 7, 8 adds only 8, and a lower number arriving
        // late is dropped.
        if (message.number <= lastNumber_) continue;
        lastNumber_ = message.number;
        // Passing list_ as parent appends the row and gives the list ownership.
        added = new QTreeWidgetItem(list_, {QString::fromStdString(utcTimeOfDay(message.time)),
                                            QString::fromStdString(message.text)});
        added->setToolTip(1, QString::fromStdString(message.text));
        if (message.kind == MessageKind::failure) {
            added->setForeground(0, kFailureText);
            added->setForeground(1, kFailureText);
        }
    }
    // Scrolls only when a row was added, so a call without news leaves the reader's place alone.
    if (added) list_->scrollToItem(added);
}

std::vector<std::string> MessageLog::lines() const {
    std::vector<std::string> shown;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list_->topLevelItem(i);
        shown.push_back(item->text(0).toStdString() + "  " + item->text(1).toStdString());
    }
    return shown;
}
