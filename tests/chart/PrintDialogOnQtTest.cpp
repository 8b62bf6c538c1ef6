#include <gtest/gtest.h>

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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "app/Shell.h"
#include "chart/ChartFeature.h"
#include "chart/QtChartPrinter.h"
#include "ui/Controls.h"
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
