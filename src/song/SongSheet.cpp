/*
 * Lays a read song out for paper: rows of chord cells first, then the notes, broken over pages by
 * height. Reasons gives each step a number, Rows prints it in the step's cell and Notes prints it
 * before the reason's text, so the list must keep its order between them. Only LayOutSong knows
 * about pages.
 */
#include "song/SongSheet.h"

#include <algorithm>
#include <cstddef>

#include "chords/Families.h"
#include "chords/Latin1.h"

namespace melvora::song {
namespace {

// The reasons, each once, in the order the song meets them; and each step's reason number.
std::vector<std::string> Reasons(const Song& song, std::vector<int>& numbers) {
    // The numbers must come in empty, because Rows looks them up by step index. 0 means no reason
    // and the reasons count from 1: three steps with the reasons X, none, X get 1, 0, 1.
    std::vector<std::string> reasons;
    for (const SongStep& step : song.steps) {
        const std::string& reason = step.mapped.reason;
        int number = 0;
        if (!reason.empty()) {
            auto at = std::find(reasons.begin(), reasons.end(), reason);
            // Inserting may move the vector's storage, so the iterator is taken anew before the
            // number is worked out from it.
            if (at == reasons.end()) at = reasons.insert(at, reason);
            number = static_cast<int>(at - reasons.begin()) + 1;
        }
        numbers.push_back(number);
    }
    return reasons;
}

SheetCell CellOf(const SongStep& step, int number) {
    SheetCell cell{chart::CellOf(step.mapped.chord)};
    if (number > 0) cell.cell.symbol += " (" + std::to_string(number) + ")";
    return cell;
}

// The song's lines as rows of at most SheetColumns cells; a bar stands at the cell after it,
// or at the end of the row's last cell.
std::vector<std::vector<SheetCell>> Rows(const Song& song, const std::vector<int>& numbers) {
    std::vector<std::vector<SheetCell>> rows;
    for (const auto& line : song.lines) {
        std::vector<SheetCell> row;
        bool barFirst = false;  // a bar before the row's first cell
        for (const SongMark& mark : line) {
            // A bar marks the cell before it as barAfter. Only a bar with no cell before it in the
            // row waits in barFirst for the next one, and a line of bars alone gives no row.
            if (mark.bar) {
                (row.empty() ? barFirst : row.back().barAfter) = true;
                continue;
            }
            // The row is closed when a seventh chord arrives, not right after the sixth, so a bar
            // following the sixth still finds its cell. clear() brings the moved-from vector back
            // to a known state.
            if (row.size() == SheetColumns) rows.push_back(std::move(row)), row.clear();
            const std::size_t step = static_cast<std::size_t>(mark.step);
            row.push_back(CellOf(song.steps[step], numbers[step]));
            row.back().barBefore = barFirst && row.size() == 1;
            barFirst = false;
        }
        if (!row.empty()) rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> Notes(const Song& song, const std::vector<std::string>& reasons) {
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < reasons.size(); ++i)
        notes.push_back("(" + std::to_string(i + 1) + ") " + reasons[i]);
    for (const std::string& problem : song.problems) notes.push_back("Nicht gelesen: " + problem);
    if (song.steps.empty()) notes.push_back("Das Lied enth\u00E4lt keinen Akkord.");
    return notes;
}

std::string About(const Song& song, int transpose) {
    std::string about = "Einfinger-Akkorde";
    // The number brings its own minus sign, so only the plus has to be added.
    if (transpose != 0)
        about += ", transponiert um " + std::string(transpose > 0 ? "+" : "") +
                 std::to_string(transpose) + " Halbt\u00F6ne";
    if (!song.namingNote.empty()) about += ". " + song.namingNote;
    return about;
}

}  // namespace

SongSheet LayOutSong(const Song& song, int family, int transpose, double heightMm) {
    SongSheet sheet;
    // A family outside the list leaves the name empty instead of reading past the array.
    const std::string familyName =
        family >= 0 && family < static_cast<int>(BrandFamilyNames.size())
            ? Utf8FromLatin1(BrandFamilyNames[static_cast<std::size_t>(family)])
            : std::string();
    sheet.title = (song.title.empty() ? std::string("Lied") : song.title) + " \u2013 " + familyName;
    sheet.about = About(song, transpose);
    std::vector<int> numbers;
    const auto reasons = Reasons(song, numbers);
    const auto rows = Rows(song, numbers);
    const auto notes = Notes(song, reasons);
    // Room for at least one row, however low the page. At 297 mm it is 280: eleven rows take 264,
    // and a twelfth would need 288, so it opens the next page.
    const double room = std::max(heightMm - SheetHeadMm, SheetRowMm);
    sheet.pages.emplace_back();
    double used = 0;
    for (const auto& row : rows) {
        if (used + SheetRowMm > room && used > 0) sheet.pages.emplace_back(), used = 0;
        sheet.pages.back().rows.push_back(row);
        used += SheetRowMm;
    }
    // After those eleven rows the gap brings used to 269, so two notes fit, ending at 279, and a
    // third starts a new page, where no gap is added.
    used += used > 0 ? SheetNoteMm : 0;  // a gap between the rows and the notes
    for (const std::string& note : notes) {
        if (used + SheetNoteMm > room && used > 0) sheet.pages.emplace_back(), used = 0;
        sheet.pages.back().notes.push_back(note);
        used += SheetNoteMm;
    }
    return sheet;
}

}  // namespace melvora::song
