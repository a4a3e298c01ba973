// SPDX-License-Identifier: GPL-3.0-or-later
// The program's exit statuses, which the headless station and the commands return.
#pragma once

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitSoundLost = 3;
