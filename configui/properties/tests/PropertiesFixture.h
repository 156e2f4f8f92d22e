// The properties dialog over a fresh settings tree, offscreen: the settings record at
// its defaults, the program started without arguments, errors the dialog shows recorded
// instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CatalogueState.h"
#include "catalogue/Settings.h"
#include "catalogue/tests/SettingsFixture.h"
#include "configui/properties/ProgramArguments.h"
#include "configui/properties/PropertiesForm.h"
#include "tests/support/GuiTestApplication.h"
#include "toolkit/app/Application.h"

class PropertiesTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        guiTestApplication();
        Settings = TSettings();
        CatalogueState = TCatalogueState();
        VersionInfo = OSVERSIONINFO{};
        VersionInfo.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
        SetProgramArguments({});
        Application->OnShowException = [this](const std::exception& error) { shown.push_back(error.what()); };
        form = std::make_unique<TPropertiesForm>();
    }
    void TearDown() override {
        form.reset();
        Application->OnShowException = nullptr;
        SetProgramArguments({});
        SettingsTest::TearDown();
    }

    // Shows the dialog (its load runs) and lets Qt settle.
    void open() {
        form->show();
        // The active window, so that focus moves between its controls as the user's would.
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
    }
    void close() {
        form->hide();
        QApplication::processEvents();
    }
    // Opens, runs what the user does, then presses "&OK".
    void pressOk() {
        form->Button1->click();
        QApplication::processEvents();
    }

    // A key-down and key-up as the window system delivers them to a widget.
    static void key(QWidget* widget, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = QString()) {
        QKeyEvent down(QEvent::KeyPress, qtKey, modifiers, text);
        QApplication::sendEvent(widget, &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, modifiers, text);
        QApplication::sendEvent(widget, &up);
    }
    // Types text into an edit as the user would (its change handler runs).
    static void type(TFormEdit* edit, const std::string& text) {
        edit->setFocus();
        edit->selectAll();
        edit->insert(QString::fromStdString(text));
    }

    std::unique_ptr<TPropertiesForm> form;
    std::vector<std::string> shown;
};
