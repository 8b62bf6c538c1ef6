// The chart as a PDF file through QPdfWriter: one A4 portrait page, vectors, embedded fonts.
// Drawn into memory, then written by ReplaceFile, so the target appears only when everything
// has been written.
#include "chart/ChartPdf.h"

#include <QBuffer>
#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "chart/ChartPainter.h"
#include "chart/ReplaceFile.h"

namespace melvora::chart {
namespace {

constexpr double MarginMm = 12;
// Dots per inch, and so the unit of the painting: 1 mm is about 47.2 units.
constexpr int Resolution = 1200;

bool Paint(QPdfWriter& writer, const Chart& chart) {
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    // The painter's origin already lies inside the margins, so just the size of the printable area
    // is passed on.
    const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
    PaintChart(painter, QRectF(0, 0, area.width(), area.height()), chart);
    // Ended by hand so that a failure at the end reaches the caller, which the destructor would
    // swallow.
    return painter.end();
}

}  // namespace

std::string WriteA4Pdf(const std::string& path, const std::string& what,
                       const std::function<bool(QPdfWriter& writer)>& paint) {
    if (path.empty()) return "kein Dateiname angegeben";
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        // The block ends the writer's life before the bytes are read; `paint` must have ended its
        // painter by then, as the writer is its device.
        QPdfWriter writer(&buffer);
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                                         QPageLayout::Millimeter));
        writer.setCreator(QStringLiteral("Melvora"));
        painted = paint(writer);
    }
    // Returning here keeps a failed drawing from reaching ReplaceFile, so the target stays
    // untouched.
    if (!painted) return what + " f\u00FCr \u00BB" + path + "\u00AB kann nicht gezeichnet werden";
    return ReplaceFile(path,
                       std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
}

std::string WriteChartPdf(const Chart& chart, const std::string& path) {
    return WriteA4Pdf(path, "die Tabelle", [&chart](QPdfWriter& writer) {
        writer.setTitle(ChartTitle(chart));
        return Paint(writer, chart);
    });
}

}  // namespace melvora::chart
