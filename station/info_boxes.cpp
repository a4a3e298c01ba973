// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/info_boxes.h"

#include <sstream>

#include "station/manual_text.h"

namespace {

// Makes the texts of the help and About boxes. helpSections has manualSections cut the manual text
// at its headings, then picks out the sections named in kHelpHeadings, in the table's order and
// under the table's titles. A heading in the table has to match the manual's line letter for
// letter, as a section without a match does not appear in the help.
struct HelpHeading {
    const char* heading;
    const char* title;
};

constexpr HelpHeading kHelpHeadings[] = {
    {"GETTING STARTED", "Getting started"},
    {"THE LOCK", "The lock"},
    {"THE STATION WINDOW", "The window's controls"},
    {"THE MONITOR", "The Monitor"},
    {"THE RADIO", "The radio"},
    {"THE COMMAND LINE", "The command line"},
};

bool isHeading(const std::string& line) {
    // A heading starts with a capital in the first column, so an indented line stays text, and so
    // does a single letter. A digit or punctuation mark also rules a line out.
    if (line.size() < 2 || line[0] < 'A' || line[0] > 'Z') return false;
    for (char c : line) {
        if (c != ' ' && (c < 'A' || c > 'Z')) return false;
    }
    return true;
}

}  // namespace

std::vector<HelpSection> manualSections(const std::string& manual) {
    std::vector<HelpSection> sections;
    std::istringstream lines(manual);
    std::string line;
    while (std::getline(lines, line)) {
        if (isHeading(line)) {
            sections.push_back({line, ""});
        } else if (!sections.empty() && (!line.empty() || !sections.back().text.empty())) {
            // Reached only once a heading has been seen, so text before the first one is dropped.
            // Empty lines are skipped until the section has text and kept after that, as they part
            // its paragraphs.
            sections.back().text += line + "\n";
        }
    }
    // Every line was added with its newline, so empty lines at the end show as repeated newlines:
    // "a\n\n\n" is cut back to "a\n".
    for (HelpSection& section : sections) {
        while (section.text.ends_with("\n\n")) section.text.pop_back();
    }
    return sections;
}

std::vector<HelpSection> helpSections() {
    const std::vector<HelpSection> manual = manualSections(kManualText);
    std::vector<HelpSection> help;
    for (const HelpHeading& wanted : kHelpHeadings) {
        for (const HelpSection& section : manual) {
            if (section.title == wanted.heading) help.push_back({wanted.title, section.text});
        }
    }
    return help;
}

std::string aboutText() {
    return "kora " KORA_VERSION
           "\n\nA station for narrow-band television carried as sound: a 60-line monochrome "
           "picture sent and received as a frequency-modulated audio tone, at 1.4 or 1.9 frames "
           "a second.\n\n"
           "kora is free software under the GNU General Public License, version 3 or (at your "
           "option) any later version (GPL-3.0-or-later). It comes with no warranty.\n\n"
           "Built with " KORA_LIBRARIES ".";
}
