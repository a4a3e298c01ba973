// SPDX-License-Identifier: GPL-3.0-or-later
// kora: a station for 60-line narrow-band television carried as sound.
#include <cstdio>
#include <string>
#include <vector>

#include "adapters/ptt/radio_guard.h"
#include "app/station_window.h"
#include "cli/commands.h"
#include "cli/headless_options.h"
#include "cli/options.h"
#include "cli/transmit_options.h"
#include "cli/usage.h"
#include "headless/sound_backends.h"
#include "headless/stop_signal.h"

namespace {

// The list of commands comes from allCommands, so a new command shows up without a change here.
// Names are padded to 11 characters to line up the summaries; a longer name would push its own
// summary to the right.
void printOverview(FILE* to) {
    std::fprintf(to,
                 "usage: kora [--input-device NAME] [--output-device NAME]\n"
                 "            [--audio %s] [--fit stretch|crop|pad] [--monitor]\n"
                 "       kora COMMAND [OPTIONS]   (kora COMMAND --help for its options)\n"
                 "       kora --help | --version\n\n"
                 "With no command kora opens the station window.\n\nCommands:\n",
                 soundBackendNames("|", "|").c_str());
    for (const Command& command : allCommands()) {
        std::fprintf(to, "  %-11s %s\n", command.name, command.summary);
    }
    std::fprintf(to,
                 "\nExit status:\n"
                 "  0  success\n"
                 "  1  a failure while running (a picture that cannot be written)\n"
                 "  2  bad input or options (the message names the file and the reason)\n"
                 "  3  the sound device could not be opened or was lost, or the radio's\n"
                 "     push-to-talk could not be keyed, failed or reached the maximum\n"
                 "     transmit time\n");
}

// kora with no command, or with only the sound options: the station window.
int openStationWindow(int argc, char** argv, const std::vector<std::string>& args) {
    // Options are checked in full before the window is opened, so a mistake ends with a message on
    // stderr and the usage status.
    ParsedOptions parsed;
    std::string error;
    SoundChoice choice;
    PictureFit fit = PictureFit::pad;
    if (!parseOptions(
            args,
            {{"--input-device"}, {"--output-device"}, {"--audio"}, {"--fit"}, {"--monitor", false}},
            parsed, error) ||
        !readAudioChoice(parsed, AudioKind::automatic, choice, error) ||
        !readPictureFit(parsed, fit, error)) {
        std::fprintf(stderr, "kora: %s\n", error.c_str());
        return kExitUsage;
    }
    // A word can get this far only behind an option, as in \"kora --monitor foo\"; main looks up a
    // leading word itself.
    if (!parsed.positional.empty()) {
        std::fprintf(stderr, "kora: unknown command \"%s\" (kora --help lists them)\n",
                     parsed.positional[0].c_str());
        return kExitUsage;
    }
    // The choice alone cannot show whether a value was typed or is a default, so the window is
    // told which options were present. The fit works the same way: without --fit it receives
    // nullopt, not pad.
    const GivenSoundOptions given{parsed.has("--audio"), parsed.has("--input-device"),
                                  parsed.has("--output-device")};
    return runStationWindow(argc, argv, choice, given,
                            parsed.has("--fit") ? std::optional<PictureFit>(fit) : std::nullopt,
                            parsed.has("--monitor"));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // This test comes before all others because a process started as the guard must not read its
    // arguments as a command or set up a guard of its own. The marker is dropped and the rest is
    // passed on.
    if (!args.empty() && args[0] == kRadioGuardArgument) {
        return runRadioGuard({args.begin() + 1, args.end()});
    }
    // The program itself guards every radio it keys, run again as the guard.
    guardRadiosWith("/proc/self/exe");
    // rfind with position 0 asks whether the text starts with \"--\". So \"--audio\" leads to the
    // window, while \"encode\" and \"-h\" go on to the checks below; --help and --version are
    // excluded by name. The window branch returns before catchStopSignals, so the stop flag serves
    // the commands alone.
    const bool windowOptionsOnly = args.empty() || (args[0].rfind("--", 0) == 0 &&
                                                    args[0] != "--help" && args[0] != "--version");
    if (windowOptionsOnly) {
        return openStationWindow(argc, argv, args);
    }
    if (args[0] == "--help" || args[0] == "-h") {
        printOverview(stdout);
        return kExitOk;
    }
    if (args[0] == "--version") {
        std::printf("kora %s\n", KORA_VERSION);
        return kExitOk;
    }
    const Command* command = findCommand(args[0]);
    if (!command) {
        std::fprintf(stderr, "kora: unknown command \"%s\" (kora --help lists them)\n",
                     args[0].c_str());
        return kExitUsage;
    }
    // Ctrl-C and termination only raise a flag that every command reads between its steps, so
    // that each ends with its streams closed and its files whole or absent.
    catchStopSignals();
    CommandArgs rest(args.begin() + 1, args.end());
    // Help wins wherever it stands, even in the place of an option's value: \"kora encode a.png -o
    // --help\" prints the usage and writes nothing.
    for (const std::string& arg : rest) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(usageText(command->usage).c_str(), stdout);
            return kExitOk;
        }
    }
    // The command's result becomes the exit status of the program.
    return command->run(rest);
}
