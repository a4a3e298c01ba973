// SPDX-License-Identifier: GPL-3.0-or-later
// Numbered picture files of received frames: DIR/frame-00001.bmp, frame-00002.bmp, ..., each
// 96 x 120 (or that enlarged by a whole factor), as 24-bit BMP or PNG, written whole or not at
// all. Names sort in number order at any count: after frame-99999.bmp come frame-a100000.bmp,
// ..., frame-b1000000.bmp. The folder, and any folders above it, are made at the first picture.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// What a new series does with the frame pictures a folder already holds: refuse the folder (the
// default: a second run into the same folder would otherwise replace pictures of the first),
// replace them (the old ones go at the first picture written), or number on after the last.
enum class ExistingPictures { refuse, overwrite, continueAfter };

enum class PictureFormat { bmp, png };

inline constexpr int kMaxPictureScale = 16;

struct PictureSeries {
    std::string folder;
    ExistingPictures existing = ExistingPictures::refuse;
    // The number of the last picture kept; the series starts after it.
    int64_t after = 0;
    PictureFormat format = PictureFormat::bmp;
    // Each received pixel becomes scale x scale pixels, 1..kMaxPictureScale.
    int scale = 1;
};

// false with error naming the folder when it is no folder (a symbolic link that leads nowhere
// is none), takes no new files, cannot be made (something that is no folder is in its path,
// or the nearest folder above it takes no new entries), or holds frame pictures (BMP or PNG)
// and the series refuses them; sets series.after when it numbers on. A missing folder is not
// made here: a run that fails before its first picture leaves nothing behind.
bool checkOutputFolder(PictureSeries& series, std::string& error);

// The file name of picture number (1 or more).
std::string frameFileName(int64_t number, PictureFormat format = PictureFormat::bmp);

class FrameFileWriter {
  public:
    explicit FrameFileWriter(PictureSeries series) : series_(std::move(series)) {}
    // Writes the next file from 120 rows of 288 bytes, bottom row first.
    bool write(const uint8_t* rows, std::string& error);
    // Pictures written by this series.
    int written() const { return written_; }
    std::string lastPath() const;

  private:
    std::string pathFor(int64_t number) const;
    PictureSeries series_;
    int written_ = 0;
};
