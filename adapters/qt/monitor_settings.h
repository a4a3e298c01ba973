// SPDX-License-Identifier: GPL-3.0-or-later
// What the Monitor remembers from one run to the next, in the station's settings file (the XDG
// config location, organisation and application "kora") under the group "monitor": whether it
// was open, its size and place, the smooth option and whether the sent picture is shown.
// Values that are missing or cannot be read give the defaults.
#pragma once

#include <QByteArray>

struct MonitorSettings {
    bool open = false;
    // QWidget::saveGeometry; empty for none.
    QByteArray geometry;
    bool smooth = false;
    bool showTx = true;
};

MonitorSettings loadMonitorSettings();
void saveMonitorSettings(const MonitorSettings& settings);
