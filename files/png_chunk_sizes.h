// SPDX-License-Identifier: GPL-3.0-or-later
// The sizes a PNG file's chunks claim. libpng sets aside the room a chunk claims before it
// reads the chunk, so a few bytes claiming a text of 500 MB would cost 500 MB; a chunk that
// claims more than the file holds is refused before libpng sees it. The picture's data (IDAT),
// which libpng reads a piece at a time, is left to libpng.
#pragma once

#include <string>

// true for a file that is not a PNG, or one whose chunks fit within it up to its end chunk;
// false with the reason ("its tEXt chunk claims 500000000 bytes; the file holds 1087 more")
// when one does not. A file cut short in a chunk's heading is left for libpng to refuse.
bool pngChunksFitFile(const std::string& path, std::string& reason);
