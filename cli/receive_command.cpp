// SPDX-License-Identifier: GPL-3.0-or-later
// kora receive: the headless station in receive mode, each frame's picture written to a file.
#include "cli/commands.h"
#include "cli/headless_options.h"
#include "cli/picture_series_options.h"
#include "cli/receive_settings.h"
#include "files/frame_files.h"
#include "files/sound_file.h"
#include "headless/headless_station.h"

// Turns the arguments of the receive command into a HeadlessRun and hands it to the headless
// station, whose result becomes the exit status. The option list is joined from the shared receive
// and picture lists plus the command's own entries. Parsing comes first, then the checks on what
// must be given, then the readers that fill the run. A refusal at any step prints a message and
// returns the usage status before the station starts.
int runReceive(const CommandArgs& args) {
    const std::string name = "receive";
    std::vector<OptionSpec> specs = receiveSettingOptions();
    for (const OptionSpec& spec : pictureSeriesOptions()) specs.push_back(spec);
    specs.insert(specs.end(), {{"-o"},
                               {"--frames"},
                               {"--rate"},
                               {"--input-device"},
                               {"--audio"},
                               {"--record"},
                               keepGoingOption(),
                               quietOption()});
    ParsedOptions parsed;
    std::string error;
    if (!parseOptions(args, specs, parsed, error)) return usageFailure(name, error);
    if (!parsed.positional.empty()) {
        return usageFailure(name, "unexpected argument \"" + parsed.positional[0] + "\"");
    }
    // This check must stay ahead of the at("-o") below, which throws when the key is absent.
    if (!parsed.values.count("-o"))
        return usageFailure(name, "give the picture folder with -o DIR");

    HeadlessRun run;
    run.commandName = name;
    run.mode = HeadlessMode::receive;
    run.outputFolder = parsed.values.at("-o");
    run.keepGoing = parsed.has("--keep-going");
    run.quiet = parsed.has("--quiet");
    // The order matters: readReceiveSettings needs the rate that readRate has just stored. The
    // chain stops at the first reader that fails, so error holds that reader's message.
    if (!readRate(parsed, run.rate, error) || !readFrameCount(parsed, run.frames, error) ||
        !readReceiveSettings(parsed, run.rate, run.settings, error) ||
        !readAudioChoice(parsed, AudioKind::pulse, run.sound, error) ||
        !readPictureSeries(parsed, run.outputFolder, run.pictures, error)) {
        return usageFailure(name, error);
    }
    // The recording file is looked at only once every other option has been accepted, and its path
    // is stored only after the check passes.
    if (const auto record = parsed.values.find("--record"); record != parsed.values.end()) {
        if (!checkOutputFile(record->second, error)) return usageFailure(name, error);
        run.recordingPath = record->second;
    }
    return runHeadlessStation(run);
}
