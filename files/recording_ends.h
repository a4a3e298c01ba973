// SPDX-License-Identifier: GPL-3.0-or-later
// What a recording's own structure says about where it ends, read beside libsndfile, which
// reports only the sound it finds: the sound a WAV header announces, and whether an Ogg
// stream reaches its last page. Both read the open file with pread and leave its position.
#pragma once

#include <cstdint>
#include <optional>

// The sample frames the data chunk of a RIFF WAV announces; nothing for any other file, a
// header that cannot be walked, or a size left as streaming writers leave it (0, or next to
// the largest 31-bit or 32-bit value).
std::optional<int64_t> wavAnnouncedFrames(int fd);

// true when the file ends with a whole Ogg page that marks the end of its stream; a stream
// cut short ends in a part of a page or in a page that promises more.
bool oggReachesItsLastPage(int fd);
