// SPDX-License-Identifier: GPL-3.0-or-later
// The picture file: a 54-byte header (file header and info header) and 24-bit bottom-up
// pixel rows. Sizes follow from the rows given. Written whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes for height rows of rowBytes bytes, width pixels wide.
std::vector<uint8_t> encodePictureFile(int width, int height, int rowBytes, const uint8_t* rows);

enum class ExistingFile { replace, keep };

// What a file system entry that is no regular file is, in words ("a folder", "a pipe", ...).
const char* fileKindName(unsigned mode);
// false with error naming the path and what it is when it is missing or is not a regular
// file (a folder, a pipe, a device): a file to read must be one.
bool checkReadableFile(const std::string& path, std::string& error);

// Where a write to path lands: path itself when nothing or a regular file is there, the file a
// symbolic link leads to when that is a regular file. false with error naming the path and
// what is there when that is anything else (a folder, a device, a pipe, a socket) or a link
// that leads to no file: such a thing is never replaced.
bool resolveWriteTarget(const std::string& path, std::string& target, std::string& error);

// Writes the bytes into a file without a name in the same folder and names it once it is whole
// (where the file system makes no such files, or a file is replaced, under a temporary name
// that is then renamed into place); the place is the one resolveWriteTarget gives.
// With ExistingFile::keep an existing file of that name is left alone and the write fails.
// On failure nothing is left behind and error says why.
bool writeFileWhole(const std::string& path, const std::vector<uint8_t>& bytes,
                    ExistingFile existing, std::string& error);
