// The one QApplication of the tray tests.
#pragma once

#include <QApplication>

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "tray_tests";
    static char* argv[] = {name, nullptr};
    // Widgets are tested offscreen unless the run chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: Qt's objects must not be torn down by exit().
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
