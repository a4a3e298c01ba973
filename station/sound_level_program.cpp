#include "station/sound_level_program.h"

#include <string>
#include <vector>

#include "ports/launcher.h"

void startSoundLevelProgram(Station& station) {
    const std::string program =
        findProgram({std::begin(kSoundLevelPrograms), std::end(kSoundLevelPrograms)});
    if (program.empty()) {
        station.ports.window->showStatus(
            "No sound-level program found (install pavucontrol or pwvucontrol)");
        return;
    }
    if (!startDetached({program})) station.ports.window->showStatus("Could not start " + program);
}
