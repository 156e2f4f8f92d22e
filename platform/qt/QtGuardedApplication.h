// The QApplication of Parlune's Qt programs. Qt's event loop must never be unwound by an
// exception: one that a slot, a timer, a socket notifier or any other event handler lets
// out goes to the guard of every entry from the event loop (parlune::log::guarded: logged,
// and told to the program's reporter), the event counts as not handled, and the program
// goes on.
#pragma once

#include <QApplication>

namespace parlune::platform {

class QtGuardedApplication final : public QApplication {
public:
    QtGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace parlune::platform
