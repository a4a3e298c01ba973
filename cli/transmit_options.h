// SPDX-License-Identifier: GPL-3.0-or-later
// What a headless transmitter is told to send: the picture of one IMAGE argument, several
// IMAGEs one after another with --each N, or with --source camera[:NAME]|test|FILE a live
// source (a FILE that is a picture is sent as IMAGE is).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "adapters/gst/video_source_choice.h"
#include "cli/options.h"
#include "files/picture_fit.h"
#include "ports/window.h"

// --fit stretch|crop|pad: how a picture or frame of another shape becomes the picture sent;
// leaves fit alone when absent.
bool readPictureFit(const ParsedOptions& parsed, PictureFit& fit, std::string& error);

// Fills picture (brought to size as fit says), or live for a camera, the test picture or a
// video; with --each N several IMAGEs, every one into queue (picture the first), each sent for
// N frames in turn. false with error set for a missing or doubled choice, several IMAGEs
// without --each, or a picture that cannot be read.
bool readTransmitSource(const ParsedOptions& parsed, const std::string& command, PictureFit fit,
                        BottomUpImage& picture, std::optional<VideoSourceChoice>& live,
                        std::vector<BottomUpImage>& queue, int64_t& framesEach, std::string& error);
