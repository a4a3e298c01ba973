// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh empty folder under the system's temporary folder, removed with all it holds when
// the object goes. A folder that cannot be made throws, so that no test writes elsewhere.
#pragma once

#include <string>
#include <vector>

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // A new empty folder of that name inside this one; its path.
    std::string subfolder(const std::string& name) const;
    // The names of what it holds, sorted; none when the folder has gone.
    std::vector<std::string> entries() const;

  private:
    std::string path_;
};

// How many files directly in folder have the extension (".bmp").
int countFiles(const std::string& folder, const std::string& extension);
