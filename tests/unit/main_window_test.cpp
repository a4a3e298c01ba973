// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt station window driven by the real dispatcher over the recording sound fakes: its
// geometry, tab order and colours, the read-outs, the scroll bars and options as the operator
// uses them, the RX screen, the help box that must not stop the station, and closing.
#include "adapters/qt/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <set>

#include "adapters/qt/control_ids.h"
#include "adapters/qt/event_pump.h"
#include "adapters/qt/main_window_layout.h"
#include "adapters/qt/static_control.h"
#include "adapters/qt/station_scroll_bar.h"
#include "station/station_events.h"
#include "station/status_messages.h"
#include "tests/support/qt_application.h"
#include "tests/unit/recording_station_window.h"

namespace {

const QColor kBlueBackground(158, 202, 245);

QRect sliderRect(QScrollBar* bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        bar);
}

// Every control of the layout table stands at its rectangle converted to pixels (the
// conversion itself is checked by the layout tests), in table order, and stays there.
TEST(MainWindow, PlacesEveryControlAtItsPixelRectangle) {
    WindowRig rig;
    const std::span<const ControlSpec> table = mainWindowControls();
    auto placed = [](const ControlSpec& spec) {
        const PixelRect pixels = dialogToPixels(spec.rect);
        return QRect(pixels.x, pixels.y, pixels.w, pixels.h);
    };
    ASSERT_EQ(rig.window.controls().size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(rig.window.controls()[i]->objectName().toStdString(), table[i].name);
        EXPECT_EQ(rig.window.controls()[i]->geometry(), placed(table[i])) << table[i].name;
    }
    EXPECT_EQ(rig.widget("txPreview")->geometry(), QRect(40, 30, 100, 120));
    QWidget* client = rig.window.clientArea();
    EXPECT_EQ(client->size(), QSize(585, 377));
    EXPECT_EQ(client->geometry().top(), rig.window.menuBar()->geometry().bottom() + 1);
    EXPECT_EQ(rig.window.windowTitle(),
              QStringLiteral("60 line, horizontally scanned, KORA Transmitter/Receiver"));

    // Resizing and maximising move nothing.
    rig.window.resize(900, 700);
    rig.window.showMaximized();
    WindowRig::settle();
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(rig.window.controls()[i]->geometry(), placed(table[i])) << table[i].name;
    }
}

std::vector<std::string> tabRound(QWidget* from, int presses) {
    from->setFocus();
    std::vector<std::string> visited;
    for (int i = 0; i < presses; ++i) {
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return visited;
}

TEST(MainWindow, TabVisitsTheTabStopsInTableOrder) {
    WindowRig rig;
    QApplication::setActiveWindow(&rig.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.window));
    // The option group is one stop: its first tab stop until an option of it has had the focus,
    // then that option. Greyed controls are passed over.
    const std::vector<std::string> expected = {
        "capturePictureButton", "brightnessSlider",   "contrastSlider",      "transmitButton",
        "receiveButton",        "txRxButton",         "lowPass1200Option",   "videoSourceButton",
        "videoFormatButton",    "adjustOutputButton", "lockCheck",           "rollUpButton",
        "rollDownButton",       "averageCheck",       "capturePictureButton"};
    EXPECT_EQ(tabRound(rig.widget("capturePictureButton"), 15), expected);
    QTest::mouseClick(rig.widget("lowPass1500Option"), Qt::LeftButton);
    EXPECT_EQ(tabRound(rig.widget("txRxButton"), 3),
              (std::vector<std::string>{"txRxButton", "lowPass1500Option", "videoSourceButton"}));
    EXPECT_EQ(rig.widget("lowPass800Option")->focusPolicy(), Qt::ClickFocus);

    // In manual mode the sliders are stops again, and the lock's tools are not.
    QTest::mouseClick(rig.widget("lockCheck"), Qt::LeftButton);
    EXPECT_EQ(tabRound(rig.widget("capturePictureButton"), 4),
              (std::vector<std::string>{"capturePictureButton", "frameFineSlider",
                                        "frameLineSlider", "slantSlider"}));
    EXPECT_EQ(
        tabRound(rig.widget("adjustOutputButton"), 3),
        (std::vector<std::string>{"adjustOutputButton", "lockCheck", "capturePictureButton"}));
}

