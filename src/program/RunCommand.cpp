#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QGuiApplication>

#include "chart/ChartModel.h"
#include "chart/ChartPdf.h"
#include "chords/ChordTable.h"
#include "program/CommandLine.h"
#include "program/LocaleText.h"
#include "song/Song.h"
#include "song/qt/SongPdf.h"

namespace melvora {
namespace {

// On the command line only the program's own line reaches standard error: Qt's notes are left
// out, and a fatal one (no platform plugin at all) ends the run with a line of the program's.
void QuietMessageHandler(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    std::fputs("melvora: die Tabelle kann nicht gezeichnet werden: Qt startet nicht\n", stderr);
    std::_Exit(1);
}

void QuietSongMessageHandler(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    std::fputs("melvora: das Lied kann nicht gezeichnet werden: Qt startet nicht\n", stderr);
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

// The largest song text read from a file: far more than any song, far less than memory.
constexpr std::size_t MostSongBytes = 1 << 20;

std::string ReadCause(int error) {
    switch (error) {
        case ENOENT:
            return "nicht gefunden";
        case EACCES:
        case EPERM:
            return "keine Leserechte";
        case EISDIR:
            return "ein Ordner, keine Datei";
        case ELOOP:
            return "zu viele symbolische Verkn\u00FCpfungen hintereinander";
        case ENAMETOOLONG:
            return "Name zu lang";
        case EIO:
            return "Ein-/Ausgabefehler des Datentr\u00E4gers";
        default:
            return "Fehler Nr. " + std::to_string(error);
    }
}

// The song's text from the file `path` ("-": standard input), or a German sentence in `problem`.
std::string ReadSongFile(const std::string& path, std::string& problem) {
    const bool standardInput = path == "-";
    const std::string shown = standardInput ? std::string("die Standardeingabe")
                                            : "\u00BB" + LocaleToUtf8(path) + "\u00AB";
    const int fd = standardInput ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) {
        problem = shown + " kann nicht gelesen werden: " + ReadCause(errno);
        return {};
    }
    std::string text;
    char buffer[65536];
    ssize_t got = 0;
    while (!S_ISDIR(status.st_mode) && (got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > MostSongBytes) break;
    }
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    if (!standardInput) close(fd);
    if (got < 0 || S_ISDIR(status.st_mode))
        problem = shown + " kann nicht gelesen werden: " + ReadCause(error);
    else if (text.size() > MostSongBytes)
        problem = shown + " ist gr\u00F6\u00DFer als 1 MiB: so lang ist kein Lied";
    return text;
}

// The song as PDF pages; the words it cannot read are named on standard error, and the pages
// show the rest.
int WriteSong(const CommandLine& command) {
    std::string problem;
    const std::string text =
        command.songFromFile ? ReadSongFile(command.song, problem) : LocaleToUtf8(command.song);
    if (!problem.empty()) {
        std::fprintf(stderr, "melvora: %s\n", problem.c_str());
        return UsageExitCode;
    }
    NeedNoDesktop();
    qInstallMessageHandler(QuietSongMessageHandler);
    static int argc = 1;
    static char name[] = "melvora";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    const song::BNaming naming = command.englishB ? song::BNaming::English : song::BNaming::German;
    const song::Song song =
        song::ReadSong(text, {command.family, naming, command.transpose}, LoadChordTable());
    for (const std::string& line : song.problems)
        std::fprintf(stderr, "melvora: %s\n", line.c_str());
    problem = song::WriteSongPdf(song, command.family, command.transpose, command.file);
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
        case CommandLine::Action::WriteSong:
            return WriteSong(command);
        case CommandLine::Action::Refuse:
            std::fputs(command.text.c_str(), stderr);
            return UsageExitCode;
        case CommandLine::Action::OpenWindow:
            break;
    }
    return UsageExitCode;  // the window is not this function's to open
}

}  // namespace melvora
