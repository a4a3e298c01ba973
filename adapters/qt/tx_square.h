// SPDX-License-Identifier: GPL-3.0-or-later
// The square the transmitter sends, composed as the station window shows it: the client
// area's own pixels around the preview (the two sent rows above it among them), and over the
// preview's place its latest frame drawn as the preview draws it. With no preview open the
// window's own test picture fills that place.
#pragma once

#include "ports/window.h"

class CaptureWindow;
class QWidget;

// The square's place in the client area; the picture sent is its bottom-left 93 x 120.
inline constexpr int kTxSquareX = 40;
inline constexpr int kTxSquareY = 20;
inline constexpr int kTxSquareSize = 128;

// preview may be nullptr. Always gives the whole 128 x 128 square.
void composeTxSquare(QWidget& clientArea, const CaptureWindow* preview, BottomUpImage& square);
// The picture sent from a square: its bottom-left 93 x 120.
BottomUpImage txPictureOfSquare(const BottomUpImage& square);
