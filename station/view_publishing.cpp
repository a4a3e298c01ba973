// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/view_publishing.h"

#include "station/radio_setting.h"

// Refreshes the radio state first, so a change in it alone is enough to send the view.
void publishView(Station& station) {
    showRadioState(station);
    if (!station.started || !station.ports.window || station.published == station.view) return;
    station.published = station.view;
    station.ports.window->showView(station.view);
}