TEST(MainWindow, FontsAreTheTitleFontAndAnEightPointSansSerif) {
    WindowRig rig;
    const QFontInfo title(rig.widget("titleLabel")->font());
    EXPECT_EQ(title.pixelSize(), 18);
    EXPECT_TRUE(title.family() == "Times New Roman" || title.family() == "Liberation Serif")
        << title.family().toStdString();
    const QFontInfo body(rig.widget("contrastLabel")->font());
    EXPECT_EQ(body.pointSize(), 8);
    EXPECT_TRUE(body.family() == "Liberation Sans" || body.family() == "DejaVu Sans")
        << body.family().toStdString();
    EXPECT_EQ(rig.widget("transmitButton")->font(), rig.widget("contrastLabel")->font());

    // Every word of a label's or option's caption fits the control's width.
    for (const ControlSpec& spec : mainWindowControls()) {
        QWidget* control = rig.widget(spec.name);
        // A check box's mark and caption fit whole.
        if (spec.kind == ControlKind::checkBox) {
            EXPECT_LE(control->sizeHint().width(), control->width()) << spec.name;
        }
        if (spec.kind != ControlKind::label && spec.kind != ControlKind::optionButton) continue;
        const QFontMetrics metrics(control->font());
        const QString caption = captionText(spec.caption).remove('&');
        for (const QString& word : caption.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
            EXPECT_LE(metrics.horizontalAdvance(word), control->width())
                << spec.name << ": " << word.toStdString();
        }
    }
}

int distinctColours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

TEST(MainWindow, EmblemAndIconAreBuiltIn) {
    WindowRig rig;
    const QImage emblem(QStringLiteral(":/kora/emblem.bmp"));
    EXPECT_EQ(emblem.size(), QSize(188, 111));
    EXPECT_LE(distinctColours(emblem), 16);
    for (int size : {16, 32}) {
        const QImage icon(QStringLiteral(":/kora/icon%1.png").arg(size));
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_LE(distinctColours(icon.convertToFormat(QImage::Format_RGB32)), 17) << size;
        EXPECT_TRUE(rig.window.windowIcon().availableSizes().contains(QSize(size, size)));
    }
    // Stretched into the inside of its sunken edge.
    const QRect frame = rig.widget("emblemPicture")->geometry().adjusted(1, 1, -1, -1);
    BottomUpImage shown;
    ASSERT_TRUE(
        rig.window.copyClientArea(frame.x(), frame.y(), frame.width(), frame.height(), shown));
    QImage picture(shown.width, shown.height, QImage::Format_RGB32);
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const uint8_t* p =
                &shown.bytes[static_cast<size_t>(shown.rowBytes) * (shown.height - 1 - y) + 3 * x];
            picture.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    }
    EXPECT_GT(distinctColours(picture), 8);
    EXPECT_NE(picture.pixel(0, 0), kBlueBackground.rgb());
    EXPECT_NE(picture.pixel(picture.width() - 1, picture.height() - 1), kBlueBackground.rgb());
}

