// The print module: Qt's print preview over a QPrinter set to A4 portrait, and the module's one
// export. Printers are those the system's print service (CUPS) offers; with none, Qt's dialog
// still offers a PDF file. Qt's own dialog texts are shown in German when Debian's Qt
// translations (qt6-translations-l10n) are installed, otherwise in Qt's English.
#include "chart/PrintPreview.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTranslator>

namespace melvora::chart {
namespace {

constexpr double MarginMm = 12;

// Qt's German texts for its dialogs, installed the first time a dialog is shown.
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

void PaintOn(QPrinter& printer, const PrintJob& job) {
    QPainter painter(&printer);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    job.paint(painter, QRectF(0, 0, area.width(), area.height()));
}

void ShowPrintPreview(const PrintJob& job) {
    UseGermanQtTexts();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                                      QPageLayout::Millimeter));
    printer.setDocName(job.title);
    printer.setCreator(QStringLiteral("Melvora"));
    QPrintPreviewDialog dialog(&printer, job.parent);
    dialog.setWindowTitle(QStringLiteral("Druckvorschau \u2013 ") + job.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&job](QPrinter* target) { PaintOn(*target, job); });
    dialog.exec();
}

}  // namespace
}  // namespace melvora::chart

extern "C" __attribute__((visibility("default"))) void MelvoraShowPrintPreview(
    const melvora::chart::PrintJob& job) {
    melvora::chart::ShowPrintPreview(job);
}
