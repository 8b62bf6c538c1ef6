// Printing through Qt PrintSupport: QPrintPreviewDialog over a QPrinter set to A4 portrait.
// Printers are those the system's print service (CUPS) offers; with none, Qt's dialog still
// offers a PDF file. Qt's own dialog texts are shown in German when Debian's Qt translations
// (qt6-translations-l10n) are installed, otherwise in Qt's English.
#include "chart/QtChartPrinter.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTranslator>

#include "chart/ChartPainter.h"

namespace melvora::chart {
namespace {

constexpr double MarginMm = 12;

// Qt's German texts for its dialogs, installed the first time a dialog is shown (the window's
// start-up does not pay for them).
void UseGermanQtTexts() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_de"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void PaintOn(QPrinter& printer, const Chart& chart) {
    QPainter painter(&printer);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    PaintChart(painter, QRectF(0, 0, area.width(), area.height()), chart);
}

}  // namespace

void QtChartPrinter::Print(const Chart& chart) {
    UseGermanQtTexts();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                                      QPageLayout::Millimeter));
    printer.setDocName(ChartTitle(chart));
    printer.setCreator(QStringLiteral("Melvora"));
    QPrintPreviewDialog dialog(&printer, parent_ ? parent_() : nullptr);
    dialog.setWindowTitle(QStringLiteral("Druckvorschau \u2013 ") + ChartTitle(chart));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&chart](QPrinter* target) { PaintOn(*target, chart); });
    dialog.exec();
}

}  // namespace melvora::chart
