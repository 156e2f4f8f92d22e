// Every event Qt delivers passes through notify, so one guard here covers every handler.
#include "platform/qt/QtGuardedApplication.h"

#include "platform/log/Log.h"

namespace parlune::platform {

bool QtGuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    parlune::log::guarded("A Qt event handler", [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace parlune::platform
