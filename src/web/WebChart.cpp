/*
 * Writes a chart as JSON by nesting small writers: Array joins what a writer returns for each
 * item, and rows are arrays of cells. The program's Latin-1 texts become UTF-8 before they are
 * escaped, and the finished string goes to the page in one call.
 */
#include "web/WebChart.h"

#include "ui/dom/Latin1.h"
#include "web/FeatureCalls.h"

namespace melvora::web {
namespace {

std::string Quoted(const std::string& latin1) {
    return QuotedUtf8(Latin1ToUtf8(latin1));
}

std::string Key(const chart::ChartKey& key) {
    return "{\"name\":" + Quoted(key.name) + ",\"black\":" + (key.black ? "true" : "false") +
           ",\"left\":" + std::to_string(key.left) + ",\"top\":" + std::to_string(key.top) +
           ",\"right\":" + std::to_string(key.right) + ",\"bottom\":" + std::to_string(key.bottom) +
           ",\"normal\":" + std::to_string(key.normalFill) +
           ",\"pressed\":" + std::to_string(key.pressedFill) + "}";
}

template <typename List, typename Write>
std::string Array(const List& list, Write write) {
    std::string out = "[";
    // Only before the first item is `out` just "[", so each later one gets a comma; an empty list
    // gives "[]".
    for (const auto& item : list) out += (out.size() > 1 ? "," : "") + write(item);
    return out + "]";
}

std::string Cell(const chart::ChartCell& cell) {
    return "{" + CellFields(cell) + "}";
}

}  // namespace

std::string QuotedUtf8(std::string_view utf8) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : utf8) {
        // Unsigned, because where char is signed a UTF-8 byte from 0x80 up would be negative and
        // pass for a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string CellFields(const chart::ChartCell& cell) {
    std::string pressed;
    // Writes the indexes of the keys set: with keys 0, 4 and 7 pressed, "0,4,7".
    for (std::size_t k = 0; k < cell.pressed.size(); ++k)
        if (cell.pressed[k]) pressed += (pressed.empty() ? "" : ",") + std::to_string(k);
    // Left without braces, so that a caller can add fields of its own to the same object.
    return "\"symbol\":" + Quoted(cell.symbol) + ",\"keys\":" + Quoted(cell.keys) +
           ",\"pressed\":[" + pressed + "]";
}

std::string KeysJson() {
    return Array(chart::ChartKeys(), Key);
}

std::string ChartJson(const chart::Chart& chart) {
    return "{\"family\":" + Quoted(chart.familyName) + ",\"keys\":" + KeysJson() + ",\"columns\":" +
           Array(chart.columns, [](const chart::ChartColumn& c) { return Quoted(c.title); }) +
           ",\"rows\":" + Array(chart.rows, [](const auto& row) { return Array(row, Cell); }) + "}";
}

void WebChartPrinter::Print(const chart::Chart& chart) {
    // The string lives only until this call returns, so the page has to read it during the call.
    mv_chart(ChartJson(chart).c_str());
}

}  // namespace melvora::web
