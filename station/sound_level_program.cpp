// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/sound_level_program.h"

#include <string>
#include <vector>

#include "ports/launcher.h"
#include "station/status_messages.h"

// Walks kSoundLevelPrograms in order and starts the first program found, on the page for the input
// or output devices.
void startSoundLevelProgram(Station& station, SoundLevels levels) {
    for (const SoundLevelProgram& program : kSoundLevelPrograms) {
        const std::string path = findProgram({program.name});
        if (path.empty()) continue;
        std::vector<std::string> argv{path};
        const char* page = levels == SoundLevels::input ? program.inputPage : program.outputPage;
        // A null page, as kmix has, leaves the path as the only argument.
        if (page) argv.emplace_back(page);
        if (!startDetached(argv)) reportFailure(station, "Could not start " + path);
        // The search ends at the first program found, even when it could not be started.
        return;
    }
    reportFailure(station,
                  "No sound-level program found: install pavucontrol (or pavucontrol-qt, "
                  "mate-volume-control or kmix)");
}
