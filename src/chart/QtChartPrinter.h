#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "chart/ChartPrinter.h"

class QPainter;
class QString;
class QWidget;

namespace melvora::chart {

// Paints one page into its printable area, `width` x `height` device pixels from its top left.
using PagePainter = std::function<void(QPainter& painter, double width, double height)>;

// Shows the page `paint` draws in the print module's preview (modal, over `parent`) under the
// UTF-8 `title`, with `table` (UTF-8, in the form of ChartAsText; may be empty) below it, and
// returns once the user has printed or cancelled. `module` as for QtChartPrinter. When the
// module cannot be loaded, a message box titled `boxTitle` and a line on stderr say so.
void ShowInPrintPreview(QWidget* parent, const std::string& title, const PagePainter& paint,
                        const std::string& table, const QString& boxTitle,
                        const std::filesystem::path& module);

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
