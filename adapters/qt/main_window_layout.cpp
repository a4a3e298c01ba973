// SPDX-License-Identifier: GPL-3.0-or-later

#include "adapters/qt/main_window_layout.h"

#include <cstdlib>

#include "adapters/qt/control_ids.h"
#include "adapters/qt/control_tips.h"
#include "adapters/qt/window_commands.h"

namespace {

using enum ControlKind;
using enum Paint;

// Holds the station window as constant tables, one of controls and one of menus, and packs them
// with sizes, fonts and lookups into a single description. The tables are private to this source:
// the window layer gets them as spans through stationWindowDescription, and findControl picks out
// one row by its id. Nothing here changes at run time, so the calls need no order and the spans
// and pointers handed out stay valid while the program runs. The id ties a row to the rest of the
// program, since both its command and later updates are looked up by it.
constexpr uint32_t kScreenFrame = kGreyFrame | kSunken | kClientEdge;
// Rows with this style start with empty text, which setControlText fills by id, so each needs an
// id of its own rather than kUnnamedId.
constexpr uint32_t kReadout = kCentreImage | kSunken;
// The two check boxes take this style as well as the push buttons.
constexpr uint32_t kButton = kTabStop;

// A row gives object name, kind, id, text, rectangle as x, y, width and height in dialog units,
// style flags and palette entry. Neighbours are fitted by hand, so moving one means moving the
// others: the RX frame ends at 258 + 69 = 327 across and 16 + 79 = 95 down, just where
// frameLineSlider and frameFineSlider begin. The pictures drawn inside the two frames have their
// own areas in client pixels, kTxPreviewArea and kRxPictureArea, which do not follow a moved
// frame. Inserting or reordering rows also changes the tab and stacking order.
constexpr ControlSpec kControls[] = {
    {"titleLabel",
     label,
     kTitleLabelId,
     "60 LINE TELEVISOR\r\n\r\n",
     {107, 10, 140, 20},
     kCentre,
     title},
    {"emblemPicture", picture, kUnnamedId, "", {133, 28, 90, 50}, kSunken, caption},
    {"frameRateLabel", label, kUnnamedId, "Frame rate", {110, 135, 30, 30}, kCentre, caption},
    {"rxScreenFrame", label, kUnnamedId, "", {258, 16, 69, 79}, kScreenFrame, caption},
    {"txScreenFrame", label, kUnnamedId, "", {24, 16, 72, 79}, kScreenFrame, caption},
    {"txScreenCaption", label, kUnnamedId, "TX Screen", {35, 3, 36, 12}, kCentre, caption},
    {"rxScreenCaption", label, kUnnamedId, "RX Screen", {270, 3, 36, 12}, kCentre, caption},
    {"capturePictureButton",
     pushButton,
     kCapturePictureButtonId,
     "&Capture picture",
     {260, 110, 65, 14},
     kButton,
     platform},
    {"frameFineSlider",
     scrollBar,
     kFrameFineSliderId,
     "",
     {257, 95, 70, 7},
     kHorizontal | kTabStop,
     slider},
    {"frameLineSlider",
     scrollBar,
     kFrameLineSliderId,
     "",
     {327, 16, 8, 86},
     kVertical | kTabStop,
     slider},
    {"slantSlider",
     scrollBar,
     kSlantSliderId,
     "",
     {148, 105, 11, 65},
     kVertical | kTabStop,
     slider},
    {"slantLabel", label, kUnnamedId, "Slant\r\nadjust", {140, 175, 30, 17}, kCentre, caption},
    {"brightnessSlider",
     scrollBar,
     kBrightnessSliderId,
     "",
     {175, 105, 11, 65},
     kVertical | kTabStop,
     slider},
    {"brightnessLabel", label, kUnnamedId, "Bright\r\nness", {170, 175, 20, 15}, kCentre, caption},
    {"contrastSlider",
     scrollBar,
     kContrastSliderId,
     "",
     {200, 105, 11, 65},
     kVertical | kTabStop,
     slider},
    {"contrastLabel", label, kUnnamedId, "Contrast", {192, 175, 26, 15}, 0, caption},
    {"ncoSlider", scrollBar, kNcoSliderId, "", {225, 105, 11, 65}, kVertical | kTabStop, slider},
    {"ncoLabel", label, kUnnamedId, "NCO\r\nadjust", {222, 175, 30, 17}, 0, caption},
    {"transmitButton",
     pushButton,
     kTransmitButtonId,
     "&Transmit",
     {80, 175, 35, 14},
     kButton,
     platform},
    {"receiveButton",
     pushButton,
     kReceiveButtonId,
     "&Receive",
     {45, 175, 35, 14},
     kButton,
     platform},
    {"txRxButton", pushButton, kTxRxButtonId, "TX+RX", {10, 175, 35, 14}, kButton, platform},
    {"frameRateReadout", label, kFrameRateReadoutId, "", {115, 120, 20, 10}, kReadout, readout},
    {"brightnessReadout", label, kBrightnessReadoutId, "", {173, 90, 15, 10}, kReadout, readout},
    {"contrastReadout", label, kContrastReadoutId, "", {198, 90, 15, 10}, kReadout, readout},
    {"slantReadout", label, kSlantReadoutId, "", {146, 90, 15, 10}, kReadout, readout},
    {"ncoReadout", label, kNcoReadoutId, "", {220, 90, 20, 10}, kReadout, readout},
    // The captions name the cut-off each option selects.
    {"lowPass800Option",
     optionButton,
     kLowPass800OptionId,
     "&800Hz",
     {260, 140, 65, 14},
     0,
     option},
    {"lowPass1200Option",
     optionButton,
     kLowPass1200OptionId,
     "1&200Hz",
     {260, 154, 65, 14},
     kTabStop,
     option},
    {"lowPass1500Option",
     optionButton,
     kLowPass1500OptionId,
     "1&500Hz",
     {260, 168, 65, 14},
     kTabStop,
     option},
    // Lets the locked receiver choose the filter from the signal-to-noise ratio it measures.
    {"lowPassAutoOption",
     optionButton,
     kLowPassAutoOptionId,
     "&Auto",
     {260, 182, 65, 14},
     kTabStop,
     option},
    {"lowPassFrame", groupBox, kUnnamedId, "Low Pass Filter", {257, 131, 70, 68}, 0, caption},
    {"videoSourceButton",
     pushButton,
     kVideoSourceButtonId,
     "Video &source",
     {27, 110, 64, 14},
     kButton,
     platform},
    {"videoFormatButton",
     pushButton,
     kVideoFormatButtonId,
     "Video &format",
     {27, 127, 64, 14},
     kButton,
     platform},
    {"adjustOutputButton",
     pushButton,
     kAdjustOutputButtonId,
     "Adjust &output",
     {27, 144, 64, 14},
     kButton,
     platform},
    // The receiver lock: its switch and state below the transmit buttons, the tools for the
    // locked picture beside the RX screen.
    {"lockCheck", checkBox, kLockCheckId, "&Lock", {10, 197, 32, 12}, kButton, option},
    {"lockIndicator", label, kLockIndicatorId, "", {44, 198, 210, 10}, kReadout, readout},
    {"rollUpButton", pushButton, kRollUpButtonId, "Roll &up", {340, 36, 45, 14}, kButton, platform},
    {"rollDownButton",
     pushButton,
     kRollDownButtonId,
     "Roll &down",
     {340, 52, 45, 14},
     kButton,
     platform},
    {"averageCheck", checkBox, kAverageCheckId, "A&verage", {340, 72, 45, 12}, kButton, option},
    // Beside the lock's state, under the filter's group, shown only while the sound cannot be
    // opened.
    {"useCableButton",
     pushButton,
     kUseCableButtonId,
     "Use loop&back cable",
     {258, 200, 72, 12},
     kButton,
     platform},
};

// A row with a null caption and id 0 carries no command and only divides groups. The other ids
// share one number range with the controls, because MainWindow::command takes either sort, so a
// new item must not reuse a control's id.
constexpr MenuItemSpec kFileItems[] = {
    {"&Transmit picture...", kTransmitPlanCommandId},
    {"Station &identification...", kIdentificationCommandId},
    {nullptr, 0},
    {"&Open recording...", kOpenRecordingCommandId},
    {"&Close recording", kCloseRecordingCommandId},
    {"Play recordings in real &time", kRealTimePlaybackCommandId},
    {"&Record input...", kRecordInputCommandId},
    {nullptr, 0},
    {"Capture &folder...", kCaptureFolderCommandId},
    {"Save captures as &PNG", kCapturePngCommandId},
    {"Save pictures &automatically", kAutoSaveCommandId},
    {"Auto-save &interval...", kAutoSaveIntervalCommandId},
    {nullptr, 0},
    {"&Exit", kExitCommandId}};
constexpr MenuItemSpec kInputItems[] = {
    {"Sound &devices, input and output...", kSoundDevicesCommandId},
    {"&Adjust input", kAdjustInputCommandId}};
// The captions are in the same proportion as the numbers in the command names: 1.4 * 11025 / 8000
// is about 1.93, shown as 1.9.
constexpr MenuItemSpec kRateItems[] = {
    {"1.4fps", kRate8000CommandId}, {nullptr, 0}, {"1.9fps", kRate11025CommandId}};
constexpr MenuItemSpec kRadioItems[] = {{"&Push-to-talk...", kRadioCommandId}};
constexpr MenuItemSpec kHelpItems[] = {
    {"&Help", kHelpCommandId}, {nullptr, 0}, {"&About", kAboutCommandId}};

// The order here is the order of the menus on the bar. Each entry refers to an item table by name,
// so a new table has to be defined above this one.
constexpr MenuSpec kMenus[] = {
    {"&File", kFileItems},   {"I&nput", kInputItems}, {"Change frame rate", kRateItems},
    {"&Radio", kRadioItems}, {"&Help", kHelpItems},
};

}  // namespace

