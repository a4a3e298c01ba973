#include "files/muted_standard_error.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

MutedStandardError::MutedStandardError() {
    std::fflush(stderr);
    kept_ = memfd_create("kora-library-output", MFD_CLOEXEC);
    if (kept_ < 0) return;
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0) dup2(kept_, STDERR_FILENO);
}

MutedStandardError::~MutedStandardError() {
    std::fflush(stderr);
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    if (kept_ >= 0) close(kept_);
}

std::string MutedStandardError::text() const {
    std::fflush(stderr);
    std::string text;
    char piece[512];
    for (off_t at = 0;;) {
        const ssize_t got = kept_ >= 0 ? pread(kept_, piece, sizeof piece, at) : 0;
        if (got <= 0) break;
        text.append(piece, static_cast<size_t>(got));
        at += got;
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "; ");
    return text;
}
