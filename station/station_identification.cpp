// SPDX-License-Identifier: GPL-3.0-or-later

#include "station/station_identification.h"

void setIdentification(Station& station, const Identification& identification) {
    station.identification = identification;
    station.view.identification = identification;
    if (station.ports.txSource) station.ports.txSource->identify(identification);
}
