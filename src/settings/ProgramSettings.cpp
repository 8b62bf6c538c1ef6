#include "settings/ProgramSettings.h"

#include <sys/stat.h>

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

void ProgramSettings::SetValue(const QString& key, const QVariant& value) {
    if (settings_) settings_->setValue(key, value);
}

}  // namespace melvora
