#include "cli/picture_series_options.h"

std::vector<OptionSpec> pictureSeriesOptions() {
    return {{"--overwrite", false}, {"--continue", false}};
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
    return checkOutputFolder(series, error);
}
