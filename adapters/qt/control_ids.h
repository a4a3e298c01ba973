// SPDX-License-Identifier: GPL-3.0-or-later
// Ids of the window's controls and menu commands. Controls are addressed by id; kUnnamedId is
// shared by every control never addressed by id.
#pragma once

#include "adapters/qt/window_description.h"

inline constexpr int kTitleLabelId = 10001;
inline constexpr int kCapturePictureButtonId = 103;
inline constexpr int kFrameFineSliderId = 1110;
inline constexpr int kFrameLineSliderId = 1010;
inline constexpr int kSlantSliderId = 200;
inline constexpr int kBrightnessSliderId = 1020;
inline constexpr int kContrastSliderId = 1030;
inline constexpr int kNcoSliderId = 1060;
inline constexpr int kTransmitButtonId = 313;
inline constexpr int kReceiveButtonId = 314;
inline constexpr int kTxRxButtonId = 413;
inline constexpr int kFrameRateReadoutId = 102;
inline constexpr int kBrightnessReadoutId = 1021;
inline constexpr int kContrastReadoutId = 1031;
inline constexpr int kSlantReadoutId = 1051;
inline constexpr int kNcoReadoutId = 1061;
inline constexpr int kLowPass800OptionId = 300;
inline constexpr int kLowPass1200OptionId = 301;
inline constexpr int kLowPass1500OptionId = 302;
inline constexpr int kLowPassAutoOptionId = 303;
inline constexpr int kVideoSourceButtonId = 100;
inline constexpr int kVideoFormatButtonId = 115;
inline constexpr int kAdjustOutputButtonId = 113;
inline constexpr int kLockCheckId = 500;
inline constexpr int kLockIndicatorId = 501;
inline constexpr int kRollUpButtonId = 502;
inline constexpr int kRollDownButtonId = 503;
inline constexpr int kAverageCheckId = 504;
// Shown while the sound cannot be opened: moves the station to the built-in loopback cable.
inline constexpr int kUseCableButtonId = 505;

inline constexpr int kExitCommandId = 402;
inline constexpr int kAdjustInputCommandId = 411;
inline constexpr int kRate8000CommandId = 403;
inline constexpr int kRate11025CommandId = 404;
inline constexpr int kHelpCommandId = 409;
inline constexpr int kAboutCommandId = 410;
inline constexpr int kCaptureFolderCommandId = 420;
inline constexpr int kCapturePngCommandId = 421;
// Opens the Sound devices dialog, which the window's front end provides.
inline constexpr int kSoundDevicesCommandId = 422;
// Opens the Radio dialog, which the window's front end provides.
inline constexpr int kRadioCommandId = 423;
// Auto-save on or off, and its interval asked for in a small dialog.
inline constexpr int kAutoSaveCommandId = 430;
inline constexpr int kAutoSaveIntervalCommandId = 431;
// Recordings: one received in place of the input, and the input recorded.
inline constexpr int kOpenRecordingCommandId = 440;
inline constexpr int kCloseRecordingCommandId = 441;
inline constexpr int kRealTimePlaybackCommandId = 442;
inline constexpr int kRecordInputCommandId = 443;
// Open the Transmit picture and the Station identification dialogs.
inline constexpr int kTransmitPlanCommandId = 450;
inline constexpr int kIdentificationCommandId = 451;
