#include "settings/ProgramSettings.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <QFile>
#include <QSettings>

namespace melvora {
namespace {

QtMessageHandler outerHandler = nullptr;
std::thread::id settingsThread;
int openFiles = 0;  // the filter is installed while any is open

// Qt reports a stored value it cannot read (a type it does not know, data that makes no sense)
// while it reads the file; such a value is simply not used, so what Qt says about the file on
// the thread that has it open is left out. Other threads' messages go on as before.
void WithoutFileReports(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (std::this_thread::get_id() == settingsThread) return;
    if (outerHandler) outerHandler(type, context, message);
}

bool IsFolder(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

void SayNothingIsKept() {
    static bool said = false;
    if (said) return;
    said = true;
    std::fputs(
        "melvora: gew\u00E4hlte Einstellungen werden nicht behalten (weder ein Ordner in HOME "
        "noch ein absoluter XDG_CONFIG_HOME)\n",
        stderr);
}

std::string Quoted(const std::string& text) {
    return "\u00BB" + text + "\u00AB";
}

struct Cause {
    std::string said;   // on standard error
    std::string brief;  // in the panel's status
};

// Why QSettings could not write `path`: it says only that it could not. Looked up the way its
// writer fails, in its order: the file, the folder it writes a new file in, the disk.
Cause WhyNotKept(const std::string& path) {
    const std::string folder = path.substr(0, path.rfind('/'));
    struct stat info;
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return {Quoted(path) + " ist ein Ordner", "Ordner statt Datei"};
    if (exists && access(path.c_str(), R_OK) != 0)
        return {Quoted(path) + " ist nicht lesbar", "Datei nicht lesbar"};
    if (exists && access(path.c_str(), W_OK) != 0 && errno != EROFS)
        return {"keine Schreibrechte f\u00FCr " + Quoted(path), "nicht schreibbar"};
    if (access(folder.c_str(), W_OK) != 0) {
        if (errno == EROFS)
            return {"Datentr\u00E4ger ist schreibgesch\u00FCtzt", "schreibgesch\u00FCtzt"};
        if (errno == ENOENT)
            return {"den Ordner " + Quoted(folder) + " gibt es nicht", "kein Ordner"};
        return {"keine Schreibrechte im Ordner " + Quoted(folder), "nicht schreibbar"};
    }
    struct statvfs disk;
    const auto needed = static_cast<unsigned long long>(exists ? info.st_size : 0) + 4096;
    if (statvfs(folder.c_str(), &disk) == 0 &&
        static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < needed)
        return {"kein Platz mehr auf dem Datentr\u00E4ger", "kein Platz"};
    return {"Grund unbekannt", "Fehler"};
}

Cause TooLarge(const std::string& path) {
    return {Quoted(path) + " ist gr\u00F6\u00DFer als " + std::to_string(SettingsSizeLimit / 1024) +
                " KiB und wird weder gelesen noch ge\u00E4ndert",
            "Datei zu gro\u00DF"};
}

std::string SayNotKept(const Cause& cause) {
    static bool said = false;
    if (!said)
        std::fprintf(stderr, "melvora: gew\u00E4hlte Einstellungen werden nicht behalten: %s\n",
                     cause.said.c_str());
    said = true;
    return cause.brief;
}

bool IsTooLarge(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_size > SettingsSizeLimit;
}

}  // namespace

std::string SettingsFilePath(const char* home, const char* configHome) {
    std::string folder;
    if (configHome && configHome[0] == '/')
        folder = configHome;
    else if (home && home[0] == '/' && IsFolder(home))
        folder = std::string(home) + "/.config";
    else
        return {};
    return folder + "/Melvora/Melvora.conf";
}

ProgramSettings::ProgramSettings() {
    const std::string path = SettingsFilePath(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"));
    if (path.empty()) {
        SayNothingIsKept();
        return;
    }
    path_ = path;
    tooLarge_ = IsTooLarge(path);
    if (tooLarge_) return;
    if (openFiles++ == 0) {
        settingsThread = std::this_thread::get_id();
        outerHandler = qInstallMessageHandler(WithoutFileReports);
    }
    settings_ =
        std::make_unique<QSettings>(QFile::decodeName(path.c_str()), QSettings::NativeFormat);
}

ProgramSettings::~ProgramSettings() {
    if (!settings_) return;
    settings_.reset();  // writes what was set, still without the reports
    if (--openFiles == 0) qInstallMessageHandler(outerHandler);
}

bool ProgramSettings::Contains(const QString& key) const {
    return settings_ && settings_->value(key).isValid();
}

QVariant ProgramSettings::Value(const QString& key, const QVariant& fallback) const {
    if (!settings_) return fallback;
    const QVariant value = settings_->value(key);
    return value.isValid() ? value : fallback;
}

std::string ProgramSettings::SetValue(const QString& key, const QVariant& value) {
    if (tooLarge_) return SayNotKept(TooLarge(path_));
    if (!settings_) return {};
    settings_->setValue(key, value);
    settings_->sync();
    if (settings_->status() == QSettings::NoError) return {};
    return SayNotKept(WhyNotKept(path_));
}

}  // namespace melvora
