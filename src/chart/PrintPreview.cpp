// The print module: Qt's print preview over a QPrinter set to A4 portrait, and the module's one
// export. Printers are those the system's print service (CUPS) offers; with none, Qt's dialog
// still offers a PDF file. Qt's own dialog texts are shown in German when Debian's Qt
// translations (qt6-translations-l10n) are installed, otherwise in Qt's English.
#include "chart/PrintModuleAbi.h"

#include <algorithm>

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

namespace melvora::chart {
namespace {

// What the preview shows: one page painted by `paint` under `title`, modal over `parent`.
struct PrintJob {
    QWidget* parent;
    QString title;
    MelvoraPaintPage paint;
    void* user;
};

constexpr double MarginMm = 12;
// The preview's size where the screen has room for it: wide enough that the page, fitted to the
// width, reads like paper held at arm's length.
constexpr int PreviewWidth = 900;
constexpr int PreviewHeight = 700;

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
    job.paint(job.user, &painter, area.width(), area.height());
}

// Qt's print dialog offers the document's name as the PDF file's name: a family name's "/"
// ("Roland/Kawai/GEM") would name folders there.
QString FileSafe(QString name) {
    return name.replace(u'/', u'-');
}

// Large enough to read the page: at least PreviewWidth x PreviewHeight, taller where the screen
// allows, never larger than the screen's free area; the page fitted to the width.
void SizeToRead(QPrintPreviewDialog& dialog, const QWidget* parent) {
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        const int height = std::max(PreviewHeight, room.height() * 9 / 10);
        dialog.resize(std::min(PreviewWidth, room.width()), std::min(height, room.height()));
    }
    if (auto* fitWidth = dialog.findChild<QAction*>(QStringLiteral("fitWidthAction")))
        fitWidth->trigger();
}

void ShowPrintPreview(const PrintJob& job) {
    UseGermanQtTexts();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                                      QPageLayout::Millimeter));
    printer.setDocName(FileSafe(job.title));
    printer.setCreator(QStringLiteral("Melvora"));
    QPrintPreviewDialog dialog(&printer, job.parent);
    dialog.setWindowTitle(QStringLiteral("Druckvorschau \u2013 ") + job.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&job](QPrinter* target) { PaintOn(*target, job); });
    SizeToRead(dialog, job.parent);
    dialog.exec();
}

// Noexcept: an exception ends the program here rather than cross into C.
void ShowPreview(void* parent, const char* title, std::size_t titleLength, MelvoraPaintPage paint,
                 void* user) noexcept {
    ShowPrintPreview({static_cast<QWidget*>(parent),
                      QString::fromUtf8(title, static_cast<qsizetype>(titleLength)), paint, user});
}

const MelvoraPrintModule Table = {
    .header = {MelvoraPrintModuleAbi},
    .showPreview = ShowPreview,
};

}  // namespace
}  // namespace melvora::chart

extern "C" __attribute__((visibility("default"))) const MelvoraModuleHeader* MelvoraPrintEntry() {
    return &melvora::chart::Table.header;
}
