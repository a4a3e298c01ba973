// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

// Makes a uniquely named folder and deletes it with the object; the path fixed here is what the
// other methods build on or list.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kora-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in pattern's own buffer, so the real name exists only after
    // this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // Taking an error code keeps a failed removal from throwing out of the destructor, which would
    // end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::subfolder(const std::string& name) const {
    const std::string made = file(name);
    std::filesystem::create_directories(made);
    return made;
}

std::vector<std::string> TempFolder::entries() const {
    std::vector<std::string> names;
    if (!std::filesystem::exists(path_)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

int countFiles(const std::string& folder, const std::string& extension) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Adds 1 per match; the dot counts, so "a.bmp" matches ".bmp" but not "bmp".
        count += entry.path().extension() == extension;
    }
    return count;
}
