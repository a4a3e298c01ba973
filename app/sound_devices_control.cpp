// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/sound_devices_control.h"

#include <algorithm>

#include "app/remembered_choices.h"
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

}  // namespace

SoundDevicesControl::SoundDevicesControl(MainWindow& window, Station& station,
                                         SwitchableSound& sound, SettingsFile& settings,
                                         const SoundDevicesChoice& inUse)
    : window_(window), station_(station), sound_(sound), settings_(settings), inUse_(inUse) {
    if (!inUse_.loopback) watch();
}

SoundDevicesControl::~SoundDevicesControl() {
    watch_.reset();
}

void SoundDevicesControl::watch() {
    if (watch_) return;
    std::string error;
    watch_ = PulseDeviceWatch::start(
        [this](const SoundDeviceList& devices) {
            QMetaObject::invokeMethod(
                &receiver_, [this, devices] { devicesChanged(devices); }, Qt::QueuedConnection);
        },
        kWatchTimeout, error);
}

void SoundDevicesControl::noteDevice(bool present, const std::string& name, const char* what,
                                     bool& missing) {
    if (inUse_.loopback || name.empty() || present != missing) return;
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
    const bool inputBack = inputMissing_ && listed(devices.sources, inUse_.input);
    const bool outputBack = outputMissing_ && listed(devices.sinks, inUse_.output);
    noteDevice(listed(devices.sources, inUse_.input), inUse_.input, "input", inputMissing_);
    noteDevice(listed(devices.sinks, inUse_.output), inUse_.output, "output", outputMissing_);
    // Open what came back now rather than at the next retry.
    AudioStreaming& audio = station_.audio;
    if (inputBack && audio.inputWanted && !audio.inputStream) openInputStream(station_);
    if (outputBack && audio.outputUse != OutputUse::closed && !audio.outputStream) {
        const bool playing = audio.outputUse == OutputUse::playing;
        openOutputStream(station_);
        if (playing) startOutputStream(station_);
    }
    publishView(station_);
}

void SoundDevicesControl::chooseSoundDevices() {
    watch();
    SoundDevicesDialog dialog(inUse_, &window_);
    dialog_ = &dialog;
    if (latest_ && watch_) {
        dialog.showDevices(*latest_);
    } else if (!watch_) {
        dialog.showNoServer(
            "No sound server answers: only the built-in loopback cable can be "
            "chosen");
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    dialog_ = nullptr;
    if (accepted) use(dialog.choice());
}

void SoundDevicesControl::useLoopbackCable() {
    SoundDevicesChoice cable = inUse_;
    cable.loopback = true;
    use(cable);
}

bool SoundDevicesControl::use(const SoundDevicesChoice& choice) {
    SoundChoice sound;
    sound.kind = choice.loopback ? AudioKind::loopback : AudioKind::pulse;
    sound.inputDevice = choice.input;
    sound.outputDevice = choice.output;
    std::string notice;
    std::string error;
    std::unique_ptr<SoundBackend> next = openSoundBackend(sound, notice, error);
    if (!next) {
        reportFailure(station_, "The sound devices stay as they were: " + error);
        publishView(station_);
        return false;
    }
    dropSoundStreams(station_);
    std::unique_ptr<SoundBackend> previous = sound_.replace(std::move(next));
    reopenSoundStreams(station_);
    inUse_ = choice;
    inputMissing_ = outputMissing_ = false;
    rememberSound(settings_, sound.kind, choice.input, choice.output);
    tellOperator(station_, choice.loopback ? std::string("Sound: the built-in loopback cable")
                                           : "Sound: input " + deviceText(choice.input) +
                                                 ", output " + deviceText(choice.output));
    if (!choice.loopback) watch();
    publishView(station_);
    return true;
}
