// SPDX-License-Identifier: GPL-3.0-or-later
// The Radio dialog and the remembered radio setup, offscreen: each method shows its own fields,
// OK refuses fields that make no whole setting and says why, and what is accepted is stored
// in the "radio" group of the kora settings and read back the same on the next run.
#include "adapters/qt/radio_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>

#include "adapters/qt/radio_settings.h"
#include "tests/support/qt_application.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

template <typename Widget>
Widget* field(const RadioDialog& dialog, const char* name) {
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void chooseMethod(RadioDialog& dialog, PttMethod method) {
    auto* box = field<QComboBox>(dialog, "method");
    box->setCurrentIndex(box->findData(static_cast<int>(method)));
}

// Settings written under a folder of the test's own, never the user's.
class RadioDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testApplication();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(folder.path()));
    }
    TempFolder folder;
};

}  // namespace

TEST_F(RadioDialogTest, EachMethodShowsItsOwnFields) {
    struct Case {
        PttMethod method;
        std::vector<const char*> shown;
    };
    const std::vector<const char*> all = {"rigModel", "device", "baud",  "host",
                                          "port",     "gpio",   "invert"};
    const Case cases[] = {
        {PttMethod::none, {}},
        {PttMethod::cat, {"rigModel", "device", "baud"}},
        {PttMethod::rigctld, {"host", "port"}},
        {PttMethod::rts, {"device", "invert"}},
        {PttMethod::dtr, {"device", "invert"}},
        {PttMethod::cm108, {"device", "gpio", "invert"}},
    };
    RadioDialog dialog(RadioSetup{});
    dialog.show();
    for (const Case& c : cases) {
        chooseMethod(dialog, c.method);
        for (const char* name : all) {
            const bool wanted = std::find_if(c.shown.begin(), c.shown.end(), [name](const char* s) {
                                    return std::string(s) == name;
                                }) != c.shown.end();
            EXPECT_EQ(field<QWidget>(dialog, name)->isVisible(), wanted)
                << name << " for method " << static_cast<int>(c.method);
        }
        EXPECT_TRUE(field<QWidget>(dialog, "lead")->isVisible());
        EXPECT_TRUE(field<QWidget>(dialog, "maxTransmit")->isVisible());
    }
}

TEST_F(RadioDialogTest, FieldsThatMakeNoWholeSettingAreRefusedWithTheReason) {
    RadioDialog dialog(RadioSetup{});
    chooseMethod(dialog, PttMethod::cat);
    field<QLineEdit>(dialog, "device")->setText(QStringLiteral("  "));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(field<QLabel>(dialog, "problem")->text(), QStringLiteral("the device is missing"));

    field<QLineEdit>(dialog, "device")->setText(QStringLiteral("/dev/ttyUSB1"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(pttChoiceText(dialog.setup().ptt), "cat:1:/dev/ttyUSB1");
}

TEST_F(RadioDialogTest, TheAcceptedSetupIsRememberedAndShownAgain) {
    {
        RadioDialog dialog(loadRadioSetup());
        EXPECT_EQ(field<QComboBox>(dialog, "method")->currentData().toInt(),
                  static_cast<int>(PttMethod::none));
        EXPECT_EQ(field<QSpinBox>(dialog, "lead")->value(), 100);
        EXPECT_EQ(field<QSpinBox>(dialog, "maxTransmit")->value(), 600);
        chooseMethod(dialog, PttMethod::cm108);
        field<QLineEdit>(dialog, "device")->setText(QStringLiteral("/dev/hidraw1"));
        field<QSpinBox>(dialog, "gpio")->setValue(4);
        field<QCheckBox>(dialog, "invert")->setChecked(true);
        field<QSpinBox>(dialog, "lead")->setValue(250);
        field<QSpinBox>(dialog, "tail")->setValue(40);
        field<QSpinBox>(dialog, "maxTransmit")->setValue(180);
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        saveRadioSetup(dialog.setup());
    }
    QSettings stored(QStringLiteral("kora"), QStringLiteral("kora"));
    stored.beginGroup(QStringLiteral("radio"));
    EXPECT_EQ(stored.value("ptt").toString(), QStringLiteral("cm108:/dev/hidraw1:4"));
    EXPECT_EQ(stored.value("invert").toBool(), true);
    EXPECT_EQ(stored.value("leadMs").toInt(), 250);
    EXPECT_EQ(stored.value("tailMs").toInt(), 40);
    EXPECT_EQ(stored.value("maxTransmitSeconds").toInt(), 180);

    const RadioSetup again = loadRadioSetup();
    EXPECT_EQ(pttChoiceText(again.ptt), "cm108:/dev/hidraw1:4");
    EXPECT_TRUE(again.ptt.inverted);
    EXPECT_EQ(again.keying.lead, 250ms);
    EXPECT_EQ(again.keying.tail, 40ms);
    EXPECT_EQ(again.keying.maxTransmit, 180s);
    RadioDialog shown(again);
    EXPECT_EQ(field<QLineEdit>(shown, "device")->text(), QStringLiteral("/dev/hidraw1"));
    EXPECT_EQ(field<QSpinBox>(shown, "gpio")->value(), 4);
    EXPECT_TRUE(field<QCheckBox>(shown, "invert")->isChecked());
}

TEST_F(RadioDialogTest, StoredValuesThatDoNotReadBackFallBackOneByOne) {
    {
        QSettings stored(QStringLiteral("kora"), QStringLiteral("kora"));
        stored.beginGroup(QStringLiteral("radio"));
        stored.setValue("ptt", "rts");
        stored.setValue("invert", true);
        stored.setValue("leadMs", "soon");
        stored.setValue("tailMs", 70);
        stored.setValue("maxTransmitSeconds", 0);
        // Another part of the program's settings, outside the group, is left alone.
        stored.endGroup();
        stored.setValue("window/geometry", "kept");
    }
    const RadioSetup setup = loadRadioSetup();
    EXPECT_EQ(setup.ptt.method, PttMethod::none);
    EXPECT_FALSE(setup.ptt.inverted);
    EXPECT_EQ(setup.keying.lead, 100ms);
    EXPECT_EQ(setup.keying.tail, 70ms);
    EXPECT_EQ(setup.keying.maxTransmit, 600s);
    saveRadioSetup(setup);
    EXPECT_EQ(QSettings(QStringLiteral("kora"), QStringLiteral("kora")).value("window/geometry"),
              QStringLiteral("kept"));
}
