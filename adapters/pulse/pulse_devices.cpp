#include "adapters/pulse/pulse_devices.h"

#include "adapters/pulse/pulse_connection.h"

namespace {

struct Listing {
    SoundDeviceList* devices = nullptr;
    std::string defaultSource;
    std::string defaultSink;
    int pending = 0;
};

void onServer(pa_context*, const pa_server_info* info, void* data) {
    auto* listing = static_cast<Listing*>(data);
    if (info) {
        listing->defaultSource = info->default_source_name ? info->default_source_name : "";
        listing->defaultSink = info->default_sink_name ? info->default_sink_name : "";
    }
    --listing->pending;
}

void onSource(pa_context*, const pa_source_info* info, int last, void* data) {
    auto* listing = static_cast<Listing*>(data);
    if (last) {
        --listing->pending;
        return;
    }
    if (!info) return;
    listing->devices->sources.push_back({info->name, info->description ? info->description : "",
                                         false, info->monitor_of_sink != PA_INVALID_INDEX});
}

void onSink(pa_context*, const pa_sink_info* info, int last, void* data) {
    auto* listing = static_cast<Listing*>(data);
    if (last) {
        --listing->pending;
        return;
    }
    if (!info) return;
    listing->devices->sinks.push_back(
        {info->name, info->description ? info->description : "", false, false});
}

void markDefault(std::vector<SoundDevice>& devices, const std::string& name) {
    for (SoundDevice& device : devices) device.isDefault = device.name == name;
}

}  // namespace

bool listPulseDevices(SoundDeviceList& devices, std::chrono::milliseconds timeout,
                      std::string& error) {
    auto connection = PulseConnection::connect("kora devices", timeout, error);
    if (!connection) return false;
    Listing listing;
    listing.devices = &devices;
    PulseConnection::Lock lock(*connection);
    pa_context* context = connection->context();
    pa_operation* operations[] = {
        pa_context_get_server_info(context, onServer, &listing),
        pa_context_get_source_info_list(context, onSource, &listing),
        pa_context_get_sink_info_list(context, onSink, &listing),
    };
    for (pa_operation* operation : operations) {
        if (operation) {
            ++listing.pending;
            pa_operation_unref(operation);
        }
    }
    bool done =
        connection->waitFor([&] { return listing.pending == 0 || !connection->ready(); }, timeout);
    if (!done || listing.pending != 0) {
        // Disconnecting cancels the operations still out, so none calls back into listing.
        pa_context_disconnect(context);
        error =
            "The sound server at " + PulseConnection::serverName() + " did not list its devices";
        return false;
    }
    markDefault(devices.sources, listing.defaultSource);
    markDefault(devices.sinks, listing.defaultSink);
    return true;
}
