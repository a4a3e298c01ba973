#include "files/frame_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "rx/picture_file.h"
#include "rx/rx_picture.h"

namespace {

// The numbers of the frame pictures in folder (names as frameFileName makes them), in order.
std::vector<int64_t> picturesIn(const std::string& folder) {
    std::vector<int64_t> numbers;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
        const std::string name = entry.path().filename().string();
        const size_t digits = name.find_first_of("0123456789");
        if (!name.starts_with("frame-") || !name.ends_with(".bmp") || digits == std::string::npos) {
            continue;
        }
        const std::string number = name.substr(digits, name.size() - 4 - digits);
        if (number.empty() || number.size() > 18 ||
            number.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const int64_t n = std::stoll(number);
        if (n >= 1 && frameFileName(n) == name) numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace

bool checkOutputFolder(PictureSeries& series, std::string& error) {
    if (series.folder.empty()) {
        error = "-o names no folder";
        return false;
    }
    struct stat info {};
    if (stat(series.folder.c_str(), &info) != 0) {
        error = series.folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = series.folder + ": not a folder";
        return false;
    }
    const std::vector<int64_t> held = picturesIn(series.folder);
    if (held.empty()) return true;
    if (series.existing == ExistingPictures::refuse) {
        error = series.folder + ": already holds frame pictures (" + frameFileName(held.front()) +
                (held.size() > 1 ? " to " + frameFileName(held.back()) : "") +
                "); add --overwrite to replace them or --continue to number on after them";
        return false;
    }
    if (series.existing == ExistingPictures::continueAfter) series.after = held.back();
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

std::string FrameFileWriter::pathFor(int64_t number) const {
    return series_.folder + "/" + frameFileName(number);
}

std::string FrameFileWriter::lastPath() const {
    return pathFor(series_.after + written_);
}

bool FrameFileWriter::write(const uint8_t* rows, std::string& error) {
    const bool replacing = series_.existing == ExistingPictures::overwrite;
    if (replacing && written_ == 0) {
        // The earlier series goes once this one has a picture to show for itself.
        for (int64_t number : picturesIn(series_.folder)) std::remove(pathFor(number).c_str());
    }
    std::vector<uint8_t> bytes = encodePictureFile(96, kRxShownRows, kRxRowBytes, rows);
    const ExistingFile existing = replacing ? ExistingFile::replace : ExistingFile::keep;
    if (!writeFileWhole(pathFor(series_.after + written_ + 1), bytes, existing, error)) {
        return false;
    }
    ++written_;
    return true;
}
