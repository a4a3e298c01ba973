/*
 * Settles what a headless transmitter sends: a still picture loaded at once, or a live source
 * opened later. readTransmitSource fills either picture or live, and LiveTransmitSource::open
 * starts the feed for the second case.
 */
#include "app/cli/transmit_source.h"

#include "app/cli/picture_loading.h"

namespace {

// Cameras can take a second or two to deliver their first picture.
constexpr std::chrono::seconds kFirstFrameTimeout{5};

}  // namespace

bool readTransmitSource(const ParsedOptions& parsed, const std::string& command,
                        BottomUpImage& picture, std::optional<VideoSourceChoice>& live,
                        std::string& error) {
    const auto source = parsed.values.find("--source");
    const bool hasSource = source != parsed.values.end();
    // IMAGE alone counts 1 + 0 and --source alone 0 + 1; both together make 2 and neither makes 0,
    // which are refused.
    if (parsed.positional.size() + (hasSource ? 1 : 0) != 1) {
        error = "give exactly one IMAGE or --source SOURCE (kora " + command + " --help)";
        return false;
    }
    if (!hasSource) {
        return loadTransmitImage(parsed.positional[0], picture, error);
    }
    VideoSourceChoice spec;
    if (!parseSourceArgument(source->second, spec, error)) {
        return false;
    }
    // A picture file given as --source leaves live empty, so it is sent like IMAGE.
    if (spec.kind == VideoSourceKind::imageFile) {
        return loadTransmitImage(spec.path, picture, error);
    }
    live = spec;
    return true;
}

std::unique_ptr<LiveTransmitSource> LiveTransmitSource::open(const VideoSourceChoice& spec,
                                                             std::string& error) {
    std::unique_ptr<LiveTransmitSource> live(new LiveTransmitSource);
    // Qt allows one application object per process and keeps referring to argc and argv, so they
    // are members declared before application_ and outlive it.
    if (!QCoreApplication::instance()) {
        live->application_ = std::make_unique<QCoreApplication>(live->argc_, live->argv_);
    }
    live->feed_ = SourcePictureFeed::open(spec, kFirstFrameTimeout, error);
    if (!live->feed_) {
        return nullptr;
    }
    return live;
}

void LiveTransmitSource::setStatusHandler(VideoPipeline::StatusHandler handler) {
    feed_->setStatusHandler(std::move(handler));
}
