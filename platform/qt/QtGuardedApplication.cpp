// Every event Qt delivers passes through notify, so one catch here covers every handler.
#include "platform/qt/QtGuardedApplication.h"

#include "platform/log/Log.h"

namespace parlune::platform {

bool QtGuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        parlune::log::logCurrentException("A Qt event handler");
        return false;
    }
}

}  // namespace parlune::platform
