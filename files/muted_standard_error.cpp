// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/muted_standard_error.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

// Collects what is written to standard error in a memory file while a Muting exists. The sink
// holds that file and a duplicate of the real descriptor; Muting points standard error at the
// first, and its destructor restores the second. A position from written() can later be given to
// textFrom().
StandardErrorSink::StandardErrorSink() {
    kept_ = memfd_create("kora-library-output", MFD_CLOEXEC);
    if (kept_ >= 0) saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
}

StandardErrorSink::~StandardErrorSink() {
    if (saved_ >= 0) close(saved_);
    if (kept_ >= 0) close(kept_);
}

StandardErrorSink::Muting::Muting(const StandardErrorSink& sink) : sink_(sink) {
    std::fflush(stderr);
    // saved_ is set only when the memory file exists, so one test covers both.
    if (sink_.saved_ >= 0) dup2(sink_.kept_, STDERR_FILENO);
}

StandardErrorSink::Muting::~Muting() {
    std::fflush(stderr);
    if (sink_.saved_ >= 0) dup2(sink_.saved_, STDERR_FILENO);
}

int64_t StandardErrorSink::written() const {
    std::fflush(stderr);
    struct stat file {};
    return kept_ >= 0 && fstat(kept_, &file) == 0 ? file.st_size : 0;
}

std::string StandardErrorSink::textFrom(int64_t from) const {
    std::fflush(stderr);
    std::string text;
    char piece[512];
    for (off_t at = from;;) {
        // pread() leaves the file offset alone, which the muted standard error shares and writes
        // at.
        const ssize_t got = kept_ >= 0 ? pread(kept_, piece, sizeof piece, at) : 0;
        if (got <= 0) break;
        text.append(piece, static_cast<size_t>(got));
        at += got;
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // "a\nb\n" comes out as "a; b".
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "; ");
    return text;
}
