// SPDX-License-Identifier: GPL-3.0-or-later
// The kind of a station event as a number, for tests that count or compare events by kind.
#pragma once

#include <cstddef>

#include "ports/events.h"

inline const size_t kOpenedKind = Event{SoundOpened{}}.index();
inline const size_t kSamplesKind = Event{InputSamples{}}.index();
inline const size_t kRecordedKind = Event{BufferRecorded{}}.index();
inline const size_t kPlayedKind = Event{BufferPlayed{}}.index();
inline const size_t kLostKind = Event{SoundLost{}}.index();
inline const size_t kStatusKind = Event{StatusText{}}.index();
