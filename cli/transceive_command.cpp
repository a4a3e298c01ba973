// SPDX-License-Identifier: GPL-3.0-or-later
// kora transceive: the headless station transmitting and receiving at once (TX+RX).
#include "cli/commands.h"
#include "cli/headless_options.h"
#include "cli/identification_options.h"
#include "cli/picture_series_options.h"
#include "cli/radio_options.h"
#include "cli/receive_settings.h"
#include "cli/transmit_options.h"
#include "files/frame_files.h"
#include "headless/headless_station.h"

// Builds a HeadlessRun that both sends and receives, then hands it to the headless station and
// returns its result. It joins the option lists of the receiving and transmitting sides, so one
// parse covers both. The readers then fill the run in turn, each adding its own part, and the
// first failure ends the command with a usage message. Nothing is started until every reader has
// agreed.
int runTransceive(const CommandArgs& args) {
    const std::string name = "transceive";
    std::vector<OptionSpec> specs = receiveSettingOptions();
    for (const OptionSpec& spec : pictureSeriesOptions()) specs.push_back(spec);
    for (const OptionSpec& spec : radioOptions()) specs.push_back(spec);
    for (const OptionSpec& spec : identificationOptions()) specs.push_back(spec);
    for (const OptionSpec& spec : captionOptions()) specs.push_back(spec);
    // Only options the shared lists do not carry are added here. A reader that looks for an option
    // missing from specs would never find it, since parseOptions refuses unlisted names.
    specs.insert(specs.end(), {{"-o"},
                               {"--frames"},
                               {"--rate"},
                               {"--input-device"},
                               {"--output-device"},
                               {"--audio"},
                               {"--source"},
                               {"--fit"},
                               {"--each"},
                               keepGoingOption(),
                               quietOption()});
    ParsedOptions parsed;
    std::string error;
    if (!parseOptions(args, specs, parsed, error)) return usageFailure(name, error);
    // The folder must be known to be present before at("-o") is called below, as that throws on a
    // missing key. Positional arguments are not refused here, because readTransmitSource takes
    // them as the pictures to send.
    if (!parsed.values.count("-o"))
        return usageFailure(name, "give the picture folder with -o DIR");

    HeadlessRun run;
    run.commandName = name;
    run.mode = HeadlessMode::transceive;
    run.outputFolder = parsed.values.at("-o");
    run.keepGoing = parsed.has("--keep-going");
    run.quiet = parsed.has("--quiet");
    // A device named on the command line is a sound card's: the cable has none.
    const bool namesDevice = parsed.has("--input-device") || parsed.has("--output-device");
    // Several readers depend on earlier ones: the receive settings use run.rate, and the transmit
    // source uses run.fit to bring pictures to size. Moving either ahead of its source would make
    // it work with the run's initial value. The audio kind passed in is loopback, or pulse as soon
    // as either device option is given.
    if (!readRate(parsed, run.rate, error) || !readFrameCount(parsed, run.frames, error) ||
        !readReceiveSettings(parsed, run.rate, run.settings, error) ||
        !readAudioChoice(parsed, namesDevice ? AudioKind::pulse : AudioKind::loopback, run.sound,
                         error) ||
        !readPictureSeries(parsed, run.outputFolder, run.pictures, error) ||
        !readPictureFit(parsed, run.fit, error) ||
        !readTransmitSource(parsed, name, run.fit, run.picture, run.liveSource, run.queue,
                            run.framesEach, error) ||
        !readRadioOptions(parsed, run.ptt, run.keying, error) ||
        !readRunIdentification(parsed, run, error)) {
        return usageFailure(name, error);
    }
    return runHeadlessStation(run);
}
