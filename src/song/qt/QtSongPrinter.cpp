#include "song/qt/QtSongPrinter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QString>

#include "chart/QtChartPrinter.h"
#include "song/qt/SongPainter.h"

namespace melvora::song {

void PrintSong(QWidget* parent, const Song& song, int family, int transpose,
               const std::filesystem::path& module) {
    // The printer's pages are as tall as its paint area; the layout follows them.
    const chart::PagePainter paint = [&](QPainter& p, double width, double height) {
        const SongSheet sheet =
            LayOutSong(song, family, transpose, MillimetresOf(height, p.device()->logicalDpiY()));
        PaintSong(p, QRectF(0, 0, width, height), sheet);
    };
    const std::string title =
        LayOutSong(song, family, transpose, 1000).title;  // the heading, as the page has it
    chart::ShowInPrintPreview(parent, title, paint, {}, QStringLiteral("Lied drucken"), module);
}

}  // namespace melvora::song
