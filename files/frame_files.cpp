#include "files/frame_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "rx/picture_file.h"
#include "rx/rx_picture.h"

bool checkOutputFolder(const std::string& folder, std::string& error) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = folder + ": not a folder";
        return false;
    }
    return true;
}

std::string frameFileName(int64_t number) {
    // Five digits up to 99,999; beyond, a letter for each further digit ('a' for six, 'b' for
    // seven, ...) goes first, so that every name sorts after all shorter numbers.
    const std::string digits = std::to_string(number);
    std::string name = "frame-";
    if (digits.size() < 5) name += std::string(5 - digits.size(), '0');
    if (digits.size() > 5) name += static_cast<char>('a' + (digits.size() - 6));
    return name + digits + ".bmp";
}

std::string FrameFileWriter::pathFor(int number) const {
    return folder_ + "/" + frameFileName(number);
}

std::string FrameFileWriter::lastPath() const {
    return pathFor(written_);
}

bool FrameFileWriter::write(const uint8_t* rows, std::string& error) {
    std::vector<uint8_t> bytes = encodePictureFile(96, kRxShownRows, kRxRowBytes, rows);
    if (!writeFileWhole(pathFor(written_ + 1), bytes, ExistingFile::replace, error)) return false;
    ++written_;
    return true;
}
