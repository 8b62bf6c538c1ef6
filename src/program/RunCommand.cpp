#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QGuiApplication>

#include "chart/ChartModel.h"
#include "chart/ChartPdf.h"
#include "chords/ChordTable.h"
#include "program/CommandLine.h"

namespace melvora {
namespace {

// On the command line only the program's own line reaches standard error: Qt's notes are left
// out, and a fatal one (no platform plugin at all) ends the run with a line of the program's.
void QuietMessageHandler(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    std::fputs("melvora: die Tabelle kann nicht gezeichnet werden: Qt startet nicht\n", stderr);
    std::_Exit(1);
}

// The chart needs no runtime folder, display, session bus or desktop theme. Qt looks for a
// sandbox marker in the runtime folder as it starts, and on the way creates that folder (or
// one in TMPDIR) or corrects its permissions: both are pointed at a file that is no folder, so
// the look-up ends without a trace. A theme could talk to the desktop; the chart takes none.
void NeedNoDesktop() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    qunsetenv("SNAP");
    struct stat null;
    if (stat("/dev/null", &null) == 0 && !S_ISDIR(null.st_mode)) {
        qputenv("XDG_RUNTIME_DIR", "/dev/null");
        qputenv("TMPDIR", "/dev/null");
    }
}

// The chart needs Qt's fonts and painter but no display: the offscreen platform serves,
// whatever platform the environment names for windows.
int WriteChart(const CommandLine& command) {
    NeedNoDesktop();
    qInstallMessageHandler(QuietMessageHandler);
    static int argc = 1;
    static char name[] = "melvora";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    const chart::Chart chart = chart::BuildChart(command.family, LoadChordTable());
    const std::string problem = chart::WriteChartPdf(chart, command.file);
    if (problem.empty()) return 0;
    std::fprintf(stderr, "melvora: %s\n", problem.c_str());
    return UsageExitCode;
}

}  // namespace

int RunCommand(const CommandLine& command) {
    switch (command.action) {
        case CommandLine::Action::PrintHelp:
        case CommandLine::Action::PrintVersion:
            std::fputs(command.text.c_str(), stdout);
            return 0;
        case CommandLine::Action::WriteChart:
            return WriteChart(command);
        case CommandLine::Action::Refuse:
            std::fputs(command.text.c_str(), stderr);
            return UsageExitCode;
        case CommandLine::Action::OpenWindow:
            break;
    }
    return UsageExitCode;  // the window is not this function's to open
}

}  // namespace melvora
