/*
 * Carries a page painter and its texts across to a print module loaded at run time. Print wraps a
 * chart in a PagePainter and hands it to ShowInPrintPreview, which loads the module and calls into
 * it. The module calls back through PaintPage for the drawing; a failed load ends in a stderr line
 * and a message box.
 */
#include "chart/QtChartPrinter.h"

#include <cstdio>

#include <QMessageBox>
#include <QString>

#include "chart/ChartPainter.h"
#include "chart/ChartText.h"
#include "chart/PrintModuleAbi.h"
#include "modules/PrivateModules.h"

namespace melvora::chart {

namespace {

// `user` must be the PagePainter address given to showPreview; the casts are unchecked, so both
// ends have to change together.
void PaintPage(void* user, void* painter, double width, double height) {
    (*static_cast<const PagePainter*>(user))(*static_cast<QPainter*>(painter), width, height);
}

}  // namespace

void ShowInPrintPreview(QWidget* parent, const std::string& title, const PagePainter& paint,
                        const std::string& table, const QString& boxTitle,
                        const std::filesystem::path& module) {
    const ModuleLoad load =
        LoadPrivateModule({MELVORA_PRINT_MODULE_NAME, MELVORA_PRINT_MODULE_ENTRY,
                           MelvoraPrintModuleAbi, "Druckmodul", module});
    if (load.table) {
        TableOf<MelvoraPrintModule>(load)->showPreview(parent, title.data(), title.size(),
                                                       &PaintPage, const_cast<PagePainter*>(&paint),
                                                       table.data(), table.size());
        return;
    }
    const std::string& why = load.problem;
    std::fprintf(stderr, "melvora: Druckvorschau nicht verf\xC3\xBCgbar (%s)\n", why.c_str());
    QMessageBox box(QMessageBox::Warning, boxTitle,
                    QStringLiteral("Die Druckvorschau ist nicht verf\u00FCgbar (%1).")
                        .arg(QString::fromUtf8(why.c_str())),
                    QMessageBox::Ok, parent);
    box.exec();
}

void QtChartPrinter::Print(const Chart& chart) {
    // Holding `chart` by reference works because ShowInPrintPreview returns before Print does.
    const PagePainter paint = [&chart](QPainter& painter, double width, double height) {
        PaintChart(painter, QRectF(0, 0, width, height), chart);
    };
    // The parent is asked for at each Print; an empty function gives no parent.
    ShowInPrintPreview(parent_ ? parent_() : nullptr, ChartTitle(chart).toStdString(), paint,
                       ChartAsText(chart), QStringLiteral("Tabelle drucken"), module_);
}

}  // namespace melvora::chart
