// SPDX-License-Identifier: GPL-3.0-or-later
// The Radio dialog and the remembered radio setup, offscreen: each method shows its own fields,
// the rigs are Hamlib's own by maker and model, OK refuses fields that make no whole setting
// and says why, Test keys the radio (rigctld's dummy rig) for a second and says what
// happened, and what is accepted is stored in the "radio" group of the kora settings and read
// back the same on the next run.
#include "adapters/qt/radio_dialog.h"

#include <gtest/gtest.h>
#include <hamlib/rig.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include "adapters/ptt/hamlib_rigs.h"
#include "adapters/qt/radio_settings.h"
#include "tests/support/qt_application.h"
#include "tests/support/rig_server.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

// Looks a child up by object name and widget type together. A miss is recorded as a failure naming
// the field but does not stop the test, and callers use the result straight away, so names and
// types here must match the dialog's. With QWidget as the type, a widget of any kind matches.
template <typename Widget>
Widget* field(const RadioDialog& dialog, const char* name) {
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Picks the entry by its stored enum value, not by position or label, so the box may be reordered
// or reworded without touching the tests.
void chooseMethod(RadioDialog& dialog, PttMethod method) {
    auto* box = field<QComboBox>(dialog, "method");
    box->setCurrentIndex(box->findData(static_cast<int>(method)));
}

// Settings written under a folder of the test's own, never the user's.
class RadioDialogTest : public ::testing::Test {
  protected:
    // The application must exist before any widget is made. The settings path comes before any
    // QSettings too, since setPath affects only objects created after it.
    void SetUp() override {
        testApplication();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(folder.path()));
    }
    // googletest builds a new fixture for each test, so what one test saves is not what the next
    // one loads.
    TempFolder folder;
};

}  // namespace

TEST_F(RadioDialogTest, EachMethodShowsItsOwnFields) {
    struct Case {
        PttMethod method;
        std::vector<const char*> shown;
    };
    // Each method is checked against this whole list, so a field that wrongly stays visible fails
    // just as a missing one does.
    const std::vector<const char*> all = {"rigMaker", "rigModel", "device", "baud",
                                          "host",     "port",     "gpio",   "invert"};
    // One dialog goes through the cases in turn, so a change must also hide what the last method
    // showed: from cat to rigctld, four fields go and two appear.
    const Case cases[] = {
        {PttMethod::none, {}},
        {PttMethod::cat, {"rigMaker", "rigModel", "device", "baud"}},
        {PttMethod::rigctld, {"host", "port"}},
        {PttMethod::rts, {"device", "invert"}},
        {PttMethod::dtr, {"device", "invert"}},
        {PttMethod::cm108, {"device", "gpio", "invert"}},
    };
    RadioDialog dialog(RadioSetup{});
    // isVisible() is false for children of a window that is not shown, so without this the wanted
    // fields could not be told from the hidden ones.
    dialog.show();
    for (const Case& c : cases) {
        chooseMethod(dialog, c.method);
        for (const char* name : all) {
            // Compared as std::string because == on two const char* would compare addresses.
            const bool wanted = std::find_if(c.shown.begin(), c.shown.end(), [name](const char* s) {
                                    return std::string(s) == name;
                                }) != c.shown.end();
            EXPECT_EQ(field<QWidget>(dialog, name)->isVisible(), wanted)
                << name << " for method " << static_cast<int>(c.method);
        }
        // The timing fields do not depend on the method and stay visible even for none.
        EXPECT_TRUE(field<QWidget>(dialog, "lead")->isVisible());
        EXPECT_TRUE(field<QWidget>(dialog, "maxTransmit")->isVisible());
    }
}