// The span takes its length from the array, so a row added to the table reaches every caller
// without a count to update.
std::span<const ControlSpec> mainWindowControls() {
    return kControls;
}

// Searches the table from the top and returns a pointer into it, not a copy, so the caller must
// not free it. If two rows had the same id, only the earlier one would ever be found.
const ControlSpec* findControl(int id) {
    // Many captions and frames share this id, so it identifies none of them. Without this test the
    // search would stop at the first such row, emblemPicture, and return it as if it had been
    // asked for.
    if (id == kUnnamedId) return nullptr;
    for (const ControlSpec& control : kControls) {
        if (control.id == id) return &control;
    }
    // Reached for an id that no row has, so callers must test the result before using it.
    return nullptr;
}

std::span<const MenuSpec> mainWindowMenus() {
    return kMenus;
}

// Builds a new description on each call, while the control and menu tables inside it are still the
// shared ones.
WindowDescription stationWindowDescription() {
    // The values are matched by position, so their order must follow WindowDescription. Neighbours
    // of the same type, such as width and height or the TX and RX areas, would still compile if
    // swapped and would only show up as a wrong window. The palette, command, tip and shortcut
    // lookups are passed by address, which lets the window layer use them without naming this
    // station's tables.
    return WindowDescription{kMainWindowCaption,   kMainWindowWidthUnits, kMainWindowHeightUnits,
                             mainWindowControls(), mainWindowMenus(),     kWindowBackground,
                             &paletteColours,      kTitleLabelId,         kTitleFontFamily,
                             kWindowFontPoints,    &windowCommandOf,      kTxPreviewArea,
                             kRxPictureArea,       kStatusLineRect,       &controlTip,
                             &menuShortcut};
}