TEST(MainWindow, ColoursFollowThePalette) {
    WindowRig rig;
    struct Case {
        const char* name;
        QColor text, fill;
    };
    const Case statics[] = {
        {"txScreenCaption", QColor(0, 0, 255), kBlueBackground},
        {"ncoReadout", QColor(0, 0, 255), QColor(255, 255, 0)},
        {"frameRateReadout", QColor(0, 0, 255), QColor(255, 255, 0)},
        {"lowPassFrame", QColor(0, 0, 255), kBlueBackground},
        {"titleLabel", QColor(0, 0, 0), kBlueBackground},
    };
    for (const Case& c : statics) {
        const PaintColours& paint = rig.widget<StaticControl>(c.name)->colours();
        EXPECT_EQ(paint.text, c.text) << c.name;
        EXPECT_EQ(paint.background, c.fill) << c.name;
    }
    auto* option = rig.widget<QRadioButton>("lowPass1200Option");
    EXPECT_EQ(option->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    const QRect optionRect = option->geometry();
    EXPECT_EQ(rig.clientPixel(optionRect.right() - 2, optionRect.top() + 1), kBlueBackground);
    for (const char* name : {"frameFineSlider", "frameLineSlider", "slantSlider", "ncoSlider"}) {
        EXPECT_EQ(rig.bar(name)->troughColour(), QColor(0, 126, 0)) << name;
    }
    // As displayed: the window background, a read-out's inside and a trough.
    EXPECT_EQ(rig.clientPixel(3, 3), kBlueBackground);
    const QRect readout = rig.widget("contrastReadout")->geometry();
    EXPECT_EQ(rig.clientPixel(readout.right() - 1, readout.bottom() - 1), QColor(255, 255, 0));
    const QRect slant = rig.widget("slantSlider")->geometry();
    const QRect thumb = sliderRect(rig.bar("slantSlider")).translated(slant.topLeft());
    const int troughY = thumb.bottom() + 10;
    ASSERT_LT(troughY, slant.bottom() - slant.width());
    EXPECT_EQ(rig.clientPixel(slant.center().x(), troughY), QColor(0, 126, 0));
}

TEST(MainWindow, ReadoutsAtStartAndAfterTheRateChange) {
    WindowRig rig;
    EXPECT_EQ(rig.text("frameRateReadout"), "1.389");
    EXPECT_EQ(rig.text("slantReadout"), "0");
    EXPECT_EQ(rig.text("brightnessReadout"), "151");
    EXPECT_EQ(rig.text("contrastReadout"), "590");
    EXPECT_EQ(rig.text("ncoReadout"), "1700");
    EXPECT_EQ(rig.bar("frameLineSlider")->value(), 5760);
    EXPECT_EQ(rig.bar("frameLineSlider")->minimum(), 5600);
    EXPECT_EQ(rig.bar("contrastSlider")->maximum(), 1024);

    rig.bar("brightnessSlider")->triggerAction(QAbstractSlider::SliderPageStepAdd);
    rig.window.menuCommand(kRate11025CommandId)->trigger();
    WindowRig::settle();
    EXPECT_EQ(rig.text("frameRateReadout"), "1.914");
    EXPECT_EQ(rig.text("brightnessReadout"), "151");
    EXPECT_EQ(rig.bar("brightnessSlider")->value(), 151);
    EXPECT_EQ(rig.station.state.inputRate, 11025);
    // The new initialisation leaves the colours as the window was built with them.
    const QRect readout = rig.widget("ncoReadout")->geometry();
    EXPECT_EQ(rig.clientPixel(readout.right() - 1, readout.bottom() - 1), QColor(255, 255, 0));
    EXPECT_EQ(rig.clientPixel(3, 3), kBlueBackground);
    EXPECT_EQ(rig.bar("slantSlider")->troughColour(), QColor(0, 126, 0));
    EXPECT_EQ(rig.widget<QRadioButton>("lowPass1200Option")->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
}

// The mode buttons stay down for the mode that is on, whatever the clicks toggle, and the rate
// items carry a check mark on the rate in use.
TEST(MainWindow, ModeButtonsAndRateItemsShowWhatIsOn) {
    WindowRig rig;
    const auto button = [&](const char* name) { return rig.widget<QPushButton>(name); };
    const auto down = [&] {
        return std::string(button("txRxButton")->isChecked() ? "TX+RX " : "") +
               (button("receiveButton")->isChecked() ? "Receive " : "") +
               (button("transmitButton")->isChecked() ? "Transmit " : "");
    };
    EXPECT_EQ(down(), "Receive ");
    QTest::mouseClick(button("receiveButton"), Qt::LeftButton);
    EXPECT_EQ(down(), "Receive ");
    QTest::mouseClick(button("txRxButton"), Qt::LeftButton);
    EXPECT_EQ(down(), "TX+RX ");
    const QString status = rig.widget<QLabel>("statusLine")->toolTip();
    EXPECT_TRUE(status.endsWith("Mode: TX+RX (transmit and receive at once)"))
        << status.toStdString();
    QTest::mouseClick(button("transmitButton"), Qt::LeftButton);
    EXPECT_EQ(down(), "Transmit ");

    QAction* low = rig.window.menuCommand(kRate8000CommandId);
    QAction* high = rig.window.menuCommand(kRate11025CommandId);
    EXPECT_TRUE(low->isChecked());
    EXPECT_FALSE(high->isChecked());
    // Choosing the rate in use again keeps its mark.
    low->trigger();
    WindowRig::settle();
    EXPECT_TRUE(low->isChecked());
    high->trigger();
    WindowRig::settle();
    EXPECT_FALSE(low->isChecked());
    EXPECT_TRUE(high->isChecked());
    EXPECT_EQ(down(), "Receive ");
}

// The colours are the window's own: it asks the station for none, neither when it is built
// nor after a click, so a click reaches the station as its one command and no event.
TEST(MainWindow, IsColouredWhenBuiltAndAClickIsOnlyItsCommand) {
    testApplication();
    std::vector<Event> seen;
    std::vector<StationCommand> commands;
    WindowActions actions;
    actions.command = [&commands](const StationCommand& given) { commands.push_back(given); };
    MainWindow window(
        stationWindowDescription(), [&seen](const Event& e) { seen.push_back(e); }, actions);
    EXPECT_TRUE(seen.empty());
    BottomUpImage corner;
    ASSERT_TRUE(window.copyClientArea(3, 3, 1, 1, corner));
    EXPECT_EQ(QColor(corner.bytes[2], corner.bytes[1], corner.bytes[0]), kBlueBackground);
    EXPECT_EQ(window.findChild<StationScrollBar*>("ncoSlider")->troughColour(), QColor(0, 126, 0));

    QTest::mouseClick(window.findChild<QPushButton*>("receiveButton"), Qt::LeftButton);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Receive>(commands[0]));
    EXPECT_TRUE(seen.empty());
}

TEST(MainWindow, LineDownOnTheFrameLineBarMovesOnlyItsThumb) {
    WindowRig rig;
    rig.bar("frameLineSlider")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(rig.station.state.frameLength, 5856);
    EXPECT_EQ(rig.bar("frameLineSlider")->value(), 5856);
    EXPECT_EQ(rig.bar("frameFineSlider")->value(), 5760);
    EXPECT_EQ(rig.text("frameRateReadout"), "1.366");

    // The fine bar steps frameLength by one and leaves the line bar's thumb alone.
    rig.bar("frameFineSlider")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(rig.station.state.frameLength, 5855);
    EXPECT_EQ(rig.bar("frameFineSlider")->value(), 5855);
    EXPECT_EQ(rig.bar("frameLineSlider")->value(), 5856);
}

TEST(MainWindow, MouseOnTheScrollBarsStepsPagesAndTracksTheThumb) {
    WindowRig rig;
    // The NCO acts in manual mode only.
    rig.window.command(kLockCheckId);
    StationScrollBar* brightness = rig.bar("brightnessSlider");
    // The down arrow at the bottom end, then the trough below the thumb.
    QTest::mouseClick(brightness, Qt::LeftButton, {},
                      QPoint(brightness->width() / 2, brightness->height() - 3));
    EXPECT_EQ(rig.station.state.brightness, 152);
    const QRect thumb = sliderRect(brightness);
    QTest::mouseClick(brightness, Qt::LeftButton, {},
                      QPoint(thumb.center().x(), thumb.bottom() + 4));
    EXPECT_EQ(rig.station.state.brightness, 162);
    EXPECT_EQ(rig.text("brightnessReadout"), "162");

    // Dragging the NCO thumb sets the field to the tracked position.
    StationScrollBar* nco = rig.bar("ncoSlider");
    const QPoint grip = sliderRect(nco).center();
    QTest::mousePress(nco, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(0, 20)),
                     nco->mapToGlobal(QPointF(grip + QPoint(0, 20))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(nco, &move);
    QTest::mouseRelease(nco, Qt::LeftButton, {}, grip + QPoint(0, 20));
    EXPECT_GT(rig.station.state.ncoFrequency, 1700);
    EXPECT_EQ(nco->value(), rig.station.state.ncoFrequency);
    EXPECT_EQ(rig.text("ncoReadout").toInt(), rig.station.state.ncoFrequency);
}

TEST(MainWindow, ThumbPositionOnTheSlantBarRewritesTheReadouts) {
    WindowRig rig;
    rig.window.command(kLockCheckId);
    StationScrollBar* slant = rig.bar("slantSlider");
    rig.window.setScrollPos(kSlantSliderId, 870);
    for (int id : {kFrameRateReadoutId, kSlantReadoutId, kBrightnessReadoutId, kContrastReadoutId,
                   kNcoReadoutId}) {
        rig.window.setControlText(id, "stale");
    }
    // Taken and let go without moving: thumb position, then end of scrolling.
    const QPoint grip = sliderRect(slant).center();
    QTest::mousePress(slant, Qt::LeftButton, {}, grip);
    QTest::mouseRelease(slant, Qt::LeftButton, {}, grip);
    EXPECT_EQ(rig.station.state.slant, 863);
    EXPECT_EQ(slant->value(), 863);
    EXPECT_EQ(rig.text("frameRateReadout"), "1.389");
    EXPECT_EQ(rig.text("slantReadout"), "0");
    EXPECT_EQ(rig.text("brightnessReadout"), "151");
    EXPECT_EQ(rig.text("contrastReadout"), "590");
    EXPECT_EQ(rig.text("ncoReadout"), "1700");
}

TEST(MainWindow, ScrollBarsReportActionsAndLeaveTheThumbToTheStation) {
    testApplication();
    std::vector<Scroll> seen;
    WindowActions actions;
    actions.command = [&seen](const StationCommand& given) {
        if (const auto* scroll = std::get_if<Scroll>(&given)) seen.push_back(*scroll);
    };
    MainWindow window(
        stationWindowDescription(), [](const Event&) {}, actions);
    window.setScrollRange(kContrastSliderId, 0, 1024);
    window.setScrollPos(kContrastSliderId, 590);
    auto* contrast = window.findChild<StationScrollBar*>("contrastSlider");
    auto* fine = window.findChild<StationScrollBar*>("frameFineSlider");
    ASSERT_TRUE(contrast && fine);
    struct Case {
        QScrollBar* bar;
        QAbstractSlider::SliderAction action;
        ScrollAction reported;
    };
    const Case cases[] = {
        {contrast, QAbstractSlider::SliderSingleStepSub, ScrollAction::lineUp},
        {contrast, QAbstractSlider::SliderSingleStepAdd, ScrollAction::lineDown},
        {contrast, QAbstractSlider::SliderPageStepSub, ScrollAction::pageUp},
        {contrast, QAbstractSlider::SliderPageStepAdd, ScrollAction::pageDown},
        {contrast, QAbstractSlider::SliderToMinimum, ScrollAction::top},
        {contrast, QAbstractSlider::SliderToMaximum, ScrollAction::bottom},
        {fine, QAbstractSlider::SliderSingleStepAdd, ScrollAction::lineDown},
    };
    for (const Case& c : cases) {
        seen.clear();
        c.bar->triggerAction(c.action);
        ASSERT_EQ(seen.size(), 1u) << static_cast<int>(c.reported);
        EXPECT_EQ(seen[0].action, c.reported);
        EXPECT_EQ(seen[0].setting, c.bar == contrast ? Setting::contrast : Setting::frameSamples);
    }
    EXPECT_EQ(contrast->value(), 590);

    seen.clear();
    contrast->setSliderPosition(700);  // as a drag does
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].action, ScrollAction::thumbTrack);
    EXPECT_EQ(seen[0].position, 700u);
    EXPECT_EQ(contrast->value(), 590);
    EXPECT_EQ(contrast->sliderPosition(), 590);

    // The wheel is no scroll-bar input.
    seen.clear();
    QWheelEvent wheel(QPointF(5, 5), contrast->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(contrast, &wheel);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(contrast->value(), 590);
}

TEST(MainWindow, OptionButtonsChooseTheFilter) {
    WindowRig rig;
    auto* o800 = rig.widget<QRadioButton>("lowPass800Option");
    auto* o1200 = rig.widget<QRadioButton>("lowPass1200Option");
    auto* o1500 = rig.widget<QRadioButton>("lowPass1500Option");
    auto* automatic = rig.widget<QRadioButton>("lowPassAutoOption");
    // The lock starts with its own choice of filter.
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_FALSE(o1200->isChecked());
    EXPECT_EQ(o1200->text(), "1&200Hz");
    // Clicked where the operator sees it: on the window, inside the group box's area.
    const QPoint onWindow = rig.window.clientArea()->mapTo(&rig.window, o1500->geometry().center());
    QTest::mouseClick(rig.window.windowHandle(), Qt::LeftButton, {}, onWindow);
    EXPECT_EQ(rig.station.state.lowPassCutoff, 1500);
    EXPECT_EQ(rig.station.lock.settings.lowPassCutoff, 1500);
    EXPECT_TRUE(o1500->isChecked());
    EXPECT_FALSE(automatic->isChecked());
    QTest::mouseClick(o800, Qt::LeftButton);
    EXPECT_EQ(rig.station.state.lowPassCutoff, 800);

    // A new initialisation puts both filters back: Auto shown in lock mode, 1200 Hz in manual.
    rig.window.menuCommand(kRate8000CommandId)->trigger();
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_FALSE(o800->isChecked());
    EXPECT_EQ(rig.station.state.lowPassCutoff, 1200);
    QTest::mouseClick(rig.widget("lockCheck"), Qt::LeftButton);
    EXPECT_TRUE(o1200->isChecked());
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_FALSE(o1500->isChecked());
    rig.window.setCheck(kLowPass1200OptionId, false);
    EXPECT_FALSE(o1200->isChecked());
}

TEST(MainWindow, RxPictureLandsAt391And30BottomRowFirst) {
    WindowRig rig;
    EXPECT_EQ(rig.clientPixel(391, 30), kBlueBackground);
    std::vector<uint8_t> rows(120 * 288);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 7 + i / 288);
    rig.window.paintRxPicture(RxScreenRows(rows.data(), kRxScreenBytes));
    WindowRig::settle();

    BottomUpImage copy;
    ASSERT_TRUE(rig.window.copyClientArea(391, 30, 96, 120, copy));
    EXPECT_EQ(copy.rowBytes, 288);
    EXPECT_EQ(copy.bytes, rows);
    // Stored row 0 is the screen's row 149, stored row 119 its row 30.
    EXPECT_EQ(rig.clientPixel(391, 149), QColor(rows[2], rows[1], rows[0]));
    const size_t top = 119 * 288;
    EXPECT_EQ(rig.clientPixel(391, 30), QColor(rows[top + 2], rows[top + 1], rows[top]));
    // Around it the frame is untouched by the picture.
    EXPECT_NE(rig.clientPixel(390, 30), QColor(rows[top + 2], rows[top + 1], rows[top]));

    // Odd widths are padded to whole words per row.
    ASSERT_TRUE(rig.window.copyClientArea(391, 30, 5, 2, copy));
    EXPECT_EQ(copy.rowBytes, 16);
    EXPECT_EQ(copy.bytes.size(), 32u);
    EXPECT_FALSE(rig.window.copyClientArea(0, 0, 0, 10, copy));
}

