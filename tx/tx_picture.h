// The picture to transmit: 120 rows of 93 grey levels, row 0 at the top, column 0 at the left.
#pragma once

#include <cstdint>

inline constexpr int kTxRows = 120;
inline constexpr int kTxColumns = 93;

struct TxPicture {
    int16_t cells[kTxRows][kTxColumns] = {};
};
