/*
 * Holds the song of the page's dialog and turns it into JSON for the page. Typing and options
 * change now_, from which Reread builds song_ anew with the chord table and the window's family;
 * Show then sends the result and Keep stores what was entered. Choose, Move and Played step
 * through the song with Mark, which moves current_ without rereading and passes the chord on to
 * the window. Open has to come first: it sets table_ and made_, without which page events are
 * dropped. Chord names and key lists are Latin-1 and pass through Utf8 on their way to the page.
 */
#include "web/WebSong.h"

#include <algorithm>
#include <cstdlib>

#include "chart/ChartModel.h"
#include "chords/Families.h"
#include "chords/Latin1.h"
#include "song/SongSheet.h"
#include "web/FeatureCalls.h"
#include "web/WebChart.h"

namespace melvora::web {
namespace {

constexpr int MostTranspose = 11;
// The printable page's room for rows and notes: A4 less its margins (chart.css).
constexpr double PageContentMm = 297 - 2 * 12;

std::string Setting(const char* key) {
    // The buffer is this function's to free. A null one, which std::free accepts, reads as empty
    // text, so a missing entry and an empty one look the same to LoadSong.
    char* value = mv_setting_within(key, MostSongBytes);
    std::string text = value ? value : "";
    std::free(value);
    return text;
}

// A zero byte would end the text the storage is handed early.
std::string Storable(std::string text) {
    std::string out;
    // The three bytes are U+FFFD in UTF-8, so the text grows by two bytes for each zero byte
    // replaced.
    for (const char c : text) out += c == '\0' ? std::string("\xEF\xBF\xBD") : std::string(1, c);
    return out;
}

std::string Utf8(std::string_view latin1) {
    return Utf8FromLatin1(latin1);
}

// Blanks, tabs and line ends go from both ends; a text of nothing else gives an empty one, which
// Reread takes as no title.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The window's key list as it is said: "gis, a".
std::string SpokenKeys(std::string_view keyList) {
    std::string keys;
    for (const char c : keyList) keys += c == ',' ? std::string(", ") : std::string(1, c);
    return keys;
}

std::string Spoken(const song::Song& song, std::size_t index) {
    const song::SongStep& step = song.steps[index];
    const ResolvedChord& chord = step.mapped.chord;
    std::string spoken = "Schritt " + std::to_string(index + 1) + " von " +
                         std::to_string(song.steps.size()) + ": " + Utf8(song::ShownSymbol(chord)) +
                         ", Tasten " + Utf8(SpokenKeys(chord.keyList)) + ", " +
                         Utf8(chord.qualityLabel);
    // The reason is UTF-8 already, unlike the chord's texts above, so it is added without Utf8.
    if (!step.mapped.reason.empty()) spoken += ". " + step.mapped.reason;
    return spoken;
}

std::string StepJson(const song::Song& song, std::size_t index) {
    const song::SongStep& step = song.steps[index];
    chart::ChartCell cell = chart::CellOf(step.mapped.chord);
    // The star points to the "* " notes that Show lists; the spoken text has the reason itself
    // instead.
    if (!step.mapped.reason.empty()) cell.symbol += " *";
    return "{" + CellFields(cell) + ",\"reason\":" + QuotedUtf8(step.mapped.reason) +
           ",\"typed\":" + QuotedUtf8(step.typed) +
           ",\"spoken\":" + QuotedUtf8(Spoken(song, index)) + "}";
}

// The song's lines in rows of at most SheetColumns steps, as on paper; a bar is an item of its
// own between them.
std::string RowsJson(const song::Song& song) {
    std::string rows;
    for (const auto& line : song.lines) {
        std::string row;
        int steps = 0;
        for (const song::SongMark& mark : line) {
            // A row is closed only when a further step needs room, not as soon as it is full. A
            // bar after the last step that fits therefore stays at the end of that row.
            if (!mark.bar && steps == song::SheetColumns) {
                rows += (rows.empty() ? "[" : ",[") + row + "]";
                row.clear();
                steps = 0;
            }
            row += row.empty() ? "" : ",";
            row += mark.bar ? std::string("{\"bar\":true}")
                            : "{\"step\":" + std::to_string(mark.step) + "}";
            steps += mark.bar ? 0 : 1;
        }
        // An empty line of the song leaves no row.
        if (!row.empty()) rows += (rows.empty() ? "[" : ",[") + row + "]";
    }
    return "[" + rows + "]";
}

template <typename List, typename Write>
std::string Array(const List& list, Write write) {
    std::string out;
    // The comma depends on what is written so far, so `write` must give a text that is not empty
    // for the first item; quoted texts, objects and arrays all do.
    for (const auto& item : list) out += (out.empty() ? "" : ",") + write(item);
    return "[" + out + "]";
}

}  // namespace

SongKept LoadSong() {
    SongKept kept;
    kept.text = Setting("melvora.lied.text");
    kept.title = Setting("melvora.lied.titel");
    // With nothing stored this is false, the German b.
    kept.englishB = Setting("melvora.lied.b") == "h";
    const std::string transpose = Setting("melvora.lied.transponieren");
    char* end = nullptr;
    // The whole entry must be a number within the range, else the transposition stays 0: "5" gives
    // 5, "5x" stops at the x and gives 0, and "12" gives 0 rather than 11. A number too big for
    // long comes back as its limit and fails the range too.
    const long value = std::strtol(transpose.c_str(), &end, 10);
    if (!transpose.empty() && end && *end == '\0' && value >= -MostTranspose &&
        value <= MostTranspose)
        kept.transpose = static_cast<int>(value);
    return kept;
}

// The keys and the "h" and "b" must stay the ones LoadSong reads, or songs already kept are lost
// to it.
void KeepSong(const SongKept& kept) {
    mv_remember("melvora.lied.text", Storable(kept.text).c_str());
    mv_remember("melvora.lied.titel", Storable(kept.title).c_str());
    mv_remember("melvora.lied.b", kept.englishB ? "h" : "b");
    mv_remember("melvora.lied.transponieren", std::to_string(kept.transpose).c_str());
}

void WebSongDialog::Open(const Hooks& hooks, const ChordTable& table) {
    hooks_ = hooks;
    // Only the address is held, so the table must outlive the dialog's use of it.
    table_ = &table;
    // The element is made and the storage restored once; a later opening raises the same element
    // and goes on with now_ and current_ as they were.
    if (!made_) {
        made_ = true;
        now_ = LoadSong();
        mv_song_open(KeysJson().c_str(), MostSongBytes);
        mv_song_restore(now_.text.c_str(), now_.title.c_str(), now_.englishB ? 1 : 0,
                        now_.transpose);
    } else {
        mv_song_raise();
    }
    shown_ = true;
    // Last, because it reads the hooks, the table and now_, and its Show needs the element made
    // above.
    Reread();
}

void WebSongDialog::Typed(int field, std::string_view text, int whole) {
    if (!made_) return;
    const bool title = field == 1;
    (title ? now_.title : now_.text) = std::string(text);
    // With 70000 bytes typed the page hands over 65536, and 70000 > 65536 marks the text as cut.
    // The next event for the same field sets the mark anew, so a shortened text is kept again.
    cut_[title ? 1 : 0] = whole > static_cast<int>(text.size());
    Reread();
    Keep();
}

void WebSongDialog::Option(int which, int value) {
    if (!made_) return;
    // Coming to the front changes nothing the user entered, so nothing is stored.
    if (which == 2) return ChordChanged();
    if (which == 0) now_.englishB = value != 0;
    if (which == 1) {
        // 15 typed becomes 11, and the page is told to show 11.
        now_.transpose = std::clamp(value, -MostTranspose, MostTranspose);
        // A number typed beyond the range shows as the end it was taken for.
        if (now_.transpose != value) mv_song_transposed(now_.transpose);
    }
    Reread();
    Keep();
}

// A text cut short is not kept: what was kept of it stays, rather than a cut song.
void WebSongDialog::Keep() {
    // Only this copy gets the earlier text back; now_ keeps the cut one, which the dialog goes on
    // showing steps for.
    SongKept kept = now_;
    if (cut_[0] || cut_[1]) {
        const SongKept before = LoadSong();
        if (cut_[0]) kept.text = before.text;
        if (cut_[1]) kept.title = before.title;
    }
    KeepSong(kept);
}

void WebSongDialog::Reread() {
    if (!table_) return;
    // Without a hook the family is Yamaha. The clamp keeps it a valid index for BrandFamilyNames
    // in Show.
    family_ = hooks_.family ? std::clamp(hooks_.family(), int{Yamaha}, int{Honer}) : Yamaha;
    const song::SongOptions options{
        family_, now_.englishB ? song::BNaming::English : song::BNaming::German, now_.transpose};
    song_ = song::ReadSong(now_.text, options, *table_);
    // A title typed in its own field goes before the one ReadSong gave; a blank one leaves that in
    // place.
    if (const std::string title = Trimmed(now_.title); !title.empty()) song_.title = title;
    const int last = static_cast<int>(song_.steps.size()) - 1;
    // The place in the song survives an edit where it can: at index 9, a song cut down to 4 steps
    // goes to 3, and from -1 the first chords typed lead to 0. So current_ is -1 exactly when
    // there are no steps.
    current_ = last < 0 ? -1 : std::clamp(current_, 0, last);
    Show();
}

void WebSongDialog::Show() {
    std::vector<std::string> notes;
    if (!song_.namingNote.empty()) notes.push_back(song_.namingNote);
    std::vector<std::string> reasons;
    // Each reason is listed once, in the order of its first step, however many steps share it.
    for (const song::SongStep& step : song_.steps)
        if (!step.mapped.reason.empty() &&
            std::find(reasons.begin(), reasons.end(), step.mapped.reason) == reasons.end())
            reasons.push_back(step.mapped.reason);
    for (const std::string& reason : reasons) notes.push_back("* " + reason);
    for (const std::string& problem : song_.problems) notes.push_back(problem);
    if (cut_[0] || cut_[1])
        notes.push_back(std::string(cut_[0] ? "Der Text" : "Der Titel") +
                        " ist l\u00E4nger als 64 KiB: gelesen wird nur sein Anfang, behalten "
                        "wird er nicht.");
    const std::string family =
        "Familie: " + Utf8(BrandFamilyNames[static_cast<std::size_t>(family_)]);
    mv_song_show(family.c_str(), SongViewJson(song_, current_, Practise(false), notes).c_str());
}

std::string WebSongDialog::Practise(bool finished) const {
    const int count = static_cast<int>(song_.steps.size());
    if (finished) return "Geschafft: alle " + std::to_string(count) + " Akkorde gespielt.";
    if (current_ < 0) return "Keine Akkorde.";
    const ResolvedChord& chord = song_.steps[static_cast<std::size_t>(current_)].mapped.chord;
    return "Jetzt: " + Utf8(song::ShownSymbol(chord)) + " \u2013 Tasten " + Utf8(chord.keyList) +
           " (Schritt " + std::to_string(current_ + 1) + " von " + std::to_string(count) + ")";
}

// `step` is not checked against the song here; the callers do that. The choice handed to the
// window is the step's root column and its three ticks, as if they were set there.
void WebSongDialog::Mark(int step, bool tellWindow) {
    current_ = step;
    mv_song_current(current_, Practise(false).c_str());
    if (!tellWindow || step < 0 || !hooks_.choose) return;
    const song::MappedChord& mapped = song_.steps[static_cast<std::size_t>(step)].mapped;
    hooks_.choose(
        {mapped.rootColumn, mapped.ticks.minor, mapped.ticks.seventh, mapped.ticks.majorSeventh});
}

// A step outside the song is ignored, not moved to the nearest one.
void WebSongDialog::Choose(int step) {
    if (made_ && step >= 0 && step < static_cast<int>(song_.steps.size())) Mark(step, true);
}

void WebSongDialog::Move(int delta) {
    const int last = static_cast<int>(song_.steps.size()) - 1;
    if (!made_ || last < 0) return;
    // At either end a move by one stays there and marks the same step again.
    Mark(delta == -2 ? 0 : delta == 2 ? last : std::clamp(current_ + delta, 0, last), true);
}

// The chord played is compared as the window shows it: one-finger keys and a full chord of
// the same name count alike.
void WebSongDialog::Played(const ChordValues& chord) {
    if (!shown_ || current_ < 0) return;
    const ChordValues& step = song_.steps[static_cast<std::size_t>(current_)].mapped.values;
    // The chord the step names, whichever keys played it.
    if (chord.root != step.root || chord.quality != step.quality) return;
    if (current_ + 1 < static_cast<int>(song_.steps.size())) {
        Mark(current_ + 1, true);
        const ResolvedChord& next = song_.steps[static_cast<std::size_t>(current_)].mapped.chord;
        // Here the texts stay Latin-1, as say_ takes them; Practise gives UTF-8 for the page.
        return say_("Jetzt: " + song::ShownSymbol(next) + ", Tasten " + SpokenKeys(next.keyList) +
                    ", Schritt " + std::to_string(current_ + 1) + " von " +
                    std::to_string(song_.steps.size()));
    }
    // After the last chord current_ stays on it, so playing it again says this again. The finished
    // sentence is plain ASCII and so fits both the UTF-8 page and the Latin-1 say_.
    const std::string done = Practise(true);
    mv_song_current(current_, done.c_str());
    say_(done);
}

void WebSongDialog::ChordChanged() {
    // Only another family changes how the song is read, so other news from the window costs no
    // rereading.
    if (shown_ && hooks_.family && hooks_.family() != family_) Reread();
}

void WebSongDialog::Close() {
    if (made_) mv_song_close();
    // made_ stays true, since the next Open raises the element instead of making it again.
    shown_ = false;
}

void WebSongDialog::Print() {
    if (made_) mv_song_print(SongPagesJson(song_, family_, now_.transpose).c_str());
}

std::string SongViewJson(const song::Song& song, int current, const std::string& practise,
                         const std::vector<std::string>& notes) {
    std::string steps;
    for (std::size_t i = 0; i < song.steps.size(); ++i) steps += (i ? "," : "") + StepJson(song, i);
    return "{\"steps\":[" + steps + "],\"rows\":" + RowsJson(song) +
           ",\"notes\":" + Array(notes, QuotedUtf8) + ",\"current\":" + std::to_string(current) +
           ",\"practise\":" + QuotedUtf8(practise) + "}";
}

std::string SongPagesJson(const song::Song& song, int family, int transpose) {
    // The height to fill is 297 - 24 = 273 mm.
    const song::SongSheet sheet = song::LayOutSong(song, family, transpose, PageContentMm);
    const auto cell = [](const song::SheetCell& c) {
        return "{" + CellFields(c.cell) + ",\"barBefore\":" + (c.barBefore ? "true" : "false") +
               ",\"barAfter\":" + (c.barAfter ? "true" : "false") + "}";
    };
    const auto page = [&cell](const song::SheetPage& p) {
        // Rows are arrays of cells, hence the Array within an Array.
        return "{\"rows\":" + Array(p.rows, [&cell](const auto& row) { return Array(row, cell); }) +
               ",\"notes\":" + Array(p.notes, QuotedUtf8) + "}";
    };
    return "{\"song\":true,\"title\":" + QuotedUtf8(sheet.title) +
           ",\"about\":" + QuotedUtf8(sheet.about) + ",\"keys\":" + KeysJson() +
           ",\"pages\":" + Array(sheet.pages, page) + "}";
}

}  // namespace melvora::web
