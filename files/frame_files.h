// Numbered picture files of received frames: DIR/frame-00001.bmp, frame-00002.bmp, ...,
// each 96 x 120 in 24 bits, written whole or not at all. Names sort in number order at any
// count: after frame-99999.bmp come frame-a100000.bmp, ..., frame-b1000000.bmp.
#pragma once

#include <cstdint>
#include <string>

// false with error naming the folder when it is missing or not a folder.
bool checkOutputFolder(const std::string& folder, std::string& error);

// The file name of picture number (1 or more).
std::string frameFileName(int64_t number);

class FrameFileWriter {
  public:
    explicit FrameFileWriter(std::string folder) : folder_(std::move(folder)) {}
    // Writes the next file from 120 rows of 288 bytes, bottom row first.
    bool write(const uint8_t* rows, std::string& error);
    int written() const { return written_; }
    std::string lastPath() const;

  private:
    std::string pathFor(int number) const;
    std::string folder_;
    int written_ = 0;
};
