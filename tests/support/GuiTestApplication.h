// The one QApplication of a widget test program, on the offscreen platform. It is freed
// when the tests are over rather than at exit, where the pointing device that simulated
// mouse events register would outlive the registry it belongs to.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>

inline QApplication& guiTestApplication() {
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = nullptr;
    if (!application) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = new QApplication(argc, argv);
        struct Ending : ::testing::Environment {
            void TearDown() override {
                delete application;
                application = nullptr;
            }
        };
        ::testing::AddGlobalTestEnvironment(new Ending);
    }
    return *application;
}
