// SPDX-License-Identifier: GPL-3.0-or-later
// kora transmit: the headless station sending a picture file's picture.
#include "cli/commands.h"
#include "cli/headless_options.h"
#include "cli/identification_options.h"
#include "cli/radio_options.h"
#include "cli/receive_settings.h"
#include "cli/transmit_options.h"
#include "headless/headless_station.h"

// Reads the transmit options into a HeadlessRun and passes it to the headless station, returning
// its result. The options are parsed and checked for conflict first, then the readers fill in the
// rate, sound, pictures, keying and identification. The number of frames is settled last, because
// for a queue it depends on what those readers found. A bad option ends the command with a usage
// message before the station is started.
int runTransmit(const CommandArgs& args) {
    const std::string name = "transmit";
    ParsedOptions parsed;
    std::string error;
    std::vector<OptionSpec> specs = radioOptions();
    for (const OptionSpec& spec : identificationOptions()) specs.push_back(spec);
    for (const OptionSpec& spec : captionOptions()) specs.push_back(spec);
    specs.insert(specs.end(), {{"--frames"},
                               {"--rate"},
                               {"--output-device"},
                               {"--audio"},
                               {"--source"},
                               {"--fit"},
                               {"--each"},
                               {"--loop", false},
                               keepGoingOption(),
                               quietOption()});
    if (!parseOptions(args, specs, parsed, error)) {
        return usageFailure(name, error);
    }
    // Both options set run.frames, --loop to 0 and --frames to a number, so one would silently
    // undo the other.
    if (parsed.has("--loop") && parsed.has("--frames")) {
        return usageFailure(name, "--loop and --frames cannot be given together");
    }

    HeadlessRun run;
    run.commandName = name;
    run.mode = HeadlessMode::transmit;
    // This is the starting value for readFrameCount, so it has to be set before the chain below.
    run.frames = parsed.has("--loop") ? 0 : 1;
    run.keepGoing = parsed.has("--keep-going");
    run.quiet = parsed.has("--quiet");
    // The fit is read ahead of the source because pictures are brought to size while they are
    // loaded.
    if (!readRate(parsed, run.rate, error) || !readFrameCount(parsed, run.frames, error) ||
        !readAudioChoice(parsed, AudioKind::pulse, run.sound, error) ||
        !readPictureFit(parsed, run.fit, error) ||
        !readTransmitSource(parsed, name, run.fit, run.picture, run.liveSource, run.queue,
                            run.framesEach, error) ||
        !readRadioOptions(parsed, run.ptt, run.keying, error) ||
        !readRunIdentification(parsed, run, error)) {
        return usageFailure(name, error);
    }
    // A queue is sent once through unless a number of frames or --loop is given.
    if (!run.queue.empty() && !parsed.has("--frames") && !parsed.has("--loop")) {
        // Three pictures with --each 2 make 6 frames. The size is widened to 64 bits before the
        // multiplication, and the count can be taken only here, after readTransmitSource has
        // filled both the queue and framesEach.
        run.frames = static_cast<int64_t>(run.queue.size()) * run.framesEach;
    }
    return runHeadlessStation(run);
}
