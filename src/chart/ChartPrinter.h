#pragma once

#include "chart/ChartModel.h"

namespace melvora::chart {

// Puts a chart on paper or into a file, as the user chooses in the dialogs it shows.
class ChartPrinter {
public:
    virtual ~ChartPrinter() = default;
    // Returns once the user has printed or cancelled.
    virtual void Print(const Chart& chart) = 0;
};

}  // namespace melvora::chart
