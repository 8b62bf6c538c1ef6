#pragma once

#include <functional>
#include <utility>

#include "chart/ChartPrinter.h"

class QWidget;

namespace melvora::chart {

// The chart in Qt's print preview (modal, over `parent`); its print button opens Qt's print
// dialog, where the user picks a printer or a PDF file. Nothing is printed or written unless the
// user prints there.
class QtChartPrinter final : public ChartPrinter {
public:
    explicit QtChartPrinter(std::function<QWidget*()> parent) : parent_(std::move(parent)) {}
    void Print(const Chart& chart) override;

private:
    std::function<QWidget*()> parent_;
};

}  // namespace melvora::chart
