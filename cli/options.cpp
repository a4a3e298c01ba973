// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// The pointer returned points into specs, so it holds only while that vector is neither changed
// nor destroyed. If a name were listed twice, the first entry would decide whether it takes a
// value.
const OptionSpec* findSpec(const std::vector<OptionSpec>& specs, const std::string& name) {
    for (const OptionSpec& spec : specs) {
        if (spec.name == name) return &spec;
    }
    return nullptr;
}

bool toInteger(const std::string& text, int64_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Conversion stops at the first character that is no digit, so "12x" leaves ptr short of end
    // and is refused even though 12 was already stored in value. Leading spaces and a plus sign
    // are refused too, and a number beyond 64 bits comes back as an error code.
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

int usageFailure(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "kora %s: %s\n", command.c_str(), message.c_str());
    return kExitUsage;
}

bool parseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                  ParsedOptions& parsed, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is positional. Anything longer that starts with a dash must be a listed
        // option, so "-5" standing alone fails as unknown.
        if (arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::string value;
        bool inlineValue = false;
        // Only double-dash names are split, at the first equals sign: "--source=a=b" gives the
        // name "--source" and the value "a=b", while "-o=x" is looked up whole.
        if (size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const OptionSpec* spec = findSpec(specs, name);
        if (!spec) {
            error = "unknown option " + name;
            return false;
        }
        if (!spec->takesValue) {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            parsed.flags.insert(name);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, so "--brightness -5" works.
            // Advancing i keeps the loop from reading the value again as an argument.
            value = args[++i];
        }
        // A repeated option overwrites its earlier value, so the last one given counts.
        parsed.values[name] = value;
    }
    return true;
}

bool readInteger(const ParsedOptions& parsed, const std::string& name, int64_t minimum,
                 int64_t maximum, int64_t& value, std::string& error) {
    auto found = parsed.values.find(name);
    // An absent option is a success that leaves value as it came in, which is why callers load it
    // with their default first.
    if (found == parsed.values.end()) return true;
    int64_t number = 0;
    if (!toInteger(found->second, number)) {
        error = name + " must be a whole number (got \"" + found->second + "\")";
        return false;
    }
    if (number < minimum || number > maximum) {
        error = name + " must be within " + std::to_string(minimum) + ".." +
                std::to_string(maximum) + " (got " + found->second + ")";
        return false;
    }
    value = number;
    return true;
}

bool readChoice(const ParsedOptions& parsed, const std::string& name,
                const std::vector<int64_t>& choices, int64_t& value, std::string& error) {
    auto found = parsed.values.find(name);
    if (found == parsed.values.end()) return true;
    int64_t number = 0;
    bool known = toInteger(found->second, number) &&
                 std::find(choices.begin(), choices.end(), number) != choices.end();
    if (!known) {
        std::string list;
        for (size_t i = 0; i < choices.size(); ++i) {
            // The separator depends on the position: 800, 1200 and 1500 become "800, 1200 or
            // 1500", and a list of two gets just the " or ".
            list += (i == 0                    ? ""
                     : i + 1 == choices.size() ? " or "
                                               : ", ") +
                    std::to_string(choices[i]);
        }
        error = name + " must be " + list + " (got \"" + found->second + "\")";
        return false;
    }
    value = number;
    return true;
}
