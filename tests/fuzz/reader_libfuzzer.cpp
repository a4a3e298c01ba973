// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer's entry to the same readers: each input it makes is written to a file and read as
// kora_reader_fuzz reads it. More sound than an input can hold aborts, so that libFuzzer keeps
// the input; its -timeout finds readers that do not come back.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fuzz/mutation.h"
#include "tests/fuzz/reader_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInputBytes) return -1;
    static const std::string path = "/tmp/kora-reader-libfuzzer-" + std::to_string(getpid());
    const std::vector<uint8_t> bytes(data, data + size);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    ReaderTally tally;
    ReaderProgress progress;
    if (!readEverywhere(path, bytes, tally, progress).empty()) std::abort();
    return 0;
}
