#pragma once

#include <string>

#include "chart/ChartModel.h"

namespace melvora::chart {

// Writes `chart` as a one-page A4 PDF to the regular file `path` (bytes, as given), with its
// fonts embedded, through ReplaceFile: a failure leaves what was there. Needs a running Qt GUI
// application (any platform). Returns an empty string on success, or a German sentence that
// names the problem.
std::string WriteChartPdf(const Chart& chart, const std::string& path);

}  // namespace melvora::chart
