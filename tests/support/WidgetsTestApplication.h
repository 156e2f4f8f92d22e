// The one QApplication of a widget test program (header only: the support library itself
// links no Qt). Widgets are tested offscreen unless the run chose a platform.
#pragma once

#include <QApplication>

namespace parlune::test {

inline QApplication& widgetsTestApplication() {
    static int argc = 1;
    static char name[] = "parlune_widget_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: Qt's objects (the test API's input devices among
    // them) must not be torn down by exit().
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace parlune::test
