/*
 * Makes Qt's session bus connection on a helper thread and raises a flag once that call has
 * returned.
 */
#include "ui/qt/SessionBusWarmUp.h"

#include <QDBusConnection>
#include <QtGlobal>

namespace melvora::qt {

void SessionBusWarmUp::Start() {
    if (thread_.Started()) return;
    searching_ = qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
    thread_.Start([this] {
        QDBusConnection::sessionBus();
        connected_ = true;
    });
}

}  // namespace melvora::qt
