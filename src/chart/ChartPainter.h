#pragma once

#include <QRectF>
#include <QString>

#include "chart/ChartModel.h"

class QPainter;

namespace melvora::chart {

// The chart's heading: "Einfinger-Akkorde – " and the family's name.
QString ChartTitle(const Chart& chart);

// Draws the chart as vectors into `area` (device units of the painter's device), scaled by the
// device's resolution so that a page of any printer gets the same layout in millimetres.
void PaintChart(QPainter& painter, const QRectF& area, const Chart& chart);

// Draws one cell as the chart draws it: symbol, small keyboard, key names, into `cell`.
void PaintChartCell(QPainter& painter, const QRectF& cell, const ChartCell& chord);

}  // namespace melvora::chart
