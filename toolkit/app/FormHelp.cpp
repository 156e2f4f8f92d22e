// The help key of a form: a filter on the application's key presses that takes F1 when it
// reaches a control of the form's own window. So the window that has the keyboard answers
// alone: a modal dialog over the main window, or the favourites window, which Qt counts
// as part of the main window when it decides which window is active (its shortcuts would
// answer for the main window's context).
#include "toolkit/app/FormHelp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/log/Log.h"
#include "toolkit/app/Application.h"

namespace {

class HelpKey : public QObject {
public:
    HelpKey(QWidget& form, int context) : QObject(&form), m_form(form), m_context(context) {
        if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        const auto* widget = qobject_cast<const QWidget*>(receiver);
        if (widget == nullptr || widget->window() != &m_form) return false;
        // A key held down opens the page once.
        if (!key->isAutoRepeat())
            parlune::log::guarded("The help key", [this] { Application->HelpCommand(HELP_CONTEXT, m_context); });
        return true;
    }

private:
    QWidget& m_form;
    int m_context;
};

}  // namespace

void SetHelpContext(QWidget& form, int context) {
    new HelpKey(form, context);   // owned by the form
}
