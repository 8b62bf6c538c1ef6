#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <type_traits>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "app/Shell.h"
#include "chart/ChartFeature.h"
#include "chart/QtChartPrinter.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"
#include "ui/PanelLayout.h"
#include "ui/qt/QtToolkit.h"

namespace melvora::chart {
namespace {

// What the test saw of the print preview while it was open.
struct Seen {
    bool open = false;
    bool modal = false;
    QString title;
    int pages = 0;
    QWidget* parent = nullptr;
    QStringList actions;  // the texts of the preview's tool buttons
};

// The open top-level dialog of type T, if any.
template <typename T>
T* OpenDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

QPrintPreviewDialog* OpenPreview() {
    return OpenDialog<QPrintPreviewDialog>();
}

// Looks for a dialog of type T until it is open, then hands it to `act` (which closes it).
template <typename T>
void WhenOpen(std::function<void(T&)> act, int triesLeft = 200) {
    QTimer::singleShot(10, [act, triesLeft] {
        if (T* dialog = OpenDialog<T>()) return act(*dialog);
        if (triesLeft > 0) WhenOpen<T>(act, triesLeft - 1);
    });
}

class PrintDialogOnQt : public ::testing::Test {
protected:
    void SetUp() override {
        printer.emplace([this] { return toolkit.WidgetOf(MainWindowId); }, Module());
        feature.emplace(*printer);
        ASSERT_TRUE(StartUp(app));
        Feature* features[] = {&*feature};
        StartFeatures(app, features);
    }
    void TearDown() override { ShutDown(app); }

    // Chooses `family`, clicks "Tabelle…" and runs the program until the preview has been
    // handled by `act` and the window is closed.
    template <typename Dialog = QPrintPreviewDialog>
    void ClickChartButton(int family, std::type_identity_t<std::function<void(Dialog&)>> act) {
        toolkit.SetState(BrandBox, family);
        WhenOpen<Dialog>(act);
        QTest::mouseClick(toolkit.WidgetOf(ChartButton), Qt::LeftButton);
        toolkit.PostEvent(CloseRequest, 0, {});
        RunEventLoop(app);
    }

    // The print module the printer loads.
    virtual std::filesystem::path Module() const { return MELVORA_PRINT_MODULE; }

    QtToolkit toolkit;
    App app{toolkit};
    std::optional<QtChartPrinter> printer;
    std::optional<ChartFeature> feature;
};

TEST_F(PrintDialogOnQt, ButtonOpensThePreviewOfTheChosenFamily) {
    Seen seen;
    ClickChartButton(Honer, [&seen](QPrintPreviewDialog& dialog) {
        seen.open = true;
        seen.modal = dialog.isModal();
        seen.title = dialog.windowTitle();
        seen.parent = dialog.parentWidget();
        if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
            seen.pages = preview->pageCount();
        for (const QToolButton* button : dialog.findChildren<QToolButton*>())
            if (button->defaultAction()) seen.actions << button->defaultAction()->text();
        dialog.reject();
    });
    ASSERT_TRUE(seen.open);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.title, QStringLiteral("Druckvorschau \u2013 Einfinger-Akkorde \u2013 Honer"));
    EXPECT_EQ(seen.parent, toolkit.WidgetOf(MainWindowId));
    EXPECT_EQ(seen.pages, 1);
    EXPECT_EQ(OpenPreview(), nullptr);
    // Qt's own texts in German (Debian's Qt translations are installed with the program's
    // dependencies): the print button reads "Drucken".
    EXPECT_TRUE(seen.actions.contains(QStringLiteral("Drucken")))
        << seen.actions.join(u'|').toStdString();
    EXPECT_FALSE(seen.actions.contains(QStringLiteral("Print")))
        << seen.actions.join(u'|').toStdString();
}

// Without a mouse: Tab reaches the print button, Ctrl+P prints, and the page's content is a
// table of text, each cell read as chord, keys and quality.
TEST_F(PrintDialogOnQt, PreviewIsPrintedByKeyboardAndReadAsText) {
    bool tabbed = false;
    QKeySequence shortcut;
    int rows = 0, columns = 0;
    QString shown, spoken, head, name;
    ClickChartButton(Casio, [&](QPrintPreviewDialog& dialog) {
        for (const QToolButton* button : dialog.findChildren<QToolButton*>())
            if (button->defaultAction() &&
                button->defaultAction()->text() == QStringLiteral("Drucken")) {
                tabbed = (button->focusPolicy() & Qt::TabFocus) != 0;
                shortcut = button->defaultAction()->shortcut();
            }
        if (auto* table = dialog.findChild<QTableWidget*>()) {
            rows = table->rowCount();
            columns = table->columnCount();
            name = table->accessibleName();
            head = table->horizontalHeaderItem(2)->text();
            shown = table->item(1, 2)->text();  // Cis, third column
            spoken = table->item(1, 2)->data(Qt::AccessibleTextRole).toString();
        }
        dialog.reject();
    });
    EXPECT_TRUE(tabbed);
    EXPECT_EQ(shortcut, QKeySequence(QKeySequence::Print));
    EXPECT_EQ(rows, 12);
    EXPECT_EQ(columns, 4);  // CASIO: Dur, Moll, Sept., Moll7
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(head.toStdString(), "Sept.");
    EXPECT_EQ(shown.toStdString(), "Cis7: cis,d,e");
    EXPECT_EQ(spoken.toStdString(), "Zis 7, Tasten zis, d, e, Sept.");
}

// Printing to a PDF file writes that one file and nothing beside it.
TEST_F(PrintDialogOnQt, PrintingWritesOnlyTheChosenFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("tabelle.pdf"));
    ClickChartButton(Casio, [&target](QPrintPreviewDialog& dialog) {
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(target);
        if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) preview->print();
        dialog.reject();
    });
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("tabelle.pdf")});
    QFile pdf(target);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains("/Count 1"));
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 595"));  // A4: 595.28 x 841.89 points
}

