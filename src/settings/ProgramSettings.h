#pragma once

#include <cstdint>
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

// A settings file larger than this is neither read nor changed: the program's own is a few
// hundred bytes, and a larger one would be held in memory whole and rewritten whole on each
// change of a choice.
inline constexpr std::int64_t SettingsSizeLimit = 64 * 1024;

// The program's settings file, open while the object lives. Without a place for it nothing is
// read or kept, and standard error says so once a run. A file beyond SettingsSizeLimit reads as
// empty and keeps nothing. A value the file holds in a form that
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
    // Keeps `value` at once. Empty when it is kept (or there is no place for it, said at the
    // start); else the cause in a word or two, for a small status field. Standard error gets
    // the whole cause once a run.
    std::string SetValue(const QString& key, const QVariant& value);

private:
    std::string path_;
    std::unique_ptr<QSettings> settings_;  // null: nothing may be kept
    bool tooLarge_ = false;
};

}  // namespace melvora
