// SPDX-License-Identifier: GPL-3.0-or-later
// kora_reader_fuzz [--seconds S | --inputs N] [--seed N] [--hang SECONDS] FOLDER...: every file
// in the folders (the seed recordings and pictures, and inputs that once went wrong) is given to
// each of kora's readers as it is, then mutated copies of them until S seconds have passed or N
// inputs have been read, whichever comes first; a seed and a count give the same inputs on
// every machine. Each
// input is written to a file before it is read, which after a crash holds the input that
// caused it. A reader still busy with one input after --hang seconds (10 unless given) ends the
// run with exit status 3, a reader that gives more sound than an input can hold with status 1;
// the sanitizers end it at their first report. The summary counts the inputs, what each reader
// made of them, the slowest input and the peak memory.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/fuzz/mutation.h"
#include "tests/fuzz/reader_targets.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    double seconds = 5;
    int64_t inputs = INT64_MAX;
    unsigned seed = 1;
    int hangSeconds = 10;
    std::vector<std::string> folders;
};

bool readOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if ((word == "--seconds" || word == "--inputs" || word == "--seed" || word == "--hang") &&
            i + 1 < argc) {
            const std::string value = argv[++i];
            if (word == "--seconds") options.seconds = std::stod(value);
            if (word == "--inputs") options.inputs = std::stoll(value);
            if (word == "--seed") options.seed = static_cast<unsigned>(std::stoul(value));
            if (word == "--hang") options.hangSeconds = std::stoi(value);
        } else if (word.starts_with("--")) {
            return false;
        } else {
            options.folders.push_back(word);
        }
    }
    return !options.folders.empty();
}

std::vector<uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Standard error as it was at the start: the readers keep libraries quiet by sending the
// process's standard error elsewhere while they read.
int reports = STDERR_FILENO;

// Ends the process when one reader has been busy with one input for longer than allowed.
void watch(const ReaderProgress& progress, int hangSeconds, const std::string& inputPath) {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const int reader = progress.reader;
        if (reader < 0) continue;
        const auto busy =
            Clock::now().time_since_epoch() - std::chrono::nanoseconds(progress.startedAt.load());
        if (busy > std::chrono::seconds(hangSeconds)) {
            dprintf(reports,
                    "kora_reader_fuzz: the %s reader is still busy after %d s; "
                    "the input is %s\n",
                    kReaderNames[reader], hangSeconds, inputPath.c_str());
            _exit(3);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: kora_reader_fuzz [--seconds S | --inputs N] [--seed N] [--hang SECONDS] "
            "FOLDER...\n");
        return 2;
    }
    std::vector<fs::path> files;
    for (const std::string& folder : options.folders) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<std::vector<uint8_t>> corpus;
    for (const fs::path& file : files) corpus.push_back(bytesOf(file));
    if (corpus.empty()) {
        std::fprintf(stderr, "kora_reader_fuzz: no inputs in the folders given\n");
        return 2;
    }
    reports = dup(STDERR_FILENO);
    char folderTemplate[] = "/tmp/kora-reader-fuzz-XXXXXX";
    if (!mkdtemp(folderTemplate)) return 2;
    const std::string inputPath = std::string(folderTemplate) + "/input";
    std::printf("inputs are written to %s before each is read\n", inputPath.c_str());
    std::fflush(stdout);

    ReaderTally tally;
    ReaderProgress progress;
    std::thread(watch, std::cref(progress), options.hangSeconds, inputPath).detach();
    std::mt19937 random(options.seed);
    int64_t inputs = 0;
    double slowest = 0;
    std::string slowestInput;
    std::vector<std::string> runaways;
    const auto until = Clock::now() + std::chrono::duration<double>(options.seconds);
    for (size_t next = 0; next < corpus.size() || (Clock::now() < until && inputs < options.inputs);
         ++next) {
        std::vector<uint8_t> input;
        std::string name;
        if (next < corpus.size()) {
            input = corpus[next];
            name = files[next].filename().string();
        } else {
            const size_t seed = random() % corpus.size();
            input = corpus[seed];
            mutate(input, corpus[random() % corpus.size()], random);
            name = "a mutation of " + files[seed].filename().string();
        }
        writeBytes(inputPath, input);
        const auto started = Clock::now();
        for (const std::string& reader : readEverywhere(inputPath, input, tally, progress)) {
            runaways.push_back(name + " (the " + reader + " reader)");
            const std::string kept = inputPath + "-runaway-" + std::to_string(runaways.size());
            writeBytes(kept, input);
            dprintf(reports, "kora_reader_fuzz: more sound than the input holds: %s; kept as %s\n",
                    runaways.back().c_str(), kept.c_str());
        }
        const double took = std::chrono::duration<double>(Clock::now() - started).count();
        if (took > slowest) {
            slowest = took;
            slowestInput = name;
        }
        ++inputs;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld inputs (%zu as given, the rest mutated), seed %u\n",
                static_cast<long long>(inputs), corpus.size(), options.seed);
    static const char* const kReadings[] = {"refused", "read whole", "damaged", "runaway",
                                            "skipped"};
    for (size_t reader = 0; reader < kReaderNames.size(); ++reader) {
        std::printf("  %-22s", kReaderNames[reader]);
        for (size_t kind = 0; kind < std::size(kReadings); ++kind) {
            std::printf(" %s %lld", kReadings[kind],
                        static_cast<long long>(tally.outcomes[reader][kind]));
        }
        std::printf("\n");
    }
    std::printf("slowest input %.3f s (%s); peak memory %.1f MB\n", slowest, slowestInput.c_str(),
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    fs::remove(inputPath);
    if (runaways.empty()) fs::remove(folderTemplate);
    return runaways.empty() ? 0 : 1;
}
