// The one QApplication of a Qt test program, on the offscreen platform: the guarded one
// the programs use.
#pragma once

#include <QApplication>
#include <QtGlobal>

#include "platform/qt/QtGuardedApplication.h"

inline QApplication& qtTestApplication() {
    static int argc = 1;
    static char name[] = "qtloop_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static parlune::platform::QtGuardedApplication application(argc, argv);
    return application;
}
