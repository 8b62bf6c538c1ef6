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

void PaintPage(void* user, void* painter, double width, double height) {
    PaintChart(*static_cast<QPainter*>(painter), QRectF(0, 0, width, height),
               *static_cast<const Chart*>(user));
}

}  // namespace

void QtChartPrinter::Print(const Chart& chart) {
    QWidget* parent = parent_ ? parent_() : nullptr;
    const ModuleLoad load =
        LoadPrivateModule({MELVORA_PRINT_MODULE_NAME, MELVORA_PRINT_MODULE_ENTRY,
                           MelvoraPrintModuleAbi, "Druckmodul", module_});
    if (load.table) {
        const std::string title = ChartTitle(chart).toStdString();
        const std::string table = ChartAsText(chart);
        TableOf<MelvoraPrintModule>(load)->showPreview(parent, title.data(), title.size(),
                                                       &PaintPage, const_cast<Chart*>(&chart),
                                                       table.data(), table.size());
        return;
    }
    const std::string& why = load.problem;
    std::fprintf(stderr, "melvora: Druckvorschau nicht verf\xC3\xBCgbar (%s)\n", why.c_str());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tabelle drucken"),
                    QStringLiteral("Die Druckvorschau ist nicht verf\u00FCgbar (%1).")
                        .arg(QString::fromUtf8(why.c_str())),
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace melvora::chart
