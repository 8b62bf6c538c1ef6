#include "ui/qt/Application.h"

#include <unistd.h>

#include <cstdio>

#include <QApplication>
#include <QByteArray>

#include "ui/Toolkit.h"

namespace melvora::qt {
namespace {

// Qt's own report of a failed platform start is several lines long; the program prints one.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "%s\n", NoDisplayMessage);
    std::fflush(stderr);
    _exit(1);
}

// The platform plugins that talk to a display server (xcb is the default on this system).
bool NeedsDisplayServer() {
    const QByteArray platforms = qgetenv("QT_QPA_PLATFORM").trimmed();
    if (platforms.isEmpty()) return true;
    const QByteArray first = platforms.split(';').first().split(':').first().trimmed();
    return first.startsWith("xcb") || first.startsWith("wayland");
}

bool DisplayServerNamed() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

std::unique_ptr<QApplication> StartApplication() {
    if (NeedsDisplayServer() && !DisplayServerNamed()) return nullptr;
    // The program takes no command line; Qt keeps references to these for the whole run.
    static int argc = 1;
    static char name[] = "melvora";
    static char* argv[] = {name, nullptr};
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return application;
}

}  // namespace melvora::qt
