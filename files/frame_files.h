// Numbered picture files of received frames: DIR/frame-00001.bmp, frame-00002.bmp, ...,
// each 96 x 120 in 24 bits, written whole or not at all. Names sort in number order at any
// count: after frame-99999.bmp come frame-a100000.bmp, ..., frame-b1000000.bmp.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// What a new series does with the frame pictures a folder already holds: refuse the folder (the
// default: a second run into the same folder would otherwise replace pictures of the first),
// replace them (the old ones go at the first picture written), or number on after the last.
enum class ExistingPictures { refuse, overwrite, continueAfter };

struct PictureSeries {
    std::string folder;
    ExistingPictures existing = ExistingPictures::refuse;
    // The number of the last picture kept; the series starts after it.
    int64_t after = 0;
};

// false with error naming the folder when it is missing or not a folder, or when it holds frame
// pictures and the series refuses them; sets series.after when it numbers on.
bool checkOutputFolder(PictureSeries& series, std::string& error);

// The file name of picture number (1 or more).
std::string frameFileName(int64_t number);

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
