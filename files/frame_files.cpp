// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/frame_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "files/picture_encoding.h"
#include "rx/picture_file.h"

namespace {

// Checks a folder for a series of numbered pictures, then writes the series into it.
// checkOutputFolder() changes nothing on disk but stores the number to continue after in the
// series, so it has to run before a FrameFileWriter takes its copy. Each write() adds the count
// written so far to that start, and the first one makes the folder and, when overwriting, clears
// the earlier pictures. Both steps rely on picturesIn() for what counts as an earlier picture.
struct HeldPicture {
    int64_t number;
    std::string name;
};

// The frame pictures in folder of either format (names as frameFileName makes them), in
// number order.
std::vector<HeldPicture> picturesIn(const std::string& folder) {
    std::vector<HeldPicture> held;
    std::error_code failure;
    // A folder that cannot be opened gives an empty list here, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
        const std::string name = entry.path().filename().string();
        const size_t digits = name.find_first_of("0123456789");
        const bool png = name.ends_with(".png");
        if (!name.starts_with("frame-") || !(png || name.ends_with(".bmp")) ||
            digits == std::string::npos) {
            continue;
        }
        // The 4 is the length of either ending: "frame-a100000.png" has its first digit at 7 and
        // 17 characters, which leaves the 6 of "100000".
        const std::string number = name.substr(digits, name.size() - 4 - digits);
        // Up to 18 digits always fit in int64_t, so std::stoll cannot throw below.
        if (number.empty() || number.size() > 18 ||
            number.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const int64_t n = std::stoll(number);
        const PictureFormat format = png ? PictureFormat::png : PictureFormat::bmp;
        // Building the name again turns away lookalikes: "frame-1.bmp" gives 1, whose name is
        // "frame-00001.bmp", so it is neither counted nor removed.
        if (n >= 1 && frameFileName(n, format) == name) held.push_back({n, name});
    }
    // Directory entries come in no set order, and checkOutputFolder() takes the front and back as
    // lowest and highest.
    std::sort(held.begin(), held.end(),
              [](const HeldPicture& a, const HeldPicture& b) { return a.number < b.number; });
    return held;
}

// A bare name such as "pictures" has no parent part and lies in the current folder.
std::string parentOf(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

// A path that names a symbolic link whose target is missing.
bool leadsNowhere(const std::string& path) {
    // lstat() looks at the link itself and so succeeds for a working link too; callers ask only
    // after stat() has failed.
    struct stat entry {};
    return lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

// A folder that is not there yet can be made when the nearest thing above it that exists is a
// folder that takes new entries.
bool canBeMade(const std::string& folder, std::string& error) {
    std::string above = parentOf(folder);
    struct stat info {};
    // Climbs until something exists: for a/b/c with only a there, it tries a/b, then stops at a.
    while (stat(above.c_str(), &info) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            error = folder + ": " + std::strerror(errno);
            return false;
        }
        // To stat() a dangling link looks just like a missing folder; without this test the climb
        // would pass over it.
        if (leadsNowhere(above)) {
            error =
                folder + ": cannot be made, " + above + " is a symbolic link that leads nowhere";
            return false;
        }
        above = parentOf(above);
    }
    if (!S_ISDIR(info.st_mode)) {
        error = folder + ": cannot be made, " + above + " is " +
                (S_ISREG(info.st_mode) ? "a file" : fileKindName(info.st_mode));
        return false;
    }
    // Adding an entry to a folder takes both write and search permission.
    if (access(above.c_str(), W_OK | X_OK) != 0) {
        error = folder + ": cannot be made in " + above + " (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace

bool checkOutputFolder(PictureSeries& series, std::string& error) {
    if (series.folder.empty()) {
        error = "-o names no folder";
        return false;
    }
    struct stat info {};
    if (stat(series.folder.c_str(), &info) != 0) {
        // Kept because the lstat() in leadsNowhere() may overwrite errno.
        const int failure = errno;
        if (leadsNowhere(series.folder)) {
            error = series.folder + ": a symbolic link that leads to no folder";
            return false;
        }
        if (failure == ENOENT || failure == ENOTDIR) return canBeMade(series.folder, error);
        error = series.folder + ": " + std::strerror(failure);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = series.folder + ": not a folder";
        return false;
    }
    if (access(series.folder.c_str(), W_OK | X_OK) != 0) {
        error = series.folder + ": pictures cannot be written in it (" + std::strerror(errno) + ")";
        return false;
    }
    const std::vector<HeldPicture> held = picturesIn(series.folder);
    if (held.empty()) return true;
    if (series.existing == ExistingPictures::refuse) {
        error = series.folder + ": already holds frame pictures (" + held.front().name +
                (held.size() > 1 ? " to " + held.back().name : "") +
                "); add --overwrite to replace them or --continue to number on after them";
        return false;
    }
    // With 120 as the highest number held, the first new picture is 121.
    if (series.existing == ExistingPictures::continueAfter) series.after = held.back().number;
    return true;
}

std::string frameFileName(int64_t number, PictureFormat format) {
    // Five digits up to 99,999; beyond, a letter for each further digit ('a' for six, 'b' for
    // seven, ...) goes first, so that every name sorts after all shorter numbers.
    const std::string digits = std::to_string(number);
    std::string name = "frame-";
    if (digits.size() < 5) name += std::string(5 - digits.size(), '0');
    if (digits.size() > 5) name += static_cast<char>('a' + (digits.size() - 6));
    return name + digits + (format == PictureFormat::png ? ".png" : ".bmp");
}

std::string FrameFileWriter::pathFor(int64_t number) const {
    return series_.folder + "/" + frameFileName(number, series_.format);
}

std::string FrameFileWriter::lastPath() const {
    // Before the first picture is written this names number series_.after, not a file of this
    // series.
    return pathFor(series_.after + written_);
}

bool FrameFileWriter::write(const uint8_t* rows, std::string& error) {
    const bool replacing = series_.existing == ExistingPictures::overwrite;
    // written_ stays 0 until a picture succeeds, so a retry after a failed first one goes through
    // this step again.
    if (written_ == 0) {
        std::error_code failure;
        // A folder that already exists is no failure here.
        std::filesystem::create_directories(series_.folder, failure);
        if (failure) {
            error = series_.folder + ": " + failure.message();
            return false;
        }
        // The earlier series goes once this one has a picture to show for itself.
        if (replacing) {
            // Takes out both formats, so a PNG series leaves no BMP pictures of an earlier one
            // among its own.
            for (const HeldPicture& picture : picturesIn(series_.folder)) {
                std::remove((series_.folder + "/" + picture.name).c_str());
            }
        }
    }
    const std::vector<uint8_t> bytes = encodeReceivedPicture(rows, series_.format, series_.scale);
    const ExistingFile existing = replacing ? ExistingFile::replace : ExistingFile::keep;
    if (!writeFileWhole(pathFor(series_.after + written_ + 1), bytes, existing, error)) {
        return false;
    }
    // Counted only on success, so a failed picture leaves no gap in the numbers.
    ++written_;
    return true;
}
