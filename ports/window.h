// What the station asks of its window: controls addressed by id, the RX picture painted,
// message boxes, the status line and closing. The Qt window implements it; the headless
// station uses a window without a screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A picture in the 24-bit bottom-up layout: rows of width x 3 bytes (blue, green, red),
// padded to a multiple of 4 bytes, the bottom row first.
struct BottomUpImage {
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    std::vector<uint8_t> bytes;
};

// Where the locked picture's frame was taken from: nowhere yet, the start of the signal, or
// the mark the sender puts at every frame start.
enum class FrameSource { none, start, mark };

// What the receiver lock's indicator shows: searching, or locked with what it measures.
struct LockIndicator {
    bool locked = false;
    double clockOffsetPpm = 0;
    double tuningOffsetHz = 0;
    double snrDb = 0;
    // Frames per second measured from the line period; 0 while searching.
    double frameRate = 0;
    // Locked, but running on through a fade or a drop-out.
    bool holding = false;
    FrameSource framing = FrameSource::none;
};

class WindowPort {
  public:
    virtual ~WindowPort() = default;
    virtual void setControlText(int id, const std::string& text) = 0;
    virtual void setScrollRange(int id, int minimum, int maximum) = 0;
    virtual void setScrollPos(int id, int position) = 0;
    // Checks a check box or an option, holds a mode button down, or marks a menu item.
    virtual void setCheck(int id, bool checked) = 0;
    // Greys a control out (false) or makes it usable again; a window without controls ignores it.
    virtual void setEnabled(int id, bool enabled) {
        (void)id;
        (void)enabled;
    }
    // Paints 120 rows of 288 bytes (96 pixels blue, green, red), bottom row first, at client
    // pixel (391, 30).
    virtual void paintRxPicture(const uint8_t* bottomUpRows) = 0;
    // A whole received frame has been laid out by the lock: the rows as paintRxPicture takes
    // them. The picture is painted as well, buffer by buffer, as it builds up.
    virtual void receivedFrame(const uint8_t* bottomUpRows) { (void)bottomUpRows; }
    // The lock's state changed or its measurements moved: searching or locked, with the
    // clock offset, mistuning and signal-to-noise ratio it measures.
    virtual void showLockStatus(const LockIndicator& indicator) { (void)indicator; }
    // Shows a message box and returns once it is closed; events keep being dispatched.
    virtual void messageBox(const std::string& caption, const std::string& text) = 0;
    virtual void showStatus(const std::string& text) = 0;
    // Asks for a folder, starting at start; nothing when the operator cancels or the window
    // cannot ask.
    virtual std::optional<std::string> chooseFolder(const std::string& caption,
                                                    const std::string& start) {
        (void)caption;
        (void)start;
        return std::nullopt;
    }
    // Closes the window; the station is stopped as it goes.
    virtual void close() = 0;
    // Ends the event loop once the current event is handled.
    virtual void quit() = 0;
};