TEST(MainWindow, StationKeepsWorkingWhileTheAboutBoxIsOpen) {
    WindowRig rig;
    rig.window.command(kTxRxButtonId);
    WindowRig::settle();
    ASSERT_NE(rig.input(), nullptr);
    ASSERT_NE(rig.output(), nullptr);
    const size_t playedBefore = rig.output()->finished.size();

    int clientPaints = 0;
    struct PaintCounter : QObject {
        int& count;
        explicit PaintCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++count;
            return false;
        }
    } counter(clientPaints);
    rig.window.clientArea()->installEventFilter(&counter);

    QString caption;
    QColor rxWhileOpen;
    size_t playedWhileOpen = 0;
    int paintsWhileOpen = 0;
    int brightnessWhileOpen = 0;
    // Tied to the window, so that it cannot outlive the test if the box closes at once.
    QTimer::singleShot(0, &rig.window, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) box = b;
        }
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        // A received frame and a played buffer while the box is open.
        rig.input()->finishOldest();
        rig.output()->finishOldest();
        // The box has no owner: the station window still takes the operator's input.
        StationScrollBar* brightness = rig.bar("brightnessSlider");
        QTest::mouseClick(brightness, Qt::LeftButton, {},
                          QPoint(brightness->width() / 2, brightness->height() - 3));
        brightnessWhileOpen = rig.station.state.brightness;
        QTest::qWait(50);
        rxWhileOpen = rig.clientPixel(391, 30);
        playedWhileOpen = rig.output()->finished.size();
        paintsWhileOpen = clientPaints;
        box->button(QMessageBox::Close)->click();
    });
    rig.window.menuCommand(kAboutCommandId)->trigger();

    EXPECT_EQ(caption, "About kora");
    EXPECT_NE(rxWhileOpen, kBlueBackground) << "no frame painted while the box was open";
    EXPECT_GT(paintsWhileOpen, 0);
    EXPECT_EQ(brightnessWhileOpen, 152);
    EXPECT_GT(playedWhileOpen, playedBefore);
    // The played buffer was refilled and written again.
    EXPECT_EQ(rig.output()->queued.size(), 2u);
    rig.window.clientArea()->removeEventFilter(&counter);
}

