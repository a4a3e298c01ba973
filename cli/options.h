// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line options of the kora commands: "--name value" and "--name=value" options,
// flags, and positional arguments; unknown options and missing values are errors.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "headless/exit_status.h"

struct OptionSpec {
    std::string name;  // with the leading dashes, e.g. "--rate" or "-o"
    bool takesValue = true;
};

struct ParsedOptions {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;

    bool has(const std::string& name) const { return values.count(name) || flags.count(name); }
};

// Prints "kora COMMAND: message" on standard error and returns the usage exit status.
int usageFailure(const std::string& command, const std::string& message);

bool parseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                  ParsedOptions& parsed, std::string& error);

// Reads option name as a whole decimal number within minimum..maximum into value; leaves
// value alone when the option is absent. false with error set on a bad value.
bool readInteger(const ParsedOptions& parsed, const std::string& name, int64_t minimum,
                 int64_t maximum, int64_t& value, std::string& error);

// Reads option name as one of the listed values.
bool readChoice(const ParsedOptions& parsed, const std::string& name,
                const std::vector<int64_t>& choices, int64_t& value, std::string& error);
