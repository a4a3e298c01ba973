// Runs the kora binary with arguments and collects its exit status and output.
#pragma once

#include <string>
#include <vector>

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

CommandResult runKora(const std::vector<std::string>& args);

// A fresh empty folder under the system's temporary folder, removed with its contents at exit.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> entries() const;

  private:
    std::string path_;
};
