// The song as a PDF file through QPdfWriter: A4 portrait pages, vectors, embedded fonts, drawn
// into memory and then written by the chart's ReplaceFile.
#include "song/qt/SongPdf.h"

#include <QBuffer>
#include <QByteArray>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "chart/ReplaceFile.h"
#include "song/qt/SongPainter.h"

namespace melvora::song {
namespace {

constexpr double MarginMm = 12;
constexpr int Resolution = 1200;

bool Paint(QPdfWriter& writer, const Song& song, int family, int transpose) {
    const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
    const SongSheet sheet =
        LayOutSong(song, family, transpose, MillimetresOf(area.height(), writer.resolution()));
    writer.setTitle(
        QString::fromUtf8(sheet.title.data(), static_cast<qsizetype>(sheet.title.size())));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    const bool painted = PaintSong(painter, QRectF(0, 0, area.width(), area.height()), sheet);
    return painter.end() && painted;
}

}  // namespace

std::string WriteSongPdf(const Song& song, int family, int transpose, const std::string& path) {
    if (path.empty()) return "kein Dateiname angegeben";
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                                         QPageLayout::Millimeter));
        writer.setCreator(QStringLiteral("Melvora"));
        painted = Paint(writer, song, family, transpose);
    }
    if (!painted) return "das Lied f\u00FCr \u00BB" + path + "\u00AB kann nicht gezeichnet werden";
    return chart::ReplaceFile(
        path, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
}

}  // namespace melvora::song
