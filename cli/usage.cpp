// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/usage.h"

#include <sstream>

#include "headless/sound_backends.h"

namespace {

constexpr size_t kColumns = 80;
// Where the descriptions of kora receive's options start.
constexpr size_t kReceiveDescriptionColumn = 22;

// "pulse (default), or loopback for the built-in loopback cable"
std::string backendsDescribed() {
    std::string text;
    for (const SoundBackendEntry& entry : soundBackends()) {
        if (text.empty()) {
            text = std::string(entry.name) + " (default)";
        } else {
            text += std::string(", or ") + entry.name + " for " + entry.description;
        }
    }
    return text;
}

// "pulse (default) or loopback"
std::string backendsBrief() {
    const std::string names = soundBackendNames(", ", " or ");
    const size_t first = names.find_first_of(" ,");
    if (first == std::string::npos) return names + " (default)";
    return names.substr(0, first) + " (default)" + names.substr(first);
}

// The words of text after start, a new line begun, indented to column, where the next word
// would pass the last column.
std::string wrapped(const std::string& start, const std::string& text, size_t column) {
    std::istringstream words(text);
    std::string out = start;
    size_t lineStart = 0;
    bool first = true;
    for (std::string word; words >> word;) {
        const size_t length = out.size() - lineStart;
        if (!first && length + 1 + word.size() > kColumns) {
            out += '\n';
            lineStart = out.size();
            out += std::string(column, ' ');
        } else if (!first) {
            out += ' ';
        }
        out += word;
        first = false;
    }
    return out;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

}  // namespace

std::string usageText(const char* text) {
    std::string usage = text;
    replaceAll(
        usage, "{audio-help}",
        wrapped(std::string("  --audio KIND") + std::string(kReceiveDescriptionColumn - 14, ' '),
                backendsDescribed(), kReceiveDescriptionColumn));
    replaceAll(usage, "{audio-brief}", backendsBrief());
    replaceAll(usage, "{audio}", soundBackendNames("|", "|"));
    return usage;
}
