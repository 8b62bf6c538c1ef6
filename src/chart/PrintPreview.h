#pragma once

#include <functional>

#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace melvora::chart {

// What Qt's print preview shows: one page, painted by `paint` into the page's printable area
// (device pixels, origin at its top left), under `title`, modal over `parent`.
struct PrintJob {
    QWidget* parent = nullptr;
    QString title;
    std::function<void(QPainter&, const QRectF&)> paint;
};

// The print module's one export (it holds Qt PrintSupport, which the program loads only when
// the preview is first wanted): shows the preview and returns once the user has printed or
// cancelled.
using ShowPrintPreviewFunction = void (*)(const PrintJob&);
inline constexpr const char* ShowPrintPreviewSymbol = "MelvoraShowPrintPreview";
inline constexpr const char* PrintModuleName = "melvora-print.so";

}  // namespace melvora::chart
