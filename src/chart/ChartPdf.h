#pragma once

#include <functional>
#include <string>

#include "chart/ChartModel.h"

class QPdfWriter;

namespace melvora::chart {

// Writes `chart` as a one-page A4 PDF to the regular file `path` (bytes, as given), with its
// fonts embedded, through ReplaceFile: a failure leaves what was there. Needs a running Qt GUI
// application (any platform). Returns an empty string on success, or a German sentence that
// names the problem.
std::string WriteChartPdf(const Chart& chart, const std::string& path);

// What WriteChartPdf does for any drawing: A4 portrait pages drawn by `paint` (on the writer,
// which it may give a title and new pages; false when it could not draw) into memory, then
// written to `path` through ReplaceFile. `what` names the drawing where it fails ("die
// Tabelle"). Returns an empty string on success, or a German sentence that names the problem.
std::string WriteA4Pdf(const std::string& path, const std::string& what,
                       const std::function<bool(QPdfWriter& writer)>& paint);

}  // namespace melvora::chart
