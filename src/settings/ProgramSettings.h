#pragma once

#include <memory>
#include <string>

#include <QString>
#include <QVariant>

class QSettings;

namespace melvora {

// Where the program keeps its choices: <XDG_CONFIG_HOME>/Melvora/Melvora.conf when that is an
// absolute path, else <HOME>/.config/Melvora/Melvora.conf when HOME is an absolute path to a
// folder; empty when neither (a relative XDG_CONFIG_HOME is ignored, as the XDG base directory
// rules say). Either variable may be null.
std::string SettingsFilePath(const char* home, const char* configHome);

// The program's settings file, open while the object lives. Without a place for it nothing is
// read or kept, and standard error says so once a run. A value the file holds in a form that
// cannot be read here (a type this program does not have, or garbage) reads as absent, without
// a word. Made, used and dropped on one thread (the main thread).
class ProgramSettings {
public:
    ProgramSettings();
    ~ProgramSettings();
    ProgramSettings(const ProgramSettings&) = delete;
    ProgramSettings& operator=(const ProgramSettings&) = delete;

    bool Contains(const QString& key) const;
    QVariant Value(const QString& key, const QVariant& fallback = {}) const;
    void SetValue(const QString& key, const QVariant& value);

private:
    std::unique_ptr<QSettings> settings_;  // null: nothing may be kept
};

}  // namespace melvora
