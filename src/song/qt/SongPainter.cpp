/*
 * Draws a laid-out SongSheet: a head, rows of chord cells and the notes beneath them. Lengths are
 * in millimetres and are scaled by the device's resolution, so a page has the same size on a
 * printer as in a PDF. PaintSong goes through the pages and PaintSongPage draws one of them.
 * Nothing here checks that the rows fit: the sheet must have been laid out for the height of the
 * area, which MillimetresOf converts.
 */
#include "song/qt/SongPainter.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QString>

#include "chart/ChartPainter.h"

namespace melvora::song {
namespace {

constexpr double TitlePoints = 16, AboutPoints = 10, NotePoints = 9;
constexpr double TitleMm = 9, BarMm = 0.6;
const QColor GridColour(170, 170, 170);

QFont SheetFont(double points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void DrawHead(QPainter& painter, const QRectF& area, const SongSheet& sheet, int page, double mm) {
    painter.setPen(Qt::black);
    painter.setFont(SheetFont(TitlePoints, true));
    QString title = Text(sheet.title);
    // `page` counts from 0: the first of three pages reads "(Seite 1 von 3)", and a single page
    // has no number.
    if (sheet.pages.size() > 1)
        title += QStringLiteral(" (Seite %1 von %2)").arg(page + 1).arg(sheet.pages.size());
    const QRectF titleBox(area.left(), area.top(), area.width(), TitleMm * mm);
    // Measured for the painter's device; widths at screen resolution would cut the title in the
    // wrong place.
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignTop,
                     QFontMetricsF(painter.font(), painter.device())
                         .elidedText(title, Qt::ElideRight, area.width()));
    painter.setFont(SheetFont(AboutPoints, false));
    painter.drawText(
        QRectF(area.left(), area.top() + TitleMm * mm, area.width(), (SheetHeadMm - TitleMm) * mm),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Text(sheet.about));
}

void DrawRow(QPainter& painter, const QRectF& box, const std::vector<SheetCell>& row, double mm) {
    // Divided by the full number of columns, not by row.size(), so the cells of a short row line
    // up with those above.
    const double width = box.width() / SheetColumns;
    for (std::size_t c = 0; c < row.size(); ++c) {
        const QRectF cell(box.left() + c * width, box.top(), width, box.height());
        chart::PaintChartCell(painter, cell, row[c].cell);
        // drawRect fills with the current brush, which would cover the chord just drawn.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(GridColour, 0.2 * mm));
        painter.drawRect(cell);
        painter.setPen(QPen(Qt::black, BarMm * mm));
        if (row[c].barBefore) painter.drawLine(cell.topLeft(), cell.bottomLeft());
        if (row[c].barAfter) painter.drawLine(cell.topRight(), cell.bottomRight());
    }
}

}  // namespace

void PaintSongPage(QPainter& painter, const QRectF& area, const SongSheet& sheet, int page) {
    if (page < 0 || page >= static_cast<int>(sheet.pages.size())) return;
    // Device units per millimetre: at 600 dpi, 600 / 25.4 is about 23.6.
    const double mm = painter.device()->logicalDpiY() / 25.4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    DrawHead(painter, area, sheet, page, mm);
    const SheetPage& content = sheet.pages[static_cast<std::size_t>(page)];
    double top = area.top() + SheetHeadMm * mm;
    for (const auto& row : content.rows) {
        DrawRow(painter, QRectF(area.left(), top, area.width(), SheetRowMm * mm), row, mm);
        top += SheetRowMm * mm;
    }
    // Leaves one note's height free between rows and notes; on a page of notes alone they start
    // right below the head.
    if (!content.rows.empty()) top += SheetNoteMm * mm;
    painter.setPen(Qt::black);
    painter.setFont(SheetFont(NotePoints, false));
    const QFontMetricsF metrics(painter.font(), painter.device());
    for (const std::string& note : content.notes) {
        painter.drawText(QRectF(area.left(), top, area.width(), SheetNoteMm * mm),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(Text(note), Qt::ElideRight, area.width()));
        top += SheetNoteMm * mm;
    }
    painter.restore();
}

bool PaintSong(QPainter& painter, const QRectF& area, const SongSheet& sheet) {
    // Null for a device without pages, such as an image, which can then take a sheet of one page
    // only.
    auto* paged = dynamic_cast<QPagedPaintDevice*>(painter.device());
    for (int page = 0; page < static_cast<int>(sheet.pages.size()); ++page) {
        // The first page is already open on the device, so a new one is asked for only from the
        // second on.
        if (page > 0 && (!paged || !paged->newPage())) return false;
        PaintSongPage(painter, area, sheet, page);
    }
    return true;
}

// 7016 units at 600 dpi give about 297 mm. A resolution of 0 gives 0 instead of a division by
// zero.
double MillimetresOf(double heightUnits, double dpi) {
    return dpi > 0 ? heightUnits / dpi * 25.4 : 0;
}

}  // namespace melvora::song
