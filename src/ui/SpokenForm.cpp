/*
 * Rewrites a Latin-1 text for speech in one pass from left to right. SpokenForm first tries two
 * fixed abbreviations, then takes a whole run of word characters to SpokenWord, and gives any
 * other byte to AppendBetween. SpokenWord tries a key, then a chord, then a degree sign, and
 * returns the word unchanged when none fits. Helpers signal "not mine" with an empty string.
 */
#include "ui/SpokenForm.h"

#include <array>
#include <cctype>
#include <utility>

namespace melvora {
namespace {

constexpr char Degree = '\xB0';

// The note names a key or a chord root is written with, and how the voice is to get them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> Notes{{
    {"c", "c"},
    {"cis", "zis"},
    {"d", "d"},
    {"dis", "dis"},
    {"e", "e"},
    {"f", "f"},
    {"fis", "fis"},
    {"g", "g"},
    {"gis", "gis"},
    {"a", "a"},
    {"ais", "ahis"},
    {"h", "h"},
}};

// A chord's suffixes, as the chord table writes them after the root.
constexpr std::array<std::string_view, 4> Suffixes{"m", "7", "m7", "m\xB0"};

// Bytes from 0xC0 up include the Latin-1 umlauts, which have to stay inside their word, or its
// pieces would be looked up as note names. The cast matters because isalnum is undefined for
// negative char values.
bool IsWordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '\'' || c == Degree || u >= 0xC0;
}

std::string_view SpokenNote(std::string_view note) {
    for (const auto& [written, spoken] : Notes)
        if (written == note) return spoken;
    return {};
}

// Only a closing degree sign is replaced: "m\xB0" becomes "m vermindert", while "m7" passes
// through.
std::string SpokenSuffix(std::string_view suffix) {
    if (suffix.empty() || suffix.back() != Degree) return std::string(suffix);
    suffix.remove_suffix(1);
    return std::string(suffix) + (suffix.empty() ? "" : " ") + "vermindert";
}

// A key with or without its octave mark ("cis'"), or empty when `word` is none.
std::string SpokenKey(std::string_view word) {
    // Just one mark is removed, so "c''" leaves "c'", which is no note, and the word counts as no
    // key.
    const bool marked = word.size() > 1 && word.back() == '\'';
    if (marked) word.remove_suffix(1);
    const std::string_view note = SpokenNote(word);
    if (note.empty()) return {};
    return std::string(note) + (marked ? " eingestrichen" : "");
}

// A chord's name ("Cism7", "Gm\xB0"), or empty when `word` is none.
std::string SpokenChord(std::string_view word) {
    if (word.empty() || !std::isupper(static_cast<unsigned char>(word[0]))) return {};
    // Roots have one to three letters, and the rest must be a known suffix. "Cism7" fails as "c" +
    // "ism7" and as "ci" + "sm7", then matches as "cis" + "m7" and gives "Zis m7".
    for (std::size_t rootEnd = 1; rootEnd <= word.size() && rootEnd <= 3; ++rootEnd) {
        std::string root(word.substr(0, rootEnd));
        root[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(root[0])));
        std::string_view note = SpokenNote(root);
        const std::string_view suffix = word.substr(rootEnd);
        bool known = suffix.empty();
        for (std::string_view s : Suffixes) known = known || s == suffix;
        if (note.empty() || !known) continue;
        std::string spoken(note);
        spoken[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(spoken[0])));
        return suffix.empty() ? spoken : spoken + " " + SpokenSuffix(suffix);
    }
    return {};
}

std::string SpokenWord(std::string_view word) {
    // Keys are written in lower case and chords begin with a capital, so no word can match both.
    if (std::string key = SpokenKey(word); !key.empty()) return key;
    if (std::string chord = SpokenChord(word); !chord.empty()) return chord;
    if (word.size() > 1 && word.back() == Degree) return SpokenSuffix(word);
    if (word == "\xB0") return "vermindert";
    return std::string(word);
}

// The signs between words: what a speech server would name aloud becomes a pause.
void AppendBetween(std::string& out, char c, std::string_view rest) {
    const bool beforeSpace = rest.empty() || rest.front() == ' ';
    const auto letter = [](char d) { return std::isalpha(static_cast<unsigned char>(d)) != 0; };
    // A sign inside a token stays: "12:30" is unchanged, while "Akkord: Gm" becomes "Akkord, Gm".
    if ((c == ':' || c == ';') && beforeSpace) {
        out += c == ':' ? ',' : '.';
    } else if (c == ',' && !out.empty() && letter(out.back()) && !rest.empty() &&
               letter(rest.front())) {
        out += ", ";
    } else {
        out += c;
    }
}

}  // namespace

std::string SpokenForm(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t at = 0;
    while (at < text.size()) {
        // This has to come before the word branch, which would take "Taste" alone and leave the
        // brackets to be copied.
        if (text.substr(at).starts_with("Taste(n)")) {
            out += "Tasten";
            at += 8;
        } else if (text.substr(at).starts_with("verm.") && (at == 0 || !IsWordChar(text[at - 1]))) {
            out += "vermindert";
            at += 5;
        } else if (IsWordChar(text[at])) {
            // Taking the longest run means only whole words are looked up, so the "d" in "das" is
            // not treated as a note.
            std::size_t end = at;
            while (end < text.size() && IsWordChar(text[end])) ++end;
            out += SpokenWord(text.substr(at, end - at));
            at = end;
        } else {
            AppendBetween(out, text[at], text.substr(at + 1));
            ++at;
        }
    }
    return out;
}

}  // namespace melvora
