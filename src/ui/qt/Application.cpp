#include "ui/qt/Application.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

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

int* givenArgc = nullptr;
char** givenArgv = nullptr;

// The value of Qt's option `name` (-name VALUE, --name VALUE or -name=VALUE), or empty.
QByteArray OptionValue(const char* name) {
    if (givenArgc == nullptr) return {};
    QByteArray value;
    for (int i = 1; i < *givenArgc; ++i) {
        QByteArray argument(givenArgv[i]);
        if (argument.startsWith("--")) argument.remove(0, 1);
        if (!argument.startsWith('-') || argument.size() < 2) continue;
        argument.remove(0, 1);
        if (argument == name && i + 1 < *givenArgc)
            value = givenArgv[++i];
        else if (argument.startsWith(QByteArray(name) + '='))
            value = argument.mid(std::strlen(name) + 1);
    }
    return value;
}

// The platform plugins that talk to a display server (xcb is the default on this system).
bool NeedsDisplayServer() {
    QByteArray platforms = OptionValue("platform").trimmed();
    if (platforms.isEmpty()) platforms = qgetenv("QT_QPA_PLATFORM").trimmed();
    if (platforms.isEmpty()) return true;
    const QByteArray first = platforms.split(';').first().split(':').first().trimmed();
    return first.startsWith("xcb") || first.startsWith("wayland");
}

bool DisplayServerNamed() {
    return !OptionValue("display").isEmpty() || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

void UseCommandLine(int& argc, char** argv) {
    givenArgc = &argc;
    givenArgv = argv;
}

std::unique_ptr<QApplication> StartApplication() {
    if (NeedsDisplayServer() && !DisplayServerNamed()) return nullptr;
    // Qt keeps references to these for the whole run.
    static int argc = 1;
    static char name[] = "melvora";
    static char* argv[] = {name, nullptr};
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
    auto application = givenArgc ? std::make_unique<QApplication>(*givenArgc, givenArgv)
                                 : std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return application;
}

}  // namespace melvora::qt
