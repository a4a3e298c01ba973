// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into kora by the tests: stands in for a serial port's modem lines, which a
// pseudo-terminal lacks. The modem-line ioctls (TIOCMGET, TIOCMBIS, TIOCMBIC) work on a line
// state of its own, and every change is logged to the file named by KORA_MODEM_LOG as
// "BIS RTS", "BIC DTR", ... one a line. While the file KORA_MODEM_LOG.unplugged exists they fail
// with EIO, as they do on a USB serial adapter that has been pulled out. Every other ioctl goes
// to the C library.
#include <dlfcn.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

int modemLines = TIOCM_RTS | TIOCM_DTR;

std::string lineNames(int bits) {
    std::string names;
    if (bits & TIOCM_RTS) names += " RTS";
    if (bits & TIOCM_DTR) names += " DTR";
    return names;
}

void logChange(const char* what, int bits) {
    const char* path = std::getenv("KORA_MODEM_LOG");
    if (!path) return;
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "%s%s\n", what, lineNames(bits).c_str());
        std::fclose(log);
    }
}

bool unplugged() {
    const char* path = std::getenv("KORA_MODEM_LOG");
    return path && access((std::string(path) + ".unplugged").c_str(), F_OK) == 0;
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (request == TIOCMGET || request == TIOCMBIS || request == TIOCMBIC) {
        if (unplugged()) {
            errno = EIO;
            return -1;
        }
        int* bits = static_cast<int*>(argument);
        if (request == TIOCMGET) {
            *bits = modemLines;
        } else if (request == TIOCMBIS) {
            modemLines |= *bits;
            logChange("BIS", *bits);
        } else {
            modemLines &= ~*bits;
            logChange("BIC", *bits);
        }
        return 0;
    }
    using Ioctl = int (*)(int, unsigned long, ...);
    static Ioctl next = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    return next(fd, request, argument);
}
