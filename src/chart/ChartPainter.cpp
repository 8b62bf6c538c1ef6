/*
 * Draws a chart with QPainter: a title, a shaded band of column titles, and a grid whose cells
 * hold a symbol, a small keyboard and the key names. Distances are kept in millimetres and
 * multiplied by the device units per millimetre in Metrics, while text is measured on the
 * painter's own device. PaintChart and PaintChartCell both go through DrawCell, so a cell drawn
 * alone is laid out like one in the grid. PaintChart restores the painter's state; PaintChartCell
 * leaves its pen, brush and font set.
 */
#include "chart/ChartPainter.h"

#include <algorithm>

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace melvora::chart {
namespace {

// Sizes in millimetres, font sizes in points.
constexpr double TitleHeight = 10, HeaderHeight = 7, Padding = 1.5, Gap = 0.7;
// Keeps the keys from stretching in wide cells: over 186 mm, three columns leave 59 mm inside the
// padding and are cut to 36, while six leave 28 mm and use it all.
constexpr double MaxKeyboardWidth = 36;
constexpr double TitlePoints = 16, HeaderPoints = 11, SymbolPoints = 12, KeysPoints = 9;
const QColor GridColour(170, 170, 170), HeaderGround(232, 232, 232);

// Red is in the lowest byte and blue in the third, so 0x0000FF is pure red.
QColor FromRgb(int rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QFont ChartFont(double points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Device units per millimetre and the fonts, for one device.
struct Metrics {
    double mm;
    QFont title = ChartFont(TitlePoints, true), header = ChartFont(HeaderPoints, true),
          symbol = ChartFont(SymbolPoints, true), keys = ChartFont(KeysPoints, false);
};

// A size in points covers more units on a finer device, so the height must be measured for the
// device drawn on, not for the screen.
double LineHeight(const QFont& font, QPaintDevice* device) {
    return QFontMetricsF(font, device).height();
}

void DrawKeyboard(QPainter& painter, const QRectF& box, const ChartCell& cell, double mm) {
    const auto& keys = ChartKeys();
    int left = keys[0].left, right = keys[0].right, top = keys[0].top, bottom = keys[0].bottom;
    for (const ChartKey& key : keys) {
        left = std::min(left, key.left), right = std::max(right, key.right);
        top = std::min(top, key.top), bottom = std::max(bottom, key.bottom);
    }
    // The two scales are independent: the drawing fills the box, and its proportions follow the
    // cell. Right and bottom are exclusive, so the plain differences are the full extent.
    const double sx = box.width() / (right - left), sy = box.height() / (bottom - top);
    painter.setPen(QPen(Qt::black, 0.15 * mm));
    // White keys are whole rectangles that reach under the black ones, so the black keys must be
    // painted second.
    for (bool black : {false, true}) {
        for (int k = 0; k < ChartKeyCount; ++k) {
            const ChartKey& key = keys[k];
            if (key.black != black) continue;
            painter.setBrush(FromRgb(cell.pressed[k] ? key.pressedFill : key.normalFill));
            painter.drawRect(QRectF(box.left() + (key.left - left) * sx,
                                    box.top() + (key.top - top) * sy, (key.right - key.left) * sx,
                                    (key.bottom - key.top) * sy));
        }
    }
}

void DrawCell(QPainter& painter, const QRectF& cell, const ChartCell& chord, const Metrics& m) {
    QPaintDevice* device = painter.device();
    const double symbolHeight = LineHeight(m.symbol, device);
    const double keysHeight = LineHeight(m.keys, device);
    const QRectF inner =
        cell.adjusted(Padding * m.mm, Padding * m.mm, -Padding * m.mm, -Padding * m.mm);
    painter.setPen(Qt::black);
    painter.setFont(m.symbol);
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), symbolHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(chord.symbol));
    painter.setFont(m.keys);
    painter.drawText(QRectF(inner.left(), inner.bottom() - keysHeight, inner.width(), keysHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(chord.keys));
    // The keyboard gets the height left between the two lines of text, so larger fonts make it
    // flatter.
    const double top = inner.top() + symbolHeight + Gap * m.mm;
    const double height = inner.bottom() - keysHeight - Gap * m.mm - top;
    DrawKeyboard(
        painter,
        QRectF(inner.left(), top, std::min(inner.width(), MaxKeyboardWidth * m.mm), height), chord,
        m.mm);
}

}  // namespace

QString ChartTitle(const Chart& chart) {
    return QStringLiteral("Einfinger-Akkorde \u2013 ") + QString::fromLatin1(chart.familyName);
}

void PaintChartCell(QPainter& painter, const QRectF& cell, const ChartCell& chord) {
    DrawCell(painter, cell, chord, Metrics{painter.device()->logicalDpiX() / 25.4});
}

void PaintChart(QPainter& painter, const QRectF& area, const Chart& chart) {
    const Metrics m{painter.device()->logicalDpiX() / 25.4};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setFont(m.title);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), TitleHeight * m.mm),
                     Qt::AlignLeft | Qt::AlignTop, ChartTitle(chart));

    const int columns = static_cast<int>(chart.columns.size());
    // A chart without columns or rows ends after its title, before the divisions by their counts;
    // the saved state is restored here too.
    if (columns == 0 || chart.rows.empty()) return painter.restore();
    const double cellWidth = area.width() / columns;
    const double headerTop = area.top() + TitleHeight * m.mm;
    const double gridTop = headerTop + HeaderHeight * m.mm;
    // With 273 mm of height, title and header take 17, and twelve rows share 256, about 21.3 mm
    // each.
    const double rowHeight = (area.bottom() - gridTop) / static_cast<double>(chart.rows.size());

    painter.fillRect(QRectF(area.left(), headerTop, area.width(), HeaderHeight * m.mm),
                     HeaderGround);
    painter.setFont(m.header);
    for (int c = 0; c < columns; ++c) {
        const QRectF box(area.left() + c * cellWidth + Padding * m.mm, headerTop,
                         cellWidth - 2 * Padding * m.mm, HeaderHeight * m.mm);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(chart.columns[c].title));
    }
    for (std::size_t r = 0; r < chart.rows.size(); ++r) {
        // A row shorter than the columns leaves blank cells; surplus cells are dropped.
        for (int c = 0; c < columns && c < static_cast<int>(chart.rows[r].size()); ++c) {
            const QRectF cell(area.left() + c * cellWidth, gridTop + r * rowHeight, cellWidth,
                              rowHeight);
            DrawCell(painter, cell, chart.rows[r][c], m);
        }
    }
    // The lines come last so that the header's fill does not cover them; both loops run up to the
    // count itself to draw the closing edge.
    painter.setPen(QPen(GridColour, 0.2 * m.mm));
    painter.setBrush(Qt::NoBrush);
    for (int c = 0; c <= columns; ++c)
        painter.drawLine(QPointF(area.left() + c * cellWidth, headerTop),
                         QPointF(area.left() + c * cellWidth, area.bottom()));
    painter.drawLine(QPointF(area.left(), headerTop), QPointF(area.right(), headerTop));
    for (std::size_t r = 0; r <= chart.rows.size(); ++r)
        painter.drawLine(QPointF(area.left(), gridTop + r * rowHeight),
                         QPointF(area.right(), gridTop + r * rowHeight));
    painter.restore();
}

}  // namespace melvora::chart
