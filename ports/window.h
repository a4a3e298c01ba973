// SPDX-License-Identifier: GPL-3.0-or-later
// What the station asks of its window: its view shown (the status line's messages with it), the
// RX picture painted, message boxes and closing. The Qt window implements it; the headless station
// uses a window without a screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ports/station_view.h"

// A picture in the 24-bit bottom-up layout: rows of width x 3 bytes (blue, green, red),
// padded to a multiple of 4 bytes, the bottom row first.
struct BottomUpImage {
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    std::vector<uint8_t> bytes;
};

// The RX screen's picture: 120 rows of 96 pixels (blue, green, red; 288 bytes a row), the
// bottom row first, as the receiver lays it out.
inline constexpr size_t kRxScreenBytes = 120 * 288;
using RxScreenRows = std::span<const uint8_t, kRxScreenBytes>;

// One section of the help: its title and its text, paragraphs apart by an empty line; a line
// indented by two spaces is a term, the two or more spaces after it starting its description.
struct HelpSection {
    std::string title;
    std::string text;
};

class WindowPort {
  public:
    virtual ~WindowPort() = default;
    // The station's view changed: everything it shows, in one value.
    virtual void showView(const StationView& view) = 0;
    // Paints the picture on the RX screen.
    virtual void paintRxPicture(RxScreenRows rows) = 0;
    // A whole received frame has been laid out by the lock. The picture is painted as well,
    // buffer by buffer, as it builds up.
    virtual void receivedFrame(RxScreenRows rows) { (void)rows; }
    // Shows a message box and returns once it is closed; events keep being dispatched.
    virtual void messageBox(const std::string& caption, const std::string& text) = 0;
    // The help, in sections; a window without a help window of its own shows a message box.
    virtual void showHelp(const std::string& caption, const std::vector<HelpSection>& sections) {
        std::string text;
        for (const HelpSection& section : sections) text += section.title + "\n\n" + section.text;
        messageBox(caption, text);
    }
    // The About box: the program, its version, its licence and the libraries it uses.
    virtual void showAbout(const std::string& caption, const std::string& text) {
        messageBox(caption, text);
    }
    // Asks for a folder, starting at start; nothing when the operator cancels or the window
    // cannot ask.
    virtual std::optional<std::string> chooseFolder(const std::string& caption,
                                                    const std::string& start) {
        (void)caption;
        (void)start;
        return std::nullopt;
    }
    // Asks for a file to read (filter: "Sound files (*.wav *.flac)"), or for the name of one to
    // write, starting at suggested; nothing when the operator cancels or the window cannot ask.
    virtual std::optional<std::string> chooseFileToOpen(const std::string& caption,
                                                        const std::string& start,
                                                        const std::string& filter) {
        (void)caption;
        (void)start;
        (void)filter;
        return std::nullopt;
    }
    virtual std::optional<std::string> chooseFileToSave(const std::string& caption,
                                                        const std::string& suggested,
                                                        const std::string& filter) {
        (void)caption;
        (void)suggested;
        (void)filter;
        return std::nullopt;
    }
    // Asks for the station's identification, starting from current; nothing when the operator
    // cancels or the window cannot ask.
    virtual std::optional<Identification> chooseIdentification(const Identification& current) {
        (void)current;
        return std::nullopt;
    }
    // Asks what to send, starting from current; nothing as above.
    virtual std::optional<TransmitPlan> chooseTransmitPlan(const TransmitPlan& current) {
        (void)current;
        return std::nullopt;
    }
    // Closes the window; the station is stopped as it goes.
    virtual void close() = 0;
    // Ends the event loop once the current event is handled.
    virtual void quit() = 0;
};
