#pragma once

#include <string>
#include <string_view>

#include "chart/ChartPrinter.h"

namespace melvora::web {

// `utf8` as a JSON string (control characters escaped).
std::string QuotedUtf8(std::string_view utf8);
// A cell's symbol, key names and keys pressed (by ChartKeys() index), as JSON fields.
std::string CellFields(const chart::ChartCell& cell);
// The small keyboard's keys as a JSON array: name, place and fills of each.
std::string KeysJson();

// The chart as the data of the printable page (JSON, texts in UTF-8).
std::string ChartJson(const chart::Chart& chart);

// Opens the chart as a page of its own, one A4 page, which the browser prints.
class WebChartPrinter final : public chart::ChartPrinter {
public:
    void Print(const chart::Chart& chart) override;
};

}  // namespace melvora::web
