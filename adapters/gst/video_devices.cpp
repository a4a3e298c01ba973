// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/gst/video_devices.h"

#include "adapters/gst/gst_setup.h"

namespace {

// Finds cameras through a device monitor and makes source elements for them. listCameras takes a
// snapshot in which each entry shares ownership of its monitor device, so entries outlive the
// monitor. findCamera picks from that list and returns a pointer into it, valid only while the
// list is unchanged. makeCameraElement prefers the monitor's device and needs the path only
// without one.
std::string devicePath(GstDevice* device) {
    std::string path;
    GstStructure* properties = gst_device_get_properties(device);
    if (properties) {
        for (const char* key : {"device.path", "api.v4l2.path"}) {
            if (const char* value = gst_structure_get_string(properties, key)) {
                // The string belongs to the structure, so it is copied before the structure is
                // freed.
                path = value;
                break;
            }
        }
        gst_structure_free(properties);
    }
    return path;
}

}  // namespace

std::vector<VideoDevice> listCameras() {
    ensureGstreamer();
    std::vector<VideoDevice> cameras;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    if (gst_device_monitor_start(monitor)) {
        GList* devices = gst_device_monitor_get_devices(monitor);
        for (GList* item = devices; item; item = item->next) {
            GstDevice* device = GST_DEVICE(item->data);
            gchar* name = gst_device_get_display_name(device);
            // The device list comes with a reference to each device, which the shared_ptr takes
            // over; g_list_free below then frees only the list's nodes.
            cameras.push_back({name ? name : "", devicePath(device),
                               std::shared_ptr<GstDevice>(device, gst_object_unref)});
            g_free(name);
        }
        g_list_free(devices);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
    return cameras;
}

const VideoDevice* findCamera(const std::vector<VideoDevice>& cameras, const std::string& wanted) {
    for (const VideoDevice& camera : cameras) {
        // Of several cameras with the same name the first wins; the path tells them apart.
        if (wanted.empty() || camera.name == wanted || camera.path == wanted) {
            return &camera;
        }
    }
    return nullptr;
}

GstElement* makeCameraElement(const VideoDevice& camera) {
    ensureGstreamer();
    if (camera.device) {
        return gst_device_create_element(camera.device.get(), nullptr);
    }
    GstElement* source = gst_element_factory_make("v4l2src", nullptr);
    if (source) {
        g_object_set(source, "device", camera.path.c_str(), nullptr);
    }
    return source;
}
