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

std::string FrameFileWriter::pathFor(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.bmp", number);
    return folder_ + "/" + name;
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
