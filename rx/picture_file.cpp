// SPDX-License-Identifier: GPL-3.0-or-later

#include "rx/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;
constexpr uint16_t kPlanes = 1;
constexpr uint16_t kBitsPerPixel = 24;

void put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

std::string reason(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

// Six letters for a temporary name, different at every call: a number drawn once per process
// and a count, mixed. Drawing from the system's entropy at every picture would cost more than
// receiving it, and all the more with other processes drawing at the same time.
std::string temporaryLetters() {
    static const uint64_t drawn = std::random_device{}();
    static std::atomic<uint64_t> count{0};
    uint64_t mixed = drawn + 0x9e3779b97f4a7c15ULL * (count.fetch_add(1) + 1);
    mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9ULL;
    mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebULL;
    mixed ^= mixed >> 31;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string letters;
    for (int i = 0; i < 6; ++i, mixed /= sizeof kLetters - 1)
        letters += kLetters[mixed % (sizeof kLetters - 1)];
    return letters;
}

// A name beside path that no file has yet, opened for writing; the file is created with the
// usual permissions, which mkstemp's owner-only mode would not give.
int openTemporary(const std::string& path, std::string& temporary) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "." + name + "." + temporaryLetters();
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// Moves temporary to path unless path exists. Where the folder's file system cannot refuse
// an existing name in a rename, a hard link does the same.
bool moveWithoutReplacing(const std::string& temporary, const std::string& path) {
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (link(temporary.c_str(), path.c_str()) != 0) return false;
    unlink(temporary.c_str());
    return true;
}

// Gives the file without a name that fd holds the name path. The kernel names a file by its
// descriptor when the process opened it itself (Linux 6.10 on), which spares the walk through
// /proc that older kernels need; once refused, every later file goes the older way.
bool nameUnnamed(int fd, const std::string& path) {
    static std::atomic<bool> byDescriptor{true};
    if (byDescriptor.load(std::memory_order_relaxed)) {
        if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != ENOENT && errno != EPERM) return false;
        byDescriptor.store(false, std::memory_order_relaxed);
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

enum class Written { whole, refused, notThisWay };

// Where the file system makes files without a name, the bytes go into one that is given path's
// name once whole: one entry made in the folder, where a temporary name costs three (made,
// renamed, removed), and nothing is left behind whatever happens. notThisWay where it makes no
// such files, where the name cannot be given (no /proc), where path exists and is to be
// replaced (only a rename replaces), or at any other failure, which the named way then tells.
Written writeUnnamed(const std::string& path, const std::vector<uint8_t>& bytes,
                     ExistingFile existing, std::string& error) {
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return Written::notThisWay;
    if (!writeAll(fd, bytes)) {
        close(fd);
        return Written::notThisWay;
    }
    if (!nameUnnamed(fd, path)) {
        const int failure = errno;
        close(fd);
        if (failure != EEXIST || existing == ExistingFile::replace) return Written::notThisWay;
        error = reason(path, failure);
        return Written::refused;
    }
    if (close(fd) != 0) {
        const int failure = errno;
        unlink(path.c_str());
        error = reason(path, failure);
        return Written::refused;
    }
    return Written::whole;
}

}  // namespace

const char* fileKindName(unsigned mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

bool checkReadableFile(const std::string& path, std::string& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = reason(path, errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": " + fileKindName(info.st_mode) + ", not a file";
        return false;
    }
    return true;
}

bool resolveWriteTarget(const std::string& path, std::string& target, std::string& error) {
    struct stat entry {};
    if (lstat(path.c_str(), &entry) != 0) {
        if (errno != ENOENT) {
            error = reason(path, errno);
            return false;
        }
        target = path;
        return true;
    }
    std::string resolved = path;
    if (S_ISLNK(entry.st_mode)) {
        char* real = realpath(path.c_str(), nullptr);
        if (!real) {
            error = path + ": a symbolic link that leads to no file";
            return false;
        }
        resolved = real;
        std::free(real);
    }
    struct stat info {};
    if (stat(resolved.c_str(), &info) != 0) {
        error = reason(path, errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": " + fileKindName(info.st_mode) + ", not a file to write";
        return false;
    }
    target = resolved;
    return true;
}

std::vector<uint8_t> encodePictureFile(int width, int height, int rowBytes, const uint8_t* rows) {
    const uint32_t pixelBytes = static_cast<uint32_t>(height) * static_cast<uint32_t>(rowBytes);
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaderBytes + pixelBytes);
    put16(out, 0);
    put16(out, 0);
    put32(out, kHeaderBytes);
    put32(out, kInfoHeaderBytes);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, kPlanes);
    put16(out, kBitsPerPixel);
    put32(out, 0);  // no compression
    put32(out, pixelBytes);
    for (int i = 0; i < 4; ++i) put32(out, 0);  // resolution and colour table: none
    if (pixelBytes > 0) out.insert(out.end(), rows, rows + pixelBytes);
    return out;
}

bool writeFileWhole(const std::string& named, const std::vector<uint8_t>& bytes,
                    ExistingFile existing, std::string& error) {
    // A new file in a folder, as each picture of a series is, needs no look at what is in
    // its place first: naming it fails when anything is there, which the way below then tells.
    if (existing == ExistingFile::keep) {
        std::string ignored;
        if (writeUnnamed(named, bytes, existing, ignored) == Written::whole) return true;
    }
    std::string path;
    if (!resolveWriteTarget(named, path, error)) return false;
    const Written unnamed = writeUnnamed(path, bytes, existing, error);
    if (unnamed != Written::notThisWay) return unnamed == Written::whole;
    std::string temporary;
    const int fd = openTemporary(path, temporary);
    if (fd < 0) {
        error = reason(path, errno);
        return false;
    }
    bool done = writeAll(fd, bytes);
    int failure = errno;
    if (close(fd) != 0 && done) {
        done = false;
        failure = errno;
    }
    if (done) {
        done = existing == ExistingFile::replace ? rename(temporary.c_str(), path.c_str()) == 0
                                                 : moveWithoutReplacing(temporary, path);
        failure = errno;
    }
    if (!done) {
        unlink(temporary.c_str());
        error = reason(path, failure);
    }
    return done;
}
