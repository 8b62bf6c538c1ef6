#include "chart/QtChartPrinter.h"

#include <cstdio>

#include <QMessageBox>
#include <QString>

#include "chart/ChartPainter.h"
#include "chart/PrintPreview.h"
#include "modules/PrivateModules.h"

namespace melvora::chart {

QtChartPrinter::Entry QtChartPrinter::LoadEntry(std::string& why) {
    const ModuleLoad load =
        LoadPrivateModule({PrintModuleName, ShowPrintPreviewSymbol, "Druckmodul", module_});
    why = load.problem;
    return reinterpret_cast<Entry>(load.entry);
}

void QtChartPrinter::Print(const Chart& chart) {
    QWidget* parent = parent_ ? parent_() : nullptr;
    std::string why;
    if (const Entry entry = LoadEntry(why)) {
        const PrintJob job{
            parent, ChartTitle(chart),
            [&chart](QPainter& painter, const QRectF& area) { PaintChart(painter, area, chart); }};
        entry(job);
        return;
    }
    std::fprintf(stderr, "melvora: Druckvorschau nicht verf\xC3\xBCgbar (%s)\n", why.c_str());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tabelle drucken"),
                    QStringLiteral("Die Druckvorschau ist nicht verf\u00FCgbar (%1).")
                        .arg(QString::fromUtf8(why.c_str())),
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace melvora::chart
