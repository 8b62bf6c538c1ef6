// The print module: Qt's print preview over a QPrinter set to A4 portrait, and the module's one
// export. Printers are those the system's print service (CUPS) offers; with none, Qt's dialog
// still offers a PDF file. Qt's own dialog texts are shown in German when Debian's Qt
// translations (qt6-translations-l10n) are installed, otherwise in Qt's English.
#include "chart/PrintModuleAbi.h"

#include <algorithm>

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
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
    QString table;  // see PrintModuleAbi.h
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

// Every tool of the preview is reached by Tab, as the zoom box and page number are, and the
// print button also by Ctrl+P: the page can be printed without a mouse.
void ReachByKeyboard(QPrintPreviewDialog& dialog) {
    for (QToolBar* bar : dialog.findChildren<QToolBar*>())
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            button->setFocusPolicy(Qt::TabFocus);
    // The print action has no object name; it is known by its (translated) text.
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : dialog.findChildren<QAction*>()) {
        if (action->text() != print) continue;
        action->setShortcut(QKeySequence::Print);
        action->setShortcutContext(Qt::WindowShortcut);
    }
}

// The page's content as a table below it: each cell shows its chord and keys, and reads as
// chord, keys and quality.
QTableWidget* TextTable(const QString& text, QWidget* parent) {
    const QStringList lines = text.split(u'\n');
    const QStringList heads = lines.value(0).split(u'\t');
    auto* table = new QTableWidget(static_cast<int>(lines.size()) - 1,
                                   static_cast<int>(heads.size()), parent);
    table->setHorizontalHeaderLabels(heads);
    table->setAccessibleName(QStringLiteral("Akkordtabelle als Text"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);  // Tab goes on to the next control, as elsewhere
    for (int row = 1; row < lines.size(); ++row) {
        const QStringList cells = lines[row].split(u'\t');
        for (int column = 0; column < cells.size() && column < heads.size(); ++column) {
            const QStringList parts = cells[column].split(QChar(0x1F));
            auto* item = new QTableWidgetItem(parts.value(0));
            item->setData(Qt::AccessibleTextRole, parts.value(1, parts.value(0)));
            table->setItem(row - 1, column, item);
        }
    }
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

void AddTextTable(QPrintPreviewDialog& dialog, const QString& text) {
    auto* layout = qobject_cast<QBoxLayout*>(dialog.layout());
    if (!layout || text.isEmpty()) return;
    QTableWidget* table = TextTable(text, &dialog);
    table->setMaximumHeight(dialog.height() / 4);
    layout->addWidget(table);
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
    // Read with pauses where the title has dashes, which a speech server names as signs.
    dialog.setAccessibleName(
        QStringLiteral("Druckvorschau, ") +
        QString(job.title).replace(QStringLiteral(" \u2013 "), QStringLiteral(", ")));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&job](QPrinter* target) { PaintOn(*target, job); });
    SizeToRead(dialog, job.parent);
    ReachByKeyboard(dialog);
    AddTextTable(dialog, job.table);
    dialog.exec();
}

// Noexcept: an exception ends the program here rather than cross into C.
void ShowPreview(void* parent, const char* title, std::size_t titleLength, MelvoraPaintPage paint,
                 void* user, const char* table, std::size_t tableLength) noexcept {
    ShowPrintPreview({static_cast<QWidget*>(parent),
                      QString::fromUtf8(title, static_cast<qsizetype>(titleLength)), paint, user,
                      QString::fromUtf8(table, static_cast<qsizetype>(tableLength))});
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
