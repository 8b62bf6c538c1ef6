/*
 * Holds the caller in a local event loop until Qt's accessibility is active, provided an
 * environment variable or one of two status properties on the session bus asks for it. The
 * property queries block and come before the loop. limitMs therefore bounds the loop alone.
 */
#include "ui/qt/ScreenReaderWait.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

namespace melvora::qt {
namespace {

constexpr int BusAnswerMs = 500;
constexpr int LookEveryMs = 5;

bool StatusSays(const QDBusConnection& bus, const char* property) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.Status") << QString::fromLatin1(property);
    get.setAutoStartService(false);  // a desktop without it stays without it
    const QDBusMessage reply = bus.call(get, QDBus::Block, BusAnswerMs);
    // An error reply, which is also what a timed-out call gives, counts as false.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

}  // namespace

bool AssistiveTechnologyWanted() {
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) return true;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // The second property is read only if the first is not true; two unanswered queries take about
    // 1000 ms.
    return StatusSays(bus, "ScreenReaderEnabled") || StatusSays(bus, "IsEnabled");
}

void WaitForAccessibilityBridge(int limitMs) {
    if (QAccessible::isActive() || !AssistiveTechnologyWanted()) return;
    QEventLoop loop;
    QElapsedTimer waited;
    waited.start();
    QTimer look;
    // Both conditions are tested on ticks only, so the wait can run past limitMs by a tick.
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (QAccessible::isActive() || waited.elapsed() >= limitMs) loop.quit();
    });
    look.start(LookEveryMs);
    loop.exec();
}

}  // namespace melvora::qt
