// SPDX-License-Identifier: GPL-3.0-or-later
// The user's settings file, kept through Qt's settings (organisation and application "kora",
// in the XDG config folder: $XDG_CONFIG_HOME/kora/kora.conf). Values are texts under keys like
// "station/rate". A file that cannot be read as settings is moved aside to kora.conf.damaged,
// so that nothing in it is lost, and a fresh one is begun; notice() then says so.
#pragma once

#include <memory>
#include <optional>
#include <string>

class QSettings;

class SettingsFile {
  public:
    SettingsFile();
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    std::string path() const;
    // Empty, or what happened to a damaged file.
    const std::string& notice() const { return notice_; }

    std::optional<std::string> text(const std::string& key) const;
    void setText(const std::string& key, const std::string& value);
    // Writes what was set to the file now.
    void sync();

  private:
    std::unique_ptr<QSettings> settings_;
    std::string notice_;
};
