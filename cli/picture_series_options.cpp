// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/picture_series_options.h"

// Declares the options for a series of picture files and turns their parsed values into a
// PictureSeries. Entries marked false are flags; the others take a value.
std::vector<OptionSpec> pictureSeriesOptions() {
    return {{"--overwrite", false}, {"--continue", false}, {"--format"}, {"--scale"}};
}

bool readPictureSeries(const ParsedOptions& parsed, const std::string& folder,
                       PictureSeries& series, std::string& error) {
    const bool overwrite = parsed.flags.count("--overwrite") > 0;
    const bool carryOn = parsed.flags.count("--continue") > 0;
    if (overwrite && carryOn) {
        error = "give --overwrite or --continue, not both";
        return false;
    }
    series.folder = folder;
    series.existing = overwrite ? ExistingPictures::overwrite
                      : carryOn ? ExistingPictures::continueAfter
                                : ExistingPictures::refuse;
    // Without --format the series keeps the format it came in with.
    if (auto format = parsed.values.find("--format"); format != parsed.values.end()) {
        if (format->second != "bmp" && format->second != "png") {
            error = "--format must be bmp or png (got \"" + format->second + "\")";
            return false;
        }
        series.format = format->second == "png" ? PictureFormat::png : PictureFormat::bmp;
    }
    int64_t scale = 1;
    // The scale of 1 stands when the option is absent.
    if (!readInteger(parsed, "--scale", 1, kMaxPictureScale, scale, error)) return false;
    series.scale = static_cast<int>(scale);
    // The folder check runs last because it is handed the series itself, which must already hold
    // its folder and its rule for existing pictures.
    return checkOutputFolder(series, error);
}
