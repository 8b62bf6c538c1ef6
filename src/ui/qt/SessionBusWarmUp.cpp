#include "ui/qt/SessionBusWarmUp.h"

#include <system_error>

#include <QDBusConnection>
#include <QtGlobal>

namespace melvora::qt {

void SessionBusWarmUp::Start() {
    if (started_) return;
    started_ = true;
    searching_ = qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
    try {
        thread_ = std::thread([this] {
            QDBusConnection::sessionBus();
            connected_ = true;
        });
    } catch (const std::system_error&) {
        // No thread to be had: the bridge connects by itself, as it would anyway.
    }
}

void SessionBusWarmUp::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace melvora::qt
