// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/commands.h"

#include "cli/usage_texts.h"

// Keeps the one table that ties each command name to its summary, usage text and run function, and
// looks names up in it. The table is a function-local static, built on the first call, so pointers
// handed out by findCommand stay valid afterwards.
const std::vector<Command>& allCommands() {
    static const std::vector<Command> commands = {
        {"encode", "turn a picture into a sound file of transmitted frames", kEncodeUsage,
         runEncode},
        {"decode", "turn a recorded sound file into received pictures", kDecodeUsage, runDecode},
        {"receive", "receive pictures from the sound input into files", kReceiveUsage, runReceive},
        {"transmit", "transmit a picture on the sound output", kTransmitUsage, runTransmit},
        {"transceive", "transmit a picture and receive at the same time", kTransceiveUsage,
         runTransceive},
        {"devices", "list the sound server's input and output devices", kDevicesUsage, runDevices},
    };
    return commands;
}

// The match is exact and case-sensitive: "encode" is found, "Encode" gives null.
const Command* findCommand(const std::string& name) {
    for (const Command& command : allCommands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}
