/*
 * Holds the table of subcommands, each with its name, summary, usage text and function to run, and
 * looks one up by its exact name.
 */
#include "app/cli/commands.h"

#include "app/cli/usage_texts.h"

const std::vector<Command>& allCommands() {
    // Built once, on the first call, and never changed, so the pointers findCommand returns stay
    // valid.
    static const std::vector<Command> commands = {
        {"encode", "turn a picture into a sound file of transmitted frames", kEncodeUsage,
         runEncode},
        {"decode", "turn a recorded sound file into received pictures", kDecodeUsage, runDecode},
    };
    return commands;
}

const Command* findCommand(const std::string& name) {
    for (const Command& command : allCommands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}
