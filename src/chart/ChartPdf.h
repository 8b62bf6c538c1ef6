#pragma once

#include <string>

#include "chart/ChartModel.h"

namespace melvora::chart {

// Writes `chart` as a one-page A4 PDF to `path` (UTF-8), with its fonts embedded. The file is
// written beside its target and renamed over it at the end, so a failure leaves no file behind.
// Needs a running Qt GUI application (any platform). Returns an empty string on success, or a
// German sentence that names the problem.
std::string WriteChartPdf(const Chart& chart, const std::string& path);

}  // namespace melvora::chart
