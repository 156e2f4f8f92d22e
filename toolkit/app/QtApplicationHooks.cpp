// The hooks of the application and screen objects, served by Qt.
#include "toolkit/app/QtApplicationHooks.h"

#include <QApplication>
#include <QCursor>
#include <QString>
#include <QWidget>

#include "platform/tray/CaptionedMessageBox.h"
#include "toolkit/app/Application.h"
#include "toolkit/app/Forms.h"

namespace {

// The screen cursor is one program-wide setting, so at most one override is kept.
void showCursor(TCursor cursor) {
    const bool overridden = QGuiApplication::overrideCursor() != nullptr;
    if (cursor == crDefault) {
        while (QGuiApplication::overrideCursor() != nullptr)
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    const QCursor shape(cursor == crHourGlass ? Qt::WaitCursor : Qt::ArrowCursor);
    if (overridden)
        QGuiApplication::changeOverrideCursor(shape);
    else
        QGuiApplication::setOverrideCursor(shape);
}

void showException(const std::exception& error) {
    QString text = QString::fromUtf8(error.what());
    // The class library ends the text with a full stop when it has none.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    parlune::platform::CaptionedMessageBox box(QMessageBox::Critical, QString::fromStdString(Application->Title), text,
                                               QMessageBox::Ok);
    // An error names paths as they stand, markup-like or not.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void minimizeAll() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->showMinimized();
}

}  // namespace

void installQtApplicationHooks() {
    Screen->OnCursorChange = showCursor;
    Application->OnShowException = showException;
    Application->OnMinimize = minimizeAll;
}
