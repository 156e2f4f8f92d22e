// The one QApplication of a Qt test program, on the offscreen platform.
#pragma once

#include <QApplication>
#include <QtGlobal>

inline QApplication& qtTestApplication() {
    static int argc = 1;
    static char name[] = "qtloop_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}