// A quit asked for before the main loop runs (a window closed in a test, or before exec) must
// not end the loops that run later, such as the help box's.
TEST(MainWindow, QuitWithoutAMainLoopLeavesLaterLoopsAlone) {
    WindowRig rig;
    rig.window.quit();
    WindowRig::settle();
    QEventLoop loop;
    QTimer::singleShot(50, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7);
}

TEST(MainWindow, CloseBoxEndsTheStationLikeExit) {
    WindowRig rig;
    // Enter and Escape send the dialog's OK and Cancel, which do nothing.
    QTest::keyClick(&rig.window, Qt::Key_Escape);
    QTest::keyClick(&rig.window, Qt::Key_Return);
    EXPECT_FALSE(rig.window.isDestroyed());
    EXPECT_TRUE(rig.window.isVisible());

    rig.window.dispatch(StatusText{"sound server answered"});
    EXPECT_EQ(rig.widget<QLabel>("statusLine")->text(), "sound server answered");

    bool timedOut = false;
    QTimer::singleShot(0, &rig.window, [&] { rig.window.QWidget::close(); });
    // A watchdog that dies with the test, so that it cannot end a later test's loop.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(rig.window.isDestroyed());
    EXPECT_FALSE(rig.window.isVisible());
    EXPECT_EQ(rig.station.audio.inputStream, nullptr);
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "in.close"), 1);
    // Nothing reaches the station after its window is gone.
    rig.window.command(kTransmitButtonId);
    EXPECT_EQ(rig.station.audio.outputStream, nullptr);
}

}  // namespace

