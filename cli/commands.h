// SPDX-License-Identifier: GPL-3.0-or-later
// The kora commands: each takes the arguments after its name and returns the exit status.
#pragma once

#include <string>
#include <vector>

using CommandArgs = std::vector<std::string>;

struct Command {
    const char* name;
    const char* summary;
    const char* usage;  // the text of "kora NAME --help"
    int (*run)(const CommandArgs& args);
};

const std::vector<Command>& allCommands();
const Command* findCommand(const std::string& name);

int runEncode(const CommandArgs& args);
int runDecode(const CommandArgs& args);
int runReceive(const CommandArgs& args);
int runTransmit(const CommandArgs& args);
int runTransceive(const CommandArgs& args);
int runDevices(const CommandArgs& args);
