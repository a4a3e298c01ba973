// SPDX-License-Identifier: GPL-3.0-or-later
// Follows a PulseAudio server's sources and sinks: lists them once connected and again after
// every change the server reports (a device added or removed, another default), on its own
// connection's thread. Each list goes to the handler there, which hands it to its own thread.
// Changes that come while a listing is out are taken up by one more listing after it.
// Destroying the watch stops it; the handler is not called afterwards.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "adapters/pulse/device_listing.h"
#include "adapters/pulse/pulse_connection.h"

class PulseDeviceWatch {
  public:
    using Handler = std::function<void(const SoundDeviceList&)>;

    // nullptr with error set when no server answers within timeout.
    static std::unique_ptr<PulseDeviceWatch> start(Handler handler,
                                                   std::chrono::milliseconds timeout,
                                                   std::string& error);
    ~PulseDeviceWatch();
    PulseDeviceWatch(const PulseDeviceWatch&) = delete;
    PulseDeviceWatch& operator=(const PulseDeviceWatch&) = delete;

  private:
    PulseDeviceWatch(std::shared_ptr<PulseConnection> connection, Handler handler);
    static void onChange(pa_context* context, pa_subscription_event_type_t type, uint32_t index,
                         void* data);
    // With the lock held.
    void listAgain();
    void listed(const DeviceListing& listing);

    std::shared_ptr<PulseConnection> connection_;
    Handler handler_;
    DeviceListing listing_;
    bool listingOut_ = false;
    bool changedSince_ = false;
};
