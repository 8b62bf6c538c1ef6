#include "chart/QtChartPrinter.h"

#include <dlfcn.h>

#include <cstdio>

#include <QMessageBox>
#include <QString>

#include "chart/ChartPainter.h"
#include "chart/PrintPreview.h"
#include "modules/PrivateModules.h"

namespace melvora::chart {

QtChartPrinter::Entry QtChartPrinter::LoadEntry(std::string& why) {
    if (entry_) return entry_;
    const std::filesystem::path path =
        module_.empty() ? FindPrivateModule(PrintModuleName) : module_;
    // Loaded once and kept: the dialog's code lives in it until the program ends.
    void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        why = "Druckmodul nicht gefunden";
        return nullptr;
    }
    entry_ = reinterpret_cast<ShowPrintPreviewFunction>(dlsym(module, ShowPrintPreviewSymbol));
    if (!entry_) why = "Druckmodul unbrauchbar";
    return entry_;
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
