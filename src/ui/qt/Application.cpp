#include "ui/qt/Application.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

namespace melvora::qt {
namespace {

// The platform that is tried when every platform named fails: it always starts, so a display
// that cannot be reached, or a platform that is not there, shows as this platform instead of
// ending the process inside Qt.
constexpr char FallbackPlatform[] = "offscreen";

// Qt's reports of a display it cannot reach are several lines long; the program prints one.
// A fatal report (a platform plugin that gives up inside Qt, or no platform at all, not even
// the fallback) would end the process with SIGABRT after Qt's text: the program ends it with
// its own line, the one the shell gives for a platform that does not start, and exit code 1.
QByteArray platformsTried;

void QuietStartupMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "melvora: Qt-Plattform \u00bb%s\u00ab l\u00e4sst sich nicht starten\n",
                 platformsTried.constData());
    std::_Exit(1);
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

QByteArray FirstPlatform(const QByteArray& platforms) {
    return platforms.split(';').first().split(':').first().trimmed();
}

bool NamesPlatform(const QByteArray& platforms, const char* name) {
    for (const QByteArray& platform : platforms.split(';'))
        if (platform.split(':').first().trimmed() == name) return true;
    return false;
}

bool IsDisplayServerPlatform(const QByteArray& platform) {
    return platform.startsWith("xcb") || platform.startsWith("wayland");
}

// The platforms Qt would try, in its order: the -platform option, else QT_QPA_PLATFORM; else
// Wayland first where a Wayland display or session is named, then xcb (this system's default).
QByteArray PlatformsToTry() {
    QByteArray named = OptionValue("platform").trimmed();
    if (named.isEmpty()) named = qgetenv("QT_QPA_PLATFORM").trimmed();
    if (!named.isEmpty()) return named;
    const bool wayland =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    return wayland ? "wayland;xcb" : "xcb";
}

QByteArray XDisplay() {
    const QByteArray option = OptionValue("display");
    return option.isEmpty() ? qgetenv("DISPLAY") : option;
}

// Where no Wayland display is named, the Wayland client library connects to this one.
QByteArray WaylandDisplay() {
    const QByteArray named = qgetenv("WAYLAND_DISPLAY");
    return named.isEmpty() ? QByteArrayLiteral("wayland-0") : named;
}

// The display the first display-server platform of the list talks to. A list that goes on to
// xcb without a Wayland display named is taken as meant for the X display.
std::string DisplayTried(const QByteArray& platforms) {
    if (!FirstPlatform(platforms).startsWith("wayland")) {
        const QByteArray x = XDisplay();
        return (x.isEmpty() ? qgetenv("WAYLAND_DISPLAY") : x).toStdString();
    }
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && NamesPlatform(platforms, "xcb") &&
        !XDisplay().isEmpty())
        return XDisplay().toStdString();
    return WaylandDisplay().toStdString();
}

// Qt ends the process with exit code 1 when the display server goes away, after a line of its
// own in English; the program says it in its own words instead.
QtMessageHandler runHandler = nullptr;
std::string displayInUse;

void SayConnectionLost() {
    std::fprintf(stderr, "melvora: Verbindung zur grafischen Anzeige \u00bb%s\u00ab abgebrochen\n",
                 displayInUse.c_str());
}

void ConnectionLossInOwnWords(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
    for (const char* loss : {"The X11 connection broke", "The Wayland connection broke",
                             "The Wayland connection experienced a fatal error"}) {
        if (!message.startsWith(QLatin1String(loss))) continue;
        SayConnectionLost();
        return;
    }
    runHandler(type, context, message);
}

// Qt's X connection is Xlib's too: where Xlib is first to meet the broken connection, its own
// handler prints its lines ("XIO: fatal IO error ...") and ends the process with exit code 1.
// This one says it in the program's words and ends it as that one does.
int XConnectionLost(void*) {
    SayConnectionLost();
    std::exit(1);
}

