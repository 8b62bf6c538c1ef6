// The song as a PDF file: A4 portrait pages, vectors, embedded fonts, written as the chart is.
#include "song/qt/SongPdf.h"

#include <QPainter>
#include <QPdfWriter>

#include "chart/ChartPdf.h"
#include "song/qt/SongPainter.h"

namespace melvora::song {
namespace {

bool Paint(QPdfWriter& writer, const Song& song, int family, int transpose) {
    const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
    // Laid out for the height inside the margins, so that the sheet's pages break where the file's
    // do.
    const SongSheet sheet =
        LayOutSong(song, family, transpose, MillimetresOf(area.height(), writer.resolution()));
    writer.setTitle(
        QString::fromUtf8(sheet.title.data(), static_cast<qsizetype>(sheet.title.size())));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    // Starts at 0, 0 and not at the area's own corner, because the writer's painter already has
    // its origin inside the margins.
    const bool painted = PaintSong(painter, QRectF(0, 0, area.width(), area.height()), sheet);
    // end() stands first so that it runs even when painting failed.
    return painter.end() && painted;
}

}  // namespace

std::string WriteSongPdf(const Song& song, int family, int transpose, const std::string& path) {
    return chart::WriteA4Pdf(path, "das Lied", [&](QPdfWriter& writer) {
        return Paint(writer, song, family, transpose);
    });
}

}  // namespace melvora::song
