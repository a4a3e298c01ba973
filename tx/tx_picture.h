// SPDX-License-Identifier: GPL-3.0-or-later
// The picture to transmit: 120 rows of 93 grey levels, row 0 at the top, column 0 at the left.
#pragma once

#include <cstdint>

#include "signal/signal_format.h"

// Each line carries two rows, one column for each of its picture samples.
inline constexpr int kTxRows = 2 * kFrameLines;
inline constexpr int kTxColumns = kPictureSamples;

struct TxPicture {
    int16_t cells[kTxRows][kTxColumns] = {};
};