void SayXConnectionLossInOwnWords() {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using Handler = int (*)(void*);
    if (auto set = reinterpret_cast<Handler (*)(Handler)>(dlsym(xlib, "XSetIOErrorHandler")))
        set(XConnectionLost);
    // The library stays loaded with Qt's X connection; the reference taken here is given back.
    dlclose(xlib);
}

void SayConnectionLossInOwnWords() {
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    displayInUse = (wayland ? WaylandDisplay() : XDisplay()).toStdString();
    runHandler = qInstallMessageHandler(ConnectionLossInOwnWords);
    if (!wayland) SayXConnectionLossInOwnWords();
}

// The command line Qt is given: the program's (or its name alone), and where a display server
// is needed, a last -platform option (the last one counts) with the fallback after the
// platforms Qt would try. Qt keeps references to these for the whole run.
struct QtCommandLine {
    std::vector<QByteArray> texts;
    std::vector<char*> pointers;
    int argc = 0;
};

QtCommandLine& CommandLineFor(const QByteArray& platforms, bool withFallback) {
    static QtCommandLine line;
    line.texts.clear();
    if (givenArgc)
        for (int i = 0; i < *givenArgc; ++i) line.texts.emplace_back(givenArgv[i]);
    else
        line.texts.emplace_back("melvora");
    if (withFallback) {
        line.texts.emplace_back("-platform");
        line.texts.push_back(platforms + ";" + FallbackPlatform);
    }
    line.pointers.clear();
    for (QByteArray& text : line.texts) line.pointers.push_back(text.data());
    line.argc = static_cast<int>(line.texts.size());
    line.pointers.push_back(nullptr);
    return line;
}

// Qt draws a window only into a true-colour visual of 15 bits or more (5-5-5, 5-6-5, 8-8-8,
// 10-10-10); on a palette visual, such as an 8-bit X server's, every paint fails.
constexpr int MinimumDepth = 15;

int ScreenDepth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

}  // namespace

void UseCommandLine(int& argc, char** argv) {
    givenArgc = &argc;
    givenArgv = argv;
}

StartedApplication StartApplication() {
    StartedApplication started;
    const QByteArray platforms = PlatformsToTry();
    const bool needsDisplay = IsDisplayServerPlatform(FirstPlatform(platforms));
    if (needsDisplay && XDisplay().isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        started.start.outcome = ToolkitStart::Outcome::NoDisplayNamed;
        return started;
    }
    // Any platform that fails falls back to the one that always starts, instead of ending the
    // process inside Qt; unless the fallback was asked for itself.
    const bool withFallback = !NamesPlatform(platforms, FallbackPlatform);
    QtCommandLine& line = CommandLineFor(platforms, withFallback);
    platformsTried = platforms;
    const QtMessageHandler previous = qInstallMessageHandler(QuietStartupMessages);
    started.application = std::make_unique<QApplication>(line.argc, line.pointers.data());
    qInstallMessageHandler(previous);
    const bool fellBack =
        withFallback && QGuiApplication::platformName() == QLatin1String(FallbackPlatform);
    if (fellBack && needsDisplay) {
        started.application.reset();
        started.start.outcome = ToolkitStart::Outcome::DisplayUnreachable;
        started.start.display = DisplayTried(platforms);
        return started;
    }
    // A platform without a screen (such as a frame buffer that is not there) cannot show a window.
    if (fellBack || !QGuiApplication::primaryScreen()) {
        started.application.reset();
        started.start.outcome = ToolkitStart::Outcome::PlatformUnavailable;
        started.start.display = platforms.toStdString();
        return started;
    }
    if (const int depth = ScreenDepth(); depth > 0 && depth < MinimumDepth) {
        started.application.reset();
        started.start = {ToolkitStart::Outcome::VisualNotServed, DisplayTried(platforms), depth,
                         MinimumDepth};
        return started;
    }
    if (needsDisplay) SayConnectionLossInOwnWords();
    // Under Wayland the window icon reaches only Qt's own title bar: the desktop (dock, task
    // switcher) shows the icon of the menu entry that this id names.
    QGuiApplication::setDesktopFileName(QStringLiteral(MELVORA_APP_ID));
    return started;
}

}  // namespace melvora::qt
