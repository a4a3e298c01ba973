/*
 * Adds the push-to-talk menu and keeps the radio keying in step with the saved setup. Installation
 * and each accepted dialog go through the same helper, so both configure the keying and report an
 * opening error alike.
 */
#include "app/radio_menu.h"

#include <QMenuBar>

#include "adapters/qt/radio_dialog.h"
#include "adapters/qt/radio_settings.h"

namespace {

void useRadio(MainWindow& window, RadioKeying& radio, const RadioSetup& setup) {
    std::string error;
    // The opener fills error before configure() runs, and the keying is configured even when there
    // is one.
    radio.configure(pushToTalkOpener(setup.ptt, error), setup.keying);
    if (!error.empty()) window.showStatus("The radio cannot be keyed: " + error);
}

}  // namespace

void installRadioMenu(MainWindow& window, RadioKeying& radio) {
    useRadio(window, radio, loadRadioSetup());
    auto* menu = new QMenu(QStringLiteral("&Radio"), &window);
    QAction* item = menu->addAction(QStringLiteral("&Push-to-talk..."));
    item->setObjectName(QStringLiteral("radioDialog"));
    // Beside the station's own menus, before Help.
    const QList<QAction*> menus = window.menuBar()->actions();
    // With no menus yet, the null position makes insertMenu append.
    window.menuBar()->insertMenu(menus.isEmpty() ? nullptr : menus.back(), menu);
    // The lambda holds radio by reference, so radio must outlive every use of this item.
    QObject::connect(item, &QAction::triggered, &window, [&window, &radio] {
        RadioDialog dialog(loadRadioSetup(), &window);
        if (dialog.exec() != QDialog::Accepted) return;
        saveRadioSetup(dialog.setup());
        window.showStatus("Push-to-talk: " + pttChoiceText(dialog.setup().ptt) +
                          (radio.keyed() ? ", from the next transmission on" : ""));
        // Comes after the confirmation, so that an error is the later status text.
        useRadio(window, radio, dialog.setup());
    });
}
