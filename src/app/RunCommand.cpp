#include <cstdio>

#include <QByteArray>
#include <QGuiApplication>

#include "app/CommandLine.h"
#include "chart/ChartModel.h"
#include "chart/ChartPdf.h"
#include "chords/ChordTable.h"

namespace melvora {
namespace {

// On the command line only the program's own line should reach standard error; Qt's notes
// (such as a missing XDG_RUNTIME_DIR) are left out, its errors are kept.
void QuietMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The chart needs Qt's fonts and painter but no display: the offscreen platform serves,
// whatever platform the environment names for windows.
int WriteChart(const CommandLine& command) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
