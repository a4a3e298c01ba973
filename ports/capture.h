// SPDX-License-Identifier: GPL-3.0-or-later
// The camera preview on the TX screen: opened at every window initialisation, its source
// and format dialogs, and disconnecting it before the window is initialised again.
#pragma once

class CapturePreview {
  public:
    virtual ~CapturePreview() = default;
    virtual void open() = 0;
    virtual void disconnect() = 0;
    virtual void showSourceDialog() = 0;
    virtual void showFormatDialog() = 0;
};
