/*
 * Stores the song dialog's input in the program's settings and reads it back, with one value for
 * each field of SongNotes. Save sets no size limit of its own; the caller measures with KeptSize
 * first.
 */
#include "song/qt/SongMemory.h"

#include <algorithm>

#include "settings/ProgramSettings.h"

namespace melvora::song {
namespace {

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

// Counts bytes, not characters: a letter, a quote and a line break make 1 + 2 + 5 = 8, and a
// two-byte UTF-8 letter makes 2.
std::size_t KeptSize(std::string_view utf8) {
    std::size_t size = 0;
    for (const unsigned char c : utf8)
        size += c < 0x20 || c == 0x7F ? 5 : c == '\\' || c == '"' ? 2 : 1;
    return size;
}

SongNotes QtSongMemory::Load() {
    const ProgramSettings s;
    SongNotes notes;
    notes.text = s.Value(QStringLiteral("Lied/text")).toString().toStdString();
    notes.title = s.Value(QStringLiteral("Lied/title")).toString().toStdString();
    notes.englishB = s.Value(QStringLiteral("Lied/englishB"), false).toBool();
    // Brings a stored number into the dialog's range: 40 becomes 11, and text that is no number
    // becomes 0.
    notes.transpose = std::clamp(s.Value(QStringLiteral("Lied/transpose"), 0).toInt(), -11, 11);
    return notes;
}

std::string QtSongMemory::Save(const SongNotes& notes) {
    ProgramSettings s;
    std::string problem;
    for (const auto& [key, value] :
         {std::pair{QStringLiteral("Lied/text"), QVariant(Text(notes.text))},
          std::pair{QStringLiteral("Lied/title"), QVariant(Text(notes.title))},
          std::pair{QStringLiteral("Lied/englishB"), QVariant(notes.englishB)},
          std::pair{QStringLiteral("Lied/transpose"), QVariant(notes.transpose)}}) {
        if (s.Value(key) == value) continue;  // only what changed is written
        const std::string why = s.SetValue(key, value);
        // The first cause is reported, but the remaining values are still tried.
        if (problem.empty()) problem = why;
    }
    return problem;
}

}  // namespace melvora::song
