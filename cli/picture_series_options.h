// SPDX-License-Identifier: GPL-3.0-or-later
// How decode, receive and transceive write their pictures: what they do with frame pictures
// already in the -o folder (refuse it, the default; --overwrite them; --continue the numbering
// after them), and the file format and enlargement (--format bmp|png, --scale N).
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "files/frame_files.h"

std::vector<OptionSpec> pictureSeriesOptions();

// The series into folder as the options ask, checked against what the folder holds; false
// with error set for both options at once, a bad format or scale, or a folder the series
// cannot go in.
bool readPictureSeries(const ParsedOptions& parsed, const std::string& folder,
                       PictureSeries& series, std::string& error);