// The status line shows the view's newest message with the one before it above, and only that one.
TEST(MainWindow, StatusLineShowsTheLastTwoMessages) {
    WindowRig rig;
    auto* line = rig.widget<QLabel>("statusLine");
    StationView view = rig.station.view;
    const auto post = [&](const std::string& text) {
        addStatusMessage(view.messages, text, MessageKind::notice, {});
        rig.window.showView(view);
    };
    post("No sound server answered; using the built-in loopback cable");
    post("No camera found: the TX screen shows the test picture");
    EXPECT_EQ(line->text(),
              "No sound server answered; using the built-in loopback cable\n"
              "No camera found: the TX screen shows the test picture");
    post("Saved kora 1.BMP");
    EXPECT_EQ(line->text(),
              "No camera found: the TX screen shows the test picture\nSaved kora 1.BMP");
    // Both lines fit the strip at the window font.
    EXPECT_GE(line->height(), 2 * line->fontMetrics().lineSpacing());

    // The same message again is counted, not shown twice.
    post("Sound output lost: server gone");
    post("Sound output lost: server gone");
    EXPECT_EQ(line->text(), "Saved kora 1.BMP\nSound output lost: server gone (2 times)");

    // A message longer than the strip is cut at its end, and whole in the tooltip.
    const std::string longer(300, 'x');
    post(longer);
    const QString shown = line->text().section('\n', 1);
    EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->width());
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(line->toolTip().endsWith(QString::fromStdString(longer)));
}
