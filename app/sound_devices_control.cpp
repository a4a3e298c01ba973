// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/sound_devices_control.h"

#include <algorithm>

#include "app/remembered_choices.h"
#include "headless/sound_backends.h"
#include "headless/sound_choice.h"
#include "station/sound_device_change.h"
#include "station/status_messages.h"
#include "station/view_publishing.h"

namespace {

constexpr std::chrono::milliseconds kWatchTimeout{1000};

bool listed(const std::vector<SoundDevice>& devices, const std::string& name) {
    return std::ranges::any_of(devices,
                               [&name](const SoundDevice& device) { return device.name == name; });
}

std::string deviceText(const std::string& name) {
    return name.empty() ? "the server's default" : name;
}

// A name that is not in the backend list counts as one that lists no devices, so it never starts
// the watch here or causes a device message.
bool listsDevices(const std::string& backend) {
    const SoundBackendEntry* entry = soundBackendNamed(backend);
    return entry && entry->listsDevices;
}

std::vector<SoundBackendOption> backendOptions() {
    std::vector<SoundBackendOption> options;
    for (const SoundBackendEntry& entry : soundBackends()) {
        options.push_back({entry.name, entry.label, entry.listsDevices});
    }
    return options;
}

// "the built-in loopback cable": the backends to choose without a sound server.
std::string serverlessBackends() {
    std::string text;
    for (const SoundBackendEntry& entry : soundBackends()) {
        if (entry.listsDevices) continue;
        if (!text.empty()) text += " or ";
        text += entry.description;
    }
    return text;
}

}  // namespace

SoundDevicesControl::SoundDevicesControl(MainWindow& window, Station& station,
                                         SwitchableSound& sound, SettingsFile& settings)
    : window_(window), station_(station), sound_(sound), settings_(settings) {
    // inUse() reads the station's view, so the devices must be noted there before this object is
    // built. With a backend that lists no devices, the watch waits until the dialog is opened or
    // such a backend is taken.
    if (listsDevices(inUse().backend)) watch();
}

SoundDevicesControl::~SoundDevicesControl() {
    // Stopped while the other members are still whole, because its callback uses receiver_ and
    // this.
    watch_.reset();
}

void SoundDevicesControl::watch() {
    // Makes repeated calls harmless: a running watch is kept, and one that failed to start is
    // tried again at the next call.
    if (watch_) return;
    std::string error;
    watch_ = PulseDeviceWatch::start(
        [this](const SoundDeviceList& devices) {
            // The list is captured by value, since the queued call runs after the callback has
            // returned.
            QMetaObject::invokeMethod(
                &receiver_, [this, devices] { devicesChanged(devices); }, Qt::QueuedConnection);
        },
        kWatchTimeout, error);
}

void SoundDevicesControl::noteDevice(bool present, const std::string& name, const char* what,
                                     bool& missing) {
    // Speaks only when the state changes. A device that is there and not marked missing returns
    // here, as does one that is gone and already marked, so repeated lists don't repeat the
    // message. An empty name means the server's default, which has no entry of its own to look
    // for.
    if (!listsDevices(inUse().backend) || name.empty() || present != missing) return;
    missing = !present;
    postMessage(
        station_,
        std::string("The sound ") + what + " " + name +
            (missing ? " has gone; it is used again when it comes back" : " is there again"),
        missing ? MessageKind::failure : MessageKind::notice);
}

void SoundDevicesControl::devicesChanged(const SoundDeviceList& devices) {
    latest_ = devices;
    if (dialog_) dialog_->showDevices(devices);
    // Worked out before noteDevice(), which clears the missing flags. Afterwards a returned device
    // would look as if it had never gone, and its stream would not be reopened.
    const bool inputBack = inputMissing_ && listed(devices.sources, inUse().input);
    const bool outputBack = outputMissing_ && listed(devices.sinks, inUse().output);
    noteDevice(listed(devices.sources, inUse().input), inUse().input, "input", inputMissing_);
    noteDevice(listed(devices.sinks, inUse().output), inUse().output, "output", outputMissing_);
    if (inputBack || outputBack) reopenMissingStreams(station_);
    publishView(station_);
}

std::optional<SoundDevices> SoundDevicesControl::chooseSoundDevices() {
    watch();
    SoundDevicesDialog dialog(backendOptions(), inUse(), &window_);
    // Set before exec(), whose event loop still delivers queued lists: devicesChanged() can then
    // update the open dialog.
    dialog_ = &dialog;
    // When the watch runs but no list has come yet, neither branch applies, and the first list
    // reaches the dialog through devicesChanged().
    if (latest_ && watch_) {
        dialog.showDevices(*latest_);
    } else if (!watch_) {
        dialog.showNoServer("No sound server answers: only " + serverlessBackends() +
                            " can be chosen");
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Cleared whatever the outcome, since the dialog is a local object.
    dialog_ = nullptr;
    if (!accepted) return std::nullopt;
    return dialog.choice();
}

// Opens the new backend without touching the one in use, so a failure leaves the current sound as
// it was. The switch itself happens in replace().
std::unique_ptr<SoundBackend> SoundDevicesControl::open(const SoundDevices& devices,
                                                        std::string& error) {
    const SoundBackendEntry* entry = soundBackendNamed(devices.backend);
    if (!entry) {
        error = "there is no sound backend " + devices.backend;
        return nullptr;
    }
    SoundChoice sound;
    sound.kind = entry->kind;
    sound.inputDevice = devices.input;
    sound.outputDevice = devices.output;
    std::string notice;
    std::unique_ptr<SoundBackend> next = openSoundBackend(sound, notice, error);
    // Recorded only on success, because replace() saves these devices to the settings.
    if (next) opened_ = devices;
    return next;
}

// Expects the backend that open() returned last, since opened_ supplies the names remembered. The
// former backend goes back to the caller, who decides when it is destroyed.
std::unique_ptr<SoundBackend> SoundDevicesControl::replace(std::unique_ptr<SoundBackend> backend) {
    std::unique_ptr<SoundBackend> previous = sound_.replace(std::move(backend));
    // The flags described the former devices. Left set, they would make the next list report a new
    // device as being back.
    inputMissing_ = outputMissing_ = false;
    const SoundBackendEntry* entry = soundBackendNamed(opened_.backend);
    if (entry) rememberSound(settings_, entry->kind, opened_.input, opened_.output);
    if (listsDevices(opened_.backend)) watch();
    return previous;
}

std::string SoundDevicesControl::describe(const SoundDevices& devices) const {
    const SoundBackendEntry* entry = soundBackendNamed(devices.backend);
    // A backend without a device list is described by its own text, as device names would mean
    // nothing for it.
    if (entry && !entry->listsDevices) return entry->description;
    return "input " + deviceText(devices.input) + ", output " + deviceText(devices.output);
}
