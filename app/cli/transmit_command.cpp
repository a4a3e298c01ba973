// kora transmit: the headless station sending a picture file's picture.
#include "app/cli/commands.h"
#include "app/cli/headless_options.h"
#include "app/cli/headless_station.h"
#include "app/cli/receive_settings.h"
#include "app/cli/transmit_source.h"

// Turns the arguments into a HeadlessRun and leaves the sending, and the exit status, to
// runHeadlessStation.
int runTransmit(const CommandArgs& args) {
    const std::string name = "transmit";
    ParsedOptions parsed;
    std::string error;
    if (!parseOptions(args,
                      {{"--frames"},
                       {"--rate"},
                       {"--output-device"},
                       {"--audio"},
                       {"--source"},
                       {"--loop", false}},
                      parsed, error)) {
        return usageFailure(name, error);
    }
    // One asks for an endless run and the other for a fixed count, so neither could win quietly.
    if (parsed.has("--loop") && parsed.has("--frames")) {
        return usageFailure(name, "--loop and --frames cannot be given together");
    }

    HeadlessRun run;
    run.commandName = name;
    run.mode = HeadlessMode::transmit;
    // Zero stands for the endless run of --loop; without either option one frame is sent.
    run.frames = parsed.has("--loop") ? 0 : 1;
    // The first failing reader ends the chain and its error is the one shown. The source comes
    // last, so a picture is loaded only once the other options have passed.
    if (!readRate(parsed, run.rate, error) || !readFrameCount(parsed, run.frames, error) ||
        !readAudioChoice(parsed, AudioKind::automatic, run.sound, error) ||
        !readTransmitSource(parsed, name, run.picture, run.liveSource, error)) {
        return usageFailure(name, error);
    }
    return runHeadlessStation(run);
}
