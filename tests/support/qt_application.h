// SPDX-License-Identifier: GPL-3.0-or-later
// The one QApplication of a test program, made on first use: offscreen unless a platform is
// chosen, Fusion style, and not quitting when a window closes.
#pragma once

#include <QApplication>
#include <QStyleFactory>

inline QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "kora_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* app = new QApplication(argc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setQuitOnLastWindowClosed(false);
        return app;
    }();
    return *application;
}
