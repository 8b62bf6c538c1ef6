// The chart as a PDF file through QPdfWriter: one A4 portrait page, vectors, embedded fonts.
// Writes through QSaveFile, so the target appears only when everything has been written.
#include "chart/ChartPdf.h"

#include <QDir>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "chart/ChartPainter.h"

namespace melvora::chart {
namespace {

constexpr double MarginMm = 12;
constexpr int Resolution = 1200;

QString Quoted(const QString& text) {
    return QStringLiteral("\u00BB") + text + QStringLiteral("\u00AB");
}

// Why `path` cannot be opened for writing, as far as the file system tells.
QString OpenProblem(const QString& path) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists())
        return QStringLiteral("den Ordner %1 gibt es nicht")
            .arg(Quoted(QDir::toNativeSeparators(folder.filePath())));
    if (!folder.isDir()) return QStringLiteral("%1 ist kein Ordner").arg(Quoted(folder.filePath()));
    if (!folder.isWritable())
        return QStringLiteral("%1 kann nicht geschrieben werden: keine Schreibrechte im Ordner %2")
            .arg(Quoted(path), Quoted(folder.filePath()));
    return QStringLiteral("%1 kann nicht geschrieben werden").arg(Quoted(path));
}

bool Paint(QPdfWriter& writer, const Chart& chart) {
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
    PaintChart(painter, QRectF(0, 0, area.width(), area.height()), chart);
    return painter.end();
}

}  // namespace

std::string WriteChartPdf(const Chart& chart, const std::string& path) {
    const QString target = QString::fromStdString(path);
    if (target.isEmpty()) return "kein Dateiname angegeben";
    if (QFileInfo(target).isDir())
        return QStringLiteral("%1 ist ein Ordner, keine Datei").arg(Quoted(target)).toStdString();

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) return OpenProblem(target).toStdString();
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                                         QPageLayout::Millimeter));
        writer.setTitle(ChartTitle(chart));
        writer.setCreator(QStringLiteral("Melvora"));
        painted = Paint(writer, chart);
    }
    if (!painted) {
        file.cancelWriting();  // the temporary file goes with `file`
        return QStringLiteral("%1 kann nicht geschrieben werden").arg(Quoted(target)).toStdString();
    }
    if (!file.commit())
        return QStringLiteral("%1 kann nicht geschrieben werden").arg(Quoted(target)).toStdString();
    return {};
}

}  // namespace melvora::chart
