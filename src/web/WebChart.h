#pragma once

#include <string>

#include "chart/ChartPrinter.h"

namespace melvora::web {

// The chart as the data of the printable page (JSON, texts in UTF-8).
std::string ChartJson(const chart::Chart& chart);

// Opens the chart as a page of its own, one A4 page, which the browser prints.
class WebChartPrinter final : public chart::ChartPrinter {
public:
    void Print(const chart::Chart& chart) override;
};

}  // namespace melvora::web
