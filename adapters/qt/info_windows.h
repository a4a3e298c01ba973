// SPDX-License-Identifier: GPL-3.0-or-later
// The station's help and About windows. The help is a window of its own beside the station:
// its sections listed on the left, the chosen one's text on the right, written as the manual
// page's sections are (paragraphs, and terms indented by two spaces with their descriptions).
// About is a box with the program's text and a button for Qt's own About box. Neither holds
// the station up: its events go on while they are open. Named "help", "helpSections",
// "helpText" and "about".
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "ports/window.h"

class QListWidget;
class QTextBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    HelpWindow(const std::string& caption, const std::vector<HelpSection>& sections,
               QWidget* parent);
    // The section shown, by its place in the list.
    void showSection(int index);

  private:
    std::vector<HelpSection> sections_;
    QListWidget* list_ = nullptr;
    QTextBrowser* text_ = nullptr;
};

// A section's text as HTML: paragraphs, and the terms as a list of definitions.
QString helpSectionHtml(const HelpSection& section);

// Shows the About box; returns once it is closed, the station's events dispatched meanwhile.
void showAboutBox(const std::string& caption, const std::string& text, QWidget* parent);
