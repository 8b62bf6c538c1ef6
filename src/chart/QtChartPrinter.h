#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "chart/ChartPrinter.h"

class QWidget;

namespace melvora::chart {

// The chart in Qt's print preview (modal, over `parent`); its print button opens Qt's print
// dialog, where the user picks a printer or a PDF file. Nothing is printed or written unless the
// user prints there. The preview lives in the print module, loaded on the first Print; when it
// cannot be loaded, a message box over `parent` says so and nothing else happens.
class QtChartPrinter final : public ChartPrinter {
public:
    // `module` is the print module to load; empty means the program's own, wherever it lies.
    explicit QtChartPrinter(std::function<QWidget*()> parent, std::filesystem::path module = {})
        : parent_(std::move(parent)), module_(std::move(module)) {}
    void Print(const Chart& chart) override;

private:
    std::function<QWidget*()> parent_;
    std::filesystem::path module_;
};

}  // namespace melvora::chart
