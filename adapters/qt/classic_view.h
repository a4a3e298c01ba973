// SPDX-License-Identifier: GPL-3.0-or-later
// The station's view on the classic window's controls: the mode buttons held down and the rate
// item checked, the lock's switches and greyed controls, the low-pass option, the indicator and
// the five read-outs, each setting's bar and the capture format item. What is the same as in
// the view shown before is left alone.
#pragma once

#include <string>

#include "ports/station_view.h"

// The window's controls by id.
class WindowControls {
  public:
    virtual ~WindowControls() = default;
    virtual void setControlText(int id, const std::string& text) = 0;
    virtual void setScrollRange(int id, int minimum, int maximum) = 0;
    virtual void setScrollPos(int id, int position) = 0;
    // Checks a check box or an option, holds a mode button down, or marks a menu item.
    virtual void setCheck(int id, bool checked) = 0;
    // Greys a control out (false) or makes it usable again.
    virtual void setEnabled(int id, bool enabled) = 0;
    // Shows a control that is there only while it applies, or hides it.
    virtual void setShown(int id, bool shown) = 0;
};

void showClassicView(WindowControls& window, const StationView& view, const StationView* before);
