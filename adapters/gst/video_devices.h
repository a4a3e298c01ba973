// SPDX-License-Identifier: GPL-3.0-or-later
// The cameras GStreamer's device monitor finds (class Video/Source: V4L2, and libcamera where
// its plugin is installed), and the source element of one.
#pragma once

#include <gst/gst.h>

#include <memory>
#include <string>
#include <vector>

struct VideoDevice {
    std::string name;
    // The V4L2 device file, e.g. "/dev/video0"; empty for devices of other kinds.
    std::string path;
    // The monitor's device; null for a device known only by its path.
    std::shared_ptr<GstDevice> device;
};

std::vector<VideoDevice> listCameras();

// The camera whose name or path is wanted, or the first one when wanted is empty; nullptr
// when there is none.
const VideoDevice* findCamera(const std::vector<VideoDevice>& cameras, const std::string& wanted);

// A new, floating source element for the camera (from its monitor device, else v4l2src on its
// path); nullptr when it cannot be made.
GstElement* makeCameraElement(const VideoDevice& camera);