// The document's name, which Qt's print dialog offers as the PDF file's name (under X11), holds
// no "/" of the family's name; the preview opens large enough to read the page, fitted to the
// width, and within the screen. Run also on a large and a small screen (see CMakeLists.txt).
struct PreviewCase {
    int family;
    const char* fileName;
};

const PreviewCase PreviewCases[] = {
    {Yamaha, "Einfinger-Akkorde \u2013 YAMAHA-Technics"},
    {Casio, "Einfinger-Akkorde \u2013 CASIO-Bontempi"},
    {Roland, "Einfinger-Akkorde \u2013 Roland-Kawai-GEM"},
    {Honer, "Einfinger-Akkorde \u2013 Honer"},
};

TEST_F(PrintDialogOnQt, PreviewOffersAFileNameWithoutFoldersAndAReadablePage) {
    for (const PreviewCase& c : PreviewCases) {
        SCOPED_TRACE(c.fileName);
        QString docName, title;
        QSize size;
        QRect room;
        double zoom = 0;
        QPrintPreviewWidget::ZoomMode mode = QPrintPreviewWidget::CustomZoom;
        ClickChartButton(c.family, [&](QPrintPreviewDialog& dialog) {
            docName = dialog.printer()->docName();
            title = dialog.windowTitle();
            size = dialog.size();
            room = dialog.screen()->availableGeometry();
            if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
                mode = preview->zoomMode();
                zoom = preview->zoomFactor();
            }
            dialog.reject();
        });
        EXPECT_EQ(docName, QString::fromUtf8(c.fileName));
        EXPECT_FALSE(docName.contains(u'/'));
        EXPECT_TRUE(title.endsWith(QString::fromLatin1(BrandFamilyNames[c.family])))
            << "the title keeps the family's own name: " << title.toStdString();
        std::printf("screen %dx%d, preview %dx%d, page at %.0f %%\n", room.width(), room.height(),
                    size.width(), size.height(), zoom * 100);
        EXPECT_EQ(mode, QPrintPreviewWidget::FitToWidth);
        EXPECT_GE(size.width(), std::min(900, room.width()));
        EXPECT_GE(size.height(), std::min(700, room.height()));
        EXPECT_LE(size.width(), room.width());
        EXPECT_LE(size.height(), room.height());
        // Fitted to the width: the page (A4 at 96 dpi is 794 px wide) fills most of it.
        EXPECT_GE(zoom * 794, size.width() * 0.8);
    }
}

// Without its print module the program stays up: the button says why in a message box over the
// window, and the window goes on working.
class PrintDialogWithoutModule : public PrintDialogOnQt {
protected:
    std::filesystem::path Module() const override { return "/nonexistent/melvora-print.so"; }
};

TEST_F(PrintDialogWithoutModule, ButtonSaysWhyAndTheWindowGoesOn) {
    bool shown = false;
    QString text;
    QWidget* parent = nullptr;
    ClickChartButton<QMessageBox>(Yamaha, [&](QMessageBox& box) {
        shown = true;
        text = box.text();
        parent = box.parentWidget();
        EXPECT_EQ(OpenPreview(), nullptr);
        box.accept();
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(text, QStringLiteral("Die Druckvorschau ist nicht verf\u00FCgbar (Druckmodul nicht "
                                   "gefunden)."));
    EXPECT_EQ(parent, toolkit.WidgetOf(MainWindowId));
    EXPECT_EQ(OpenDialog<QMessageBox>(), nullptr);
    EXPECT_EQ(toolkit.GetState(BrandBox), Yamaha);
}

}  // namespace
}  // namespace melvora::chart
