// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/gst/gst_setup.h"

#include <gst/gst.h>

#include <mutex>

// Makes concurrent callers wait until the one gst_init call has finished.
void ensureGstreamer() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}
