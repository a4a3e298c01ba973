// SPDX-License-Identifier: GPL-3.0-or-later
// Grey conversion of 24-bit bottom-up rows into TxPicture: cell (r, c) is pixel c of stored
// row 119 - r, grey = (R * 0.299f + G * 0.587f) + B * 0.114f, exact, rounded half to even.
// Pure: no I/O.
#pragma once

#include <cstdint>

#include "tx/tx_picture.h"

uint8_t greyOf(uint8_t red, uint8_t green, uint8_t blue);

// rows: at least 120 stored rows of rowBytes bytes (blue, green, red per pixel), each at
// least 93 pixels wide; stored row 0 is the bottom row.
void convertToTxPicture(const uint8_t* rows, int rowBytes, TxPicture& picture);
