#pragma once

#include <QRectF>

#include "song/SongSheet.h"

class QPainter;

namespace melvora::song {

// Draws page `page` of `sheet` as vectors into `area` (device units), in the chart's style.
void PaintSongPage(QPainter& painter, const QRectF& area, const SongSheet& sheet, int page);

// Draws every page, starting a new page of the painter's paged device (a PDF writer, a
// printer) between them; returns false when the device takes no further page.
bool PaintSong(QPainter& painter, const QRectF& area, const SongSheet& sheet);

// The page height in millimetres of an area of `heightUnits` device units at `dpi`.
double MillimetresOf(double heightUnits, double dpi);

}  // namespace melvora::song
