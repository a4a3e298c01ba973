// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/pulse/pulse_device_watch.h"

// Subscribes to device changes on a connection of its own and passes a fresh list to the handler
// after them. onChange either starts a listing or, with one still out, marks that another is due;
// listed delivers the result and starts that one. This keeps a single listing in use at a time,
// which the shared listing_ requires.
std::unique_ptr<PulseDeviceWatch> PulseDeviceWatch::start(Handler handler,
                                                          std::chrono::milliseconds timeout,
                                                          std::string& error) {
    auto connection = PulseConnection::connect("kora device watch", timeout, error);
    if (!connection) return nullptr;
    std::unique_ptr<PulseDeviceWatch> watch(new PulseDeviceWatch(connection, std::move(handler)));
    // Held to the end, so no event or answer reaches the watch while it is being set up.
    PulseConnection::Lock lock(*connection);
    pa_context* context = connection->context();
    pa_context_set_subscribe_callback(context, &PulseDeviceWatch::onChange, watch.get());
    const auto mask = static_cast<pa_subscription_mask_t>(
        PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
    // Subscribing goes out before the first listing, so a change made while that is under way is
    // still noticed.
    if (pa_operation* subscribing = pa_context_subscribe(context, mask, nullptr, nullptr)) {
        pa_operation_unref(subscribing);
    }
    watch->listAgain();
    return watch;
}

PulseDeviceWatch::PulseDeviceWatch(std::shared_ptr<PulseConnection> connection, Handler handler)
    : connection_(std::move(connection)), handler_(std::move(handler)) {
    listing_.done = [this](DeviceListing& listing) { listed(listing); };
}

PulseDeviceWatch::~PulseDeviceWatch() {
    // Disconnecting cancels the queries still out: nothing calls back into this watch.
    PulseConnection::Lock lock(*connection_);
    pa_context_set_subscribe_callback(connection_->context(), nullptr, nullptr);
    pa_context_disconnect(connection_->context());
}

void PulseDeviceWatch::onChange(pa_context*, pa_subscription_event_type_t type, uint32_t,
                                void* data) {
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    // A device's volume or state changing leaves the list as it is.
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    if (kind == PA_SUBSCRIPTION_EVENT_CHANGE && facility != PA_SUBSCRIPTION_EVENT_SERVER) return;
    auto* watch = static_cast<PulseDeviceWatch*>(data);
    if (watch->listingOut_) {
        // Three changes during one listing lead to a single further listing.
        watch->changedSince_ = true;
        return;
    }
    watch->listAgain();
}

void PulseDeviceWatch::listAgain() {
    listingOut_ = true;
    changedSince_ = false;
    requestDeviceListing(connection_->context(), listing_);
}

void PulseDeviceWatch::listed(const DeviceListing& listing) {
    listingOut_ = false;
    // The handler comes first: listAgain empties the list it is given, so a handler that needs it
    // later must copy it.
    handler_(listing.devices);
    if (changedSince_) listAgain();
}
