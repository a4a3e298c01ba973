// SPDX-License-Identifier: GPL-3.0-or-later
// What each control of the classic window does, told in its tooltip, and the desktop's keys
// of its menu items: what it sets or starts,
// and for a scroll bar which way each end moves the value (up and left make it smaller). By
// the control's name in the layout table; the captions and the emblem, which do nothing, have
// none.
#pragma once

// The tooltip of the control with this name; nullptr for none.
const char* controlTip(const char* name);
// The key of a menu item that works from every window of the station, as the desktop writes
// it ("Ctrl+Q" for Exit, "F1" for Help); nullptr for none.
const char* menuShortcut(int id);
