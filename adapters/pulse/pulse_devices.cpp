// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/pulse/pulse_devices.h"

#include "adapters/pulse/device_listing.h"
#include "adapters/pulse/pulse_connection.h"

namespace {

// Collects a server's sources and sinks from three queries that answer separately. Each callback
// adds to the shared DeviceListing, and queryBack counts the answers down; the last one marks the
// defaults and runs done. listPulseDevices wraps this in a short-lived connection and waits for
// the count to reach zero.
void markDefault(std::vector<SoundDevice>& devices, const std::string& name) {
    for (SoundDevice& device : devices) device.isDefault = device.name == name;
}

// Defaults are marked only at the end, as the server's answer naming them may come before or after
// the devices.
void queryBack(DeviceListing& listing) {
    if (--listing.pending > 0) return;
    markDefault(listing.devices.sources, listing.defaultSource);
    markDefault(listing.devices.sinks, listing.defaultSink);
    if (listing.done) listing.done(listing);
}

void onServer(pa_context*, const pa_server_info* info, void* data) {
    auto* listing = static_cast<DeviceListing*>(data);
    if (info) {
        listing->defaultSource = info->default_source_name ? info->default_source_name : "";
        listing->defaultSink = info->default_sink_name ? info->default_sink_name : "";
    }
    // Counted even without info, or a failed query would leave the listing unfinished.
    queryBack(*listing);
}

void onSource(pa_context*, const pa_source_info* info, int last, void* data) {
    auto* listing = static_cast<DeviceListing*>(data);
    // Nonzero both at the end of the list and on an error, so either way the query counts as back
    // once.
    if (last) {
        queryBack(*listing);
        return;
    }
    if (!info) return;
    listing->devices.sources.push_back({info->name, info->description ? info->description : "",
                                        false, info->monitor_of_sink != PA_INVALID_INDEX});
}

void onSink(pa_context*, const pa_sink_info* info, int last, void* data) {
    auto* listing = static_cast<DeviceListing*>(data);
    if (last) {
        queryBack(*listing);
        return;
    }
    if (!info) return;
    listing->devices.sinks.push_back(
        {info->name, info->description ? info->description : "", false, false});
}

}  // namespace

void requestDeviceListing(pa_context* context, DeviceListing& listing) {
    listing.devices = {};
    // Counted before any is sent: none can come back before the lock is given up.
    listing.pending = 3;
    pa_operation* operations[] = {
        pa_context_get_server_info(context, onServer, &listing),
        pa_context_get_source_info_list(context, onSource, &listing),
        pa_context_get_sink_info_list(context, onSink, &listing),
    };
    // A query that could not be sent gets no callback and is counted off here: if one of three
    // fails, pending drops to 2 and the other two answers finish the listing.
    for (pa_operation* operation : operations) {
        if (operation) {
            pa_operation_unref(operation);
        } else {
            --listing.pending;
        }
    }
    // Nothing could be asked: the listing is done, empty.
    if (listing.pending == 0 && listing.done) listing.done(listing);
}

bool listPulseDevices(SoundDeviceList& devices, std::chrono::milliseconds timeout,
                      std::string& error) {
    auto connection = PulseConnection::connect("kora devices", timeout, error);
    if (!connection) return false;
    // Destroyed before connection, so queries still out must be cancelled before returning.
    DeviceListing listing;
    PulseConnection::Lock lock(*connection);
    pa_context* context = connection->context();
    requestDeviceListing(context, listing);
    bool done =
        connection->waitFor([&] { return listing.pending == 0 || !connection->ready(); }, timeout);
    // The wait also ends when the connection is lost, with pending still above zero, so done alone
    // does not mean a full list.
    if (!done || listing.pending != 0) {
        // Disconnecting cancels the operations still out, so none calls back into listing.
        pa_context_disconnect(context);
        error =
            "The sound server at " + PulseConnection::serverName() + " did not list its devices";
        return false;
    }
    devices = listing.devices;
    return true;
}
