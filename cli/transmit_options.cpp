// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/transmit_options.h"

#include <cstdio>

#include "adapters/gst/source_picture_feed.h"
#include "files/picture_loading.h"

namespace {

bool loadPicture(const std::string& path, const std::string& command, PictureFit fit,
                 BottomUpImage& picture, std::string& error) {
    std::string warning;
    if (!loadTransmitImage(path, fit, picture, error, &warning)) return false;
    // A warning is printed but does not fail the load; only a false result from the loader does.
    if (!warning.empty()) {
        std::fprintf(stderr, "kora %s: warning: %s\n", command.c_str(), warning.c_str());
    }
    return true;
}

}  // namespace

bool readPictureFit(const ParsedOptions& parsed, PictureFit& fit, std::string& error) {
    const auto given = parsed.values.find("--fit");
    // The name is looked up only when the option is present, and a known name stores its fit and
    // ends here. The message below can therefore rely on given pointing at a value.
    if (given == parsed.values.end() || pictureFitNamed(given->second, fit)) return true;
    error = "--fit must be stretch, crop or pad (got \"" + given->second + "\")";
    return false;
}

bool readTransmitSource(const ParsedOptions& parsed, const std::string& command, PictureFit fit,
                        BottomUpImage& picture, std::optional<VideoSourceChoice>& live,
                        std::vector<BottomUpImage>& queue, int64_t& framesEach,
                        std::string& error) {
    const auto source = parsed.values.find("--source");
    const bool hasSource = source != parsed.values.end();
    if (parsed.has("--each")) {
        if (hasSource || parsed.positional.empty()) {
            error = "--each N sends IMAGEs in turn: give them instead of --source";
            return false;
        }
        if (!readInteger(parsed, "--each", 1, 100000, framesEach, error)) return false;
        for (const std::string& path : parsed.positional) {
            // An empty picture is appended first and loaded in place, which avoids a copy. A
            // picture that fails ends the whole reading, with the earlier ones still in queue.
            if (!loadPicture(path, command, fit, queue.emplace_back(), error)) return false;
        }
        // There is a front picture to copy because an empty list of IMAGEs was refused above.
        picture = queue.front();
        return true;
    }
    // The sum counts the choices made: one IMAGE or one --source gives 1, both together give 2,
    // and neither gives 0. Two IMAGEs without --each also give 2 and are refused.
    if (parsed.positional.size() + (hasSource ? 1 : 0) != 1) {
        error =
            "give exactly one IMAGE or --source SOURCE, or several IMAGEs with --each N "
            "(kora " +
            command + " --help)";
        return false;
    }
    if (!hasSource) {
        return loadPicture(parsed.positional[0], command, fit, picture, error);
    }
    VideoSourceChoice spec;
    if (!parseSourceArgument(source->second, spec, error)) {
        return false;
    }
    // A picture file named by --source takes the same path as an IMAGE argument and leaves live
    // unset; only the other kinds are stored in live.
    if (spec.kind == VideoSourceKind::imageFile) {
        return loadPicture(spec.path, command, fit, picture, error);
    }
    live = spec;
    return true;
}
