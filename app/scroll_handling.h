// The scroll bars: a step or thumb position applied to the bar's field (kept within what the
// buffers allow), then the bar's own thumb moved and the read-outs rewritten. Only the bar
// that sent the event moves its thumb; the other frame slider keeps its old position.
#pragma once

#include "app/station.h"
#include "platform/events.h"

// WM_VSCROLL: lParam is the bar's id; all five read-outs are rewritten whatever the bar.
void handleVerticalScroll(Station& station, const Event& event);
// WM_HSCROLL: only the fine frame slider acts; the frame-rate read-out is rewritten.
void handleHorizontalScroll(Station& station, const Event& event);