TEST_F(RadioDialogTest, FieldsThatMakeNoWholeSettingAreRefusedWithTheReason) {
    RadioDialog dialog(RadioSetup{});
    chooseMethod(dialog, PttMethod::cat);
    // Spaces rather than an empty text: a blank device has to count as missing too.
    field<QLineEdit>(dialog, "device")->setText(QStringLiteral("  "));
    dialog.accept();
    // Rejected is 0, which is also the result of a dialog not yet finished, so this shows that
    // accept() turned back without accepting.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(field<QLabel>(dialog, "problem")->text(), QStringLiteral("the device is missing"));

    // The same dialog is corrected and accepted, so a refusal must leave it usable. No rig was
    // chosen, so the 1 in the resulting text is the model the dialog starts with.
    field<QLineEdit>(dialog, "device")->setText(QStringLiteral("/dev/ttyUSB1"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(pttChoiceText(dialog.setup().ptt), "cat:1:/dev/ttyUSB1");
}

TEST_F(RadioDialogTest, TheAcceptedSetupIsRememberedAndShownAgain) {
    {
        // Nothing is stored yet in this test's folder, so the first three checks pin the defaults:
        // no method, 100 ms of lead and 600 s at most.
        RadioDialog dialog(loadRadioSetup());
        EXPECT_EQ(field<QComboBox>(dialog, "method")->currentData().toInt(),
                  static_cast<int>(PttMethod::none));
        EXPECT_EQ(field<QSpinBox>(dialog, "lead")->value(), 100);
        EXPECT_EQ(field<QSpinBox>(dialog, "maxTransmit")->value(), 600);
        chooseMethod(dialog, PttMethod::cm108);
        field<QLineEdit>(dialog, "device")->setText(QStringLiteral("/dev/hidraw1"));
        field<QSpinBox>(dialog, "gpio")->setValue(4);
        field<QCheckBox>(dialog, "invert")->setChecked(true);
        // Lead and maximum time are set away from the defaults checked above, so a value lost on
        // the way would come back as 100 or 600 and be noticed.
        field<QSpinBox>(dialog, "lead")->setValue(250);
        field<QSpinBox>(dialog, "tail")->setValue(40);
        field<QSpinBox>(dialog, "maxTransmit")->setValue(180);
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        saveRadioSetup(dialog.setup());
    }
    // Read with plain QSettings rather than loadRadioSetup, which pins the key names and units:
    // renaming a key in both save and load would still fail here. The inversion has a key of its
    // own and is not part of the ptt text.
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
        // A serial line without its device is no whole choice, so the method falls back to none,
        // and the stored inversion is dropped with it.
        stored.setValue("ptt", "rts");
        stored.setValue("invert", true);
        // Not a number, so lead alone goes back to 100 ms while its neighbour, tail, keeps the
        // stored 70.
        stored.setValue("leadMs", "soon");
        stored.setValue("tailMs", 70);
        // Zero reads as a number but is not accepted as a maximum time; 600 s takes its place.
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
    // Saving must write only the radio keys; clearing the whole store first would lose the
    // geometry checked next.
    saveRadioSetup(setup);
    EXPECT_EQ(QSettings(QStringLiteral("kora"), QStringLiteral("kora")).value("window/geometry"),
              QStringLiteral("kept"));
}

// The list is Hamlib's: every model it names is a rig Hamlib has the capabilities of, under
// its maker; the model chosen is the number stored, and a stored one is shown by name again.
TEST_F(RadioDialogTest, RigsAreChosenByMakerAndModelFromHamlibsList) {
    const std::vector<HamlibRig>& rigs = hamlibRigs();
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(rigs.size(), 100u);
    for (const HamlibRig& rig : rigs) {
        const rig_caps* caps = rig_get_caps(rig.model);
        ASSERT_NE(caps, nullptr) << rig.model;
        EXPECT_EQ(rig.name, caps->model_name);
        EXPECT_EQ(rig.maker, caps->mfg_name);
    }
    // Any maker but Hamlib will do, so that choosing it really changes the maker box. Taking the
    // first one found avoids relying on a particular rig being in the installed Hamlib.
    const auto other = std::find_if(rigs.begin(), rigs.end(),
                                    [](const HamlibRig& rig) { return rig.maker != "Hamlib"; });
    ASSERT_NE(other, rigs.end());

    RadioDialog dialog(RadioSetup{});
    chooseMethod(dialog, PttMethod::cat);
    auto* makers = field<QComboBox>(dialog, "rigMaker");
    auto* models = field<QComboBox>(dialog, "rigModel");
    // Without a setting, Hamlib's dummy rig.
    EXPECT_EQ(makers->currentText(), "Hamlib");
    EXPECT_EQ(models->currentData().toInt(), 1);
    // The maker is chosen first and the model then looked up by number, so the model box has to
    // hold that maker's rigs by then.
    makers->setCurrentIndex(makers->findText(QString::fromStdString(other->maker)));
    const int at = models->findData(other->model);
    ASSERT_GE(at, 0);
    EXPECT_EQ(models->itemText(at),
              QString::fromStdString(other->name + " (" + std::to_string(other->model) + ")"));
    models->setCurrentIndex(at);
    field<QLineEdit>(dialog, "device")->setText(QStringLiteral("/dev/ttyUSB0"));
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(pttChoiceText(dialog.setup().ptt),
              "cat:" + std::to_string(other->model) + ":/dev/ttyUSB0");

    RadioDialog again(dialog.setup());
    EXPECT_EQ(field<QComboBox>(again, "rigMaker")->currentText(),
              QString::fromStdString(other->maker));
    EXPECT_EQ(field<QComboBox>(again, "rigModel")->currentData().toInt(), other->model);

    // A model this Hamlib does not list is kept as it was stored.
    RadioSetup unknown;
    std::string error;
    ASSERT_TRUE(parsePttChoice("cat:987654:/dev/ttyUSB0", unknown.ptt, error)) << error;
    RadioDialog kept(unknown);
    EXPECT_EQ(field<QComboBox>(kept, "rigModel")->currentData().toInt(), 987654);
    // Accepted without touching a field: opening the dialog and pressing OK must not swap the
    // stored rig for a listed one.
    kept.accept();
    EXPECT_EQ(pttChoiceText(kept.setup().ptt), "cat:987654:/dev/ttyUSB0");
}

TEST_F(RadioDialogTest, TestKeysTheRadioForASecondAndSaysWhatHappened) {
    RigServer rig;
    ASSERT_TRUE(rig.running()) << "rigctld did not start";
    RadioDialog dialog(RadioSetup{});
    // With no method there is nothing to key, so the button starts disabled.
    EXPECT_FALSE(field<QPushButton>(dialog, "testButton")->isEnabled());
    chooseMethod(dialog, PttMethod::rigctld);
    field<QLineEdit>(dialog, "host")->setText(QStringLiteral("127.0.0.1"));
    field<QSpinBox>(dialog, "port")->setValue(rig.port());
    auto* test = field<QPushButton>(dialog, "testButton");
    auto* result = field<QLabel>(dialog, "testResult");
    ASSERT_TRUE(test->isEnabled());
    // Taken before the click because keying happens inside it; the span measured below then covers
    // the whole keyed time.
    const auto started = std::chrono::steady_clock::now();
    test->click();
    // Asked of the server with no turn of the event loop in between, so the radio must already be
    // keyed when click() returns.
    EXPECT_EQ(rig.pttState(), "1");
    EXPECT_TRUE(result->text().startsWith("Keyed ")) << result->text().toStdString();
    // Disabled while keyed, so a second test cannot start over the first.
    EXPECT_FALSE(test->isEnabled());
    // qWaitFor runs the event loop, which the release needs to happen. The button coming back
    // marks the end, and 5000 ms is only the limit for a hang.
    ASSERT_TRUE(QTest::qWaitFor([&] { return test->isEnabled(); }, 5000));
    // Only a lower bound is checked, since a busy machine may release later.
    EXPECT_GE(std::chrono::steady_clock::now() - started, RadioDialog::kTestKeyedFor);
    EXPECT_EQ(rig.pttState(), "0");
    EXPECT_TRUE(result->text().endsWith("was keyed for a second and released"))
        << result->text().toStdString();

    // A server that is not there: said at once, and nothing waits.
    rig.stop();
    // Host and port are unchanged, but the server is gone. The result is read right after the
    // click, without waiting.
    test->click();
    EXPECT_TRUE(result->text().startsWith("The radio cannot be keyed: "))
        << result->text().toStdString();
    EXPECT_TRUE(test->isEnabled());

    // Fields that make no setting are refused as OK refuses them.
    chooseMethod(dialog, PttMethod::rts);
    field<QLineEdit>(dialog, "device")->clear();
    test->click();
    EXPECT_EQ(field<QLabel>(dialog, "problem")->text(), QStringLiteral("the device is missing"));
}
