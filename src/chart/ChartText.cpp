/*
 * Turns a chart into lines of tab-separated cells, each with a shown and a spoken half.
 * ChartAsText walks headings and rows, Cell joins the two halves, and MarkedKeys names the keys
 * for the spoken one. Strings are put together in Latin-1 and converted to UTF-8 piece by piece.
 */
#include "chart/ChartText.h"

#include <algorithm>
#include <array>

#include "chords/Latin1.h"
#include "ui/SpokenForm.h"

namespace melvora::chart {
namespace {

// The keys in the order the field writes them, each with its octave mark as pressed ("c'"),
// which the field leaves out.
std::string MarkedKeys(const ChartCell& cell) {
    // Marks keys already named, so that a repeated name moves up an octave: "c,e,c" with c, e and
    // c' pressed gives "c, e, c'".
    std::array<bool, ChartKeyCount> said{};
    // The pressed key named `name`, lower octave first, each once.
    auto take = [&](const std::string& name) {
        for (const std::string& candidate : {name, name + "'"})
            for (int k = 0; k < ChartKeyCount; ++k)
                if (cell.pressed[k] && !said[k] && ChartKeys()[k].name == candidate) {
                    said[k] = true;
                    return candidate;
                }
        return name;
    };
    std::string keys;
    // For "ais,h,c" the names end at 3, 5 and 7, the last being the text's end, which sets `at` to
    // 8 and stops the loop.
    for (std::size_t at = 0; at <= cell.keys.size();) {
        const std::size_t comma = std::min(cell.keys.find(',', at), cell.keys.size());
        keys += (keys.empty() ? "" : ", ") + take(cell.keys.substr(at, comma - at));
        at = comma + 1;
    }
    return keys;
}

std::string Cell(const ChartCell& cell, const ChartColumn& column) {
    const bool one = std::count(cell.keys.begin(), cell.keys.end(), ',') == 0;
    const std::string spoken = SpokenForm(cell.symbol + (one ? ", Taste " : ", Tasten ") +
                                          MarkedKeys(cell) + ", " + column.title);
    return Utf8FromLatin1(cell.symbol + ": " + cell.keys) + '\x1F' + Utf8FromLatin1(spoken);
}

}  // namespace

std::string ChartAsText(const Chart& chart) {
    std::string text;
    for (std::size_t c = 0; c < chart.columns.size(); ++c)
        text += (c ? "\t" : "") + Utf8FromLatin1(chart.columns[c].title);
    for (const auto& row : chart.rows) {
        // The break goes before each row, so the text has no empty last line that would count as a
        // row.
        text += '\n';
        for (std::size_t c = 0; c < row.size() && c < chart.columns.size(); ++c)
            text += (c ? "\t" : "") + Cell(row[c], chart.columns[c]);
    }
    return text;
}

}  // namespace melvora::chart
