// SPDX-License-Identifier: GPL-3.0-or-later
// The station window's desktop habits: every control says in its tooltip what it does (the
// bars which way they move), Enter presses no button by surprise while Space presses the one
// that has the focus, F1 opens the help window from any window of the station and Ctrl+Q ends
// the station, and Escape and Ctrl+W close the help, the Monitor and the dialogs but never
// the station window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>

#include "adapters/qt/control_ids.h"
#include "adapters/qt/info_windows.h"
#include "adapters/qt/monitor_window.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/recording_station_window.h"

namespace {

// A key as the window system delivers it to the window that is active.
void pressIn(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.windowHandle(), key, modifiers);
    WindowRig::settle();
}

HelpWindow* helpWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<HelpWindow*>(top); help && help->isVisible()) return help;
    }
    return nullptr;
}

TEST(DesktopHabits, EveryControlSaysWhatItDoesAndBarsWhichWayTheyMove) {
    WindowRig rig;
    const std::set<std::string> decorations = {"titleLabel", "emblemPicture", "txScreenCaption",
                                               "rxScreenCaption"};
    for (const ControlSpec& spec : mainWindowControls()) {
        const QString tip = rig.widget(spec.name)->toolTip();
        if (decorations.contains(spec.name)) {
            EXPECT_TRUE(tip.isEmpty()) << spec.name;
            continue;
        }
        EXPECT_GT(tip.size(), 20) << spec.name << ": " << tip.toStdString();
        if (spec.kind == ControlKind::scrollBar) {
            const char* way = (spec.style & kVertical) ? "Up " : "Left ";
            EXPECT_TRUE(tip.contains(way)) << spec.name << ": " << tip.toStdString();
        }
    }
    EXPECT_TRUE(rig.widget("brightnessSlider")->toolTip().contains("Up lowers the value"));
    EXPECT_FALSE(rig.widget("txPreview")->toolTip().isEmpty());
}

TEST(DesktopHabits, EnterPressesNothingAndSpaceTheFocusedButton) {
    WindowRig rig;
    QWidget* source = rig.widget("videoSourceButton");
    source->setFocus();
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) pressIn(rig.window, enter);
    // A button pressed from the keyboard clicks a moment later.
    QTest::qWait(300);
    EXPECT_THAT(rig.log, testing::Not(testing::Contains("capture.sourceDialog")));
    // The first control in the tab order, which Enter pressed before, takes no Enter either.
    rig.widget("capturePictureButton")->setFocus();
    const size_t mark = rig.log.size();
    pressIn(rig.window, Qt::Key_Return);
    QTest::qWait(300);
    EXPECT_EQ(rig.log.size(), mark);

    source->setFocus();
    pressIn(rig.window, Qt::Key_Space);
    QTest::qWait(300);
    EXPECT_THAT(rig.log, testing::Contains("capture.sourceDialog"));
}

TEST(DesktopHabits, F1OpensTheHelpAndEscapeOrCtrlWClosesIt) {
    WindowRig rig;
    EXPECT_EQ(rig.window.menuCommand(kHelpCommandId)->shortcut(), QKeySequence(Qt::Key_F1));
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_W}) {
        pressIn(rig.window, Qt::Key_F1);
        HelpWindow* help = helpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->windowTitle(), "Help");
        auto* sections = help->findChild<QListWidget*>("helpSections");
        ASSERT_EQ(sections->count(), 6);
        EXPECT_EQ(sections->item(3)->text(), "The Monitor");
        sections->setCurrentRow(1);
        const QString lock = help->findChild<QTextBrowser*>("helpText")->toPlainText();
        EXPECT_TRUE(lock.startsWith("The lock")) << lock.toStdString();
        EXPECT_TRUE(lock.contains("Searching")) << lock.toStdString();
        pressIn(*help, key, key == Qt::Key_W ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(helpWindow(), nullptr) << "still open after " << key;
    }
    // Neither closes the station window.
    pressIn(rig.window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(rig.window.isVisible());
    EXPECT_FALSE(rig.window.isDestroyed());
}

// A section written as the manual page's are: paragraphs joined up, and terms with their
// descriptions, beside them or on the deeper lines below, as a list of definitions.
TEST(DesktopHabits, HelpShowsParagraphsAndTermsAsTheManualPageDoes) {
    const QString html = helpSectionHtml(
        {"The window's controls",
         "The window shows\nthe pictures & more.\n  Slant adjust\n      straightens a\n"
         "      skewed picture\n  NCO  the oscillator\n\nKeys: F1 <help>.\n"});
    EXPECT_EQ(html.toStdString(),
              "<h2>The window's controls</h2><p>The window shows the pictures &amp; more.</p>"
              "<dl><dt><b>Slant adjust</b></dt><dd>straightens a skewed picture</dd>"
              "<dt><b>NCO</b></dt><dd>the oscillator</dd></dl><p>Keys: F1 &lt;help&gt;.</p>");
}

TEST(DesktopHabits, EscapeAndCtrlWCloseTheMonitorAndDialogsAndCtrlQEndsTheStation) {
    // The Monitor writes what it remembers into a settings folder of this test's own.
    TempFolder config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config.path()));
    WindowRig rig;
    MonitorWindow monitor([](const uint8_t*) { return false; });
    monitor.addMenuTo(rig.window);
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        monitor.showIfWanted(true, rig.window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&monitor));
        pressIn(monitor, modifiers == Qt::NoModifier ? Qt::Key_Escape : Qt::Key_W, modifiers);
        EXPECT_FALSE(monitor.isVisible());
    }

    QDialog dialog(&rig.window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    pressIn(dialog, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // Ctrl+Q works from the Monitor as from the station window: File > Exit.
    EXPECT_EQ(rig.window.menuCommand(kExitCommandId)->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Q));
    monitor.showIfWanted(true, rig.window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&monitor));
    pressIn(monitor, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(rig.window.isDestroyed());
}

}  // namespace
