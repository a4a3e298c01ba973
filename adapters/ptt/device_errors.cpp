// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/ptt/device_errors.h"

#include <sys/stat.h>

#include <cstring>

std::string systemError(int code) {
    return std::strerror(code);
}

// Unlinking leaves an open file usable with a link count of 0; a failing fstat counts too.
bool deviceRemoved(int fd) {
    struct stat status {};
    return fstat(fd, &status) != 0 || status.st_nlink == 0;
}
