// The "Lied…" button and the song dialog on real widgets (offscreen), with the whole program
// behind them: the window shows the step chosen, and a chord selected as MIDI recognition
// selects it moves the song on.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/Shell.h"
#include "chords/ChordResolution.h"
#include "song/SongFeature.h"
#include "song/qt/QtSongView.h"
#include "ui/Controls.h"
#include "ui/MainWindow.h"
#include "ui/PanelLayout.h"
#include "ui/qt/QtToolkit.h"

// Qt's strings in gtest's messages as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace melvora::song {
namespace {

// The settings as a test sees them: what was kept, and how often anything was asked.
struct KeptInMemory final : SongMemory {
    // The comma operator counts the call first and then returns the notes.
    SongNotes Load() override { return ++loads, notes; }
    // Takes over the notes even when a problem is set, and answers with that problem; an empty
    // answer means kept. A test can thus tell a refused save from one never asked for by looking
    // at the notes.
    std::string Save(const SongNotes& n) override { return ++saves, notes = n, problem; }
    SongNotes notes;
    std::string problem;
    int loads = 0, saves = 0;
};

class SongOnQt : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed start skips the test body, but gtest still runs TearDown.
        ASSERT_TRUE(StartUp(app));
        Feature* features[] = {&feature};
        StartFeatures(app, features);
    }
    void TearDown() override { ShutDown(app); }

    // Runs the program's handling of everything queued so far.
    void Pump() {
        // The order matters: changes waiting in the toolkit reach the widgets first, then Qt
        // delivers its events, and the program handles what these queued. The last
        // ApplyPendingChanges shows what the handlers changed, so a test can read the widgets
        // right after Pump.
        toolkit.ApplyPendingChanges();
        QCoreApplication::processEvents();
        while (toolkit.PendingEventCount() > 0) HandleEvent(app, toolkit.WaitForEvent());
        toolkit.ApplyPendingChanges();
    }

    SongDialog* Open() {
        // Goes through the real button, so the feature's own path from click to dialog is tested
        // with it.
        QTest::mouseClick(toolkit.WidgetOf(SongButton), Qt::LeftButton);
        Pump();
        return view.Dialog();
    }

    void Type(SongDialog* dialog, const QString& song) {
        // Replaces the whole text in one change, like a paste, not key by key.
        dialog->text->setPlainText(song);
        Pump();
    }

    // The chord symbol the window's chord field shows (its second line).
    std::string ShownSymbol() const {
        const QString text = static_cast<QLabel*>(toolkit.WidgetOf(ChordTitleField))->text();
        return text.section(u'\n', 1).toStdString();
    }

    // The three result fields as the window shows them.
    std::vector<QString> Fields() const {
        std::vector<QString> texts;
        // These three together show what a chord choice puts in the window, so comparing them
        // before and after a step tells whether it changed anything.
        for (int id : {ChordTitleField, KeysField, QualityField})
            texts.push_back(static_cast<QLabel*>(toolkit.WidgetOf(id))->text());
        return texts;
    }

    // The symbol the window shows after a click on `root` with `ticks`, as resolution gives it.
    std::string WindowChord(int family, int root, Ticks t) const {
        // `root` counts from 1 for C, so 10 is a and 12 is h.
        ResolvedChord chord;
        ResolveChord({family, root, t.minor, t.seventh, t.majorSeventh}, app.chordTable, chord);
        return chord.chordName + chord.suffix;
    }

    // A chord selected as MIDI recognition selects one.
    void Play(int root, bool minor = false, bool seventh = false) {
        // Enters at SelectChord, so no MIDI device is needed. The family is not passed: the one
        // set in the window applies.
        SelectChord(app, {root, minor, seventh, false});
        Pump();
    }

    // The order of these members counts: each is built from those above it, and destruction runs
    // backwards, so feature and view are gone before the app and toolkit they use.
    QtToolkit toolkit;
    App app{toolkit};
    KeptInMemory memory;
    // The window is looked up when the view asks for it, as this member is built before SetUp
    // starts the program.
    QtSongView view{[this] { return toolkit.WidgetOf(MainWindowId); }, memory,
                    MELVORA_PRINT_MODULE};
    SongFeature feature{view};
};

TEST_F(SongOnQt, UnusedTheFeatureIsOneButtonAndReadsNothing) {
    auto* button = qobject_cast<QPushButton*>(toolkit.WidgetOf(SongButton));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Lied\u2026"));
    EXPECT_EQ(button->geometry(), QRect(600, 435, 95, 26));
    EXPECT_FALSE(button->accessibleName().isEmpty());
    EXPECT_EQ(view.Dialog(), nullptr);
    // Settings are read only once the dialog is wanted, so starting the program must not touch
    // them.
    EXPECT_EQ(memory.loads, 0);
    Play(10, true);  // chords chosen meanwhile make no dialog
    EXPECT_EQ(view.Dialog(), nullptr);
}

TEST_F(SongOnQt, TheButtonOpensTheSongForTheWindowsFamilyBesideTheWindow) {
    toolkit.SetState(BrandBox, Roland);
    // SetState alone only changes the box; this makes the program act on it as after a user's
    // choice.
    RunControlCycle(app, BrandBox);
    SongDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The dialog must leave the window usable, since chords are chosen there while the song is
    // open.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->parentWidget(), toolkit.WidgetOf(MainWindowId));
    EXPECT_EQ(dialog->family->text(), QStringLiteral("Familie: Roland/Kawai/GEM"));
    Type(dialog, QStringLiteral("C Am |\nFmaj7 D/Fis"));
    // Each typed line becomes a row and the bar takes no cell, so the four chords fill two cells
    // in each of two rows.
    ASSERT_EQ(dialog->steps->rowCount(), 2);
    // Steps are numbered through the whole song, not line by line. Only the chord that is not
    // played as written carries its reason at the end.
    const QStringList expected = {
        QStringLiteral("Schritt 1 von 4: C, Tasten c', Dur"),
        QStringLiteral("Schritt 2 von 4: Am, Tasten a, c', Moll"),
        QStringLiteral("Schritt 3 von 4: F maj7, Tasten e, f, Maj7"),
        QStringLiteral("Schritt 4 von 4: D, Tasten d, Dur. D/Fis \u2192 D: der Bass fis bleibt "
                       "weg"),
    };
    const std::pair<int, int> places[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        const QTableWidgetItem* item = dialog->steps->item(places[i].first, places[i].second);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->data(Qt::AccessibleTextRole).toString(), expected[i]);
        EXPECT_FALSE(item->icon().isNull());
    }
    EXPECT_EQ(dialog->notes->text(), QStringLiteral("* D/Fis \u2192 D: der Bass fis bleibt weg"));
}

TEST_F(SongOnQt, AStepChosenByClickOrArrowKeysIsShownInTheWindow) {
    SongDialog* dialog = Open();
    Type(dialog, QStringLiteral("C Am7 | G7\nHm"));
    // The rectangle is in the viewport's coordinates, so the click below goes to the viewport and
    // not to the table itself.
    const QRect am7 = dialog->steps->visualItemRect(dialog->steps->item(0, 1));
    QTest::mouseClick(dialog->steps->viewport(), Qt::LeftButton, {}, am7.center());
    Pump();
    EXPECT_EQ(dialog->CurrentStep(), 1);
    EXPECT_EQ(ShownSymbol(), WindowChord(Yamaha, 10, {true, true, false}));
    const std::vector<QString> fromSong = Fields();
    // Shows that the song really set the boxes: had it only written the result fields, this click
    // would resolve a with the old ticks and the fields would differ.
    RunControlCycle(app, 15);  // a click on a, with the boxes as the song left them
    Pump();
    EXPECT_EQ(Fields(), fromSong);
    dialog->steps->setFocus();
    QTest::keyClick(dialog->steps, Qt::Key_Right);
    // The first Right goes from Am7 to G7, the last cell of its row; the second has to wrap to Hm,
    // which is step 3 counted from 0.
    QTest::keyClick(dialog->steps, Qt::Key_Right);  // from the line's end to the next line
    Pump();
    EXPECT_EQ(dialog->CurrentStep(), 3);
    EXPECT_EQ(ShownSymbol(), WindowChord(Yamaha, 12, {true, false, false}));
    EXPECT_EQ(dialog->practise->text(), QStringLiteral("Jetzt: Hm \u2013 Tasten ais,h (Schritt 4 "
                                                       "von 4)"));
    // Hm is already the first cell of its row, so reaching step 0 shows that Home means the start
    // of the song, not of the line.
    QTest::keyClick(dialog->steps, Qt::Key_Home);
    Pump();
    EXPECT_EQ(dialog->CurrentStep(), 0);
    EXPECT_EQ(ShownSymbol(), WindowChord(Yamaha, 1, {}));
}

TEST_F(SongOnQt, PlayingTheCurrentChordMovesTheSongOnAndTheWindowShowsTheNext) {
    SongDialog* dialog = Open();
    Type(dialog, QStringLiteral("Am C6 G7"));
    dialog->ChooseStep(0);
    Pump();
    // A wrong chord must leave the song where it is, without going back or skipping.
    Play(8);  // G: not the chord asked for
    EXPECT_EQ(dialog->CurrentStep(), 0);
    Play(10, true);  // Am
    EXPECT_EQ(dialog->CurrentStep(), 1);
    EXPECT_EQ(ShownSymbol(), WindowChord(Yamaha, 1, {}));
    // Key 13 is C again, 12 above key 1. The step asks for what the family plays, here plain C in
    // place of C6, and the octave does not matter.
    Play(13);  // C, as the family plays C6, an octave up
    EXPECT_EQ(dialog->CurrentStep(), 2);
    EXPECT_EQ(ShownSymbol(), WindowChord(Yamaha, 8, {false, true, false}));
    Play(8, false, true);
    // After the last chord the current step stays on it, as there is no next one; only the
    // practice line tells that the song is done.
    EXPECT_EQ(dialog->CurrentStep(), 2);
    EXPECT_EQ(dialog->practise->text(), QStringLiteral("Geschafft: alle 3 Akkorde gespielt."));
}

TEST_F(SongOnQt, TheSongIsKeptAsTypedAndComesBack) {
    SongDialog* dialog = Open();
    Type(dialog, QStringLiteral("H\u00E4nschen klein\nG D7 | G"));
    dialog->transpose->setValue(2);
    dialog->naming->setCurrentIndex(1);
    Pump();
    // The text is kept as typed, with its title line and bar; transposition and naming are stored
    // beside it and not worked into the chords.
    EXPECT_EQ(memory.notes.text, "H\u00E4nschen klein\nG D7 | G");
    EXPECT_EQ(memory.notes.transpose, 2);
    EXPECT_TRUE(memory.notes.englishB);
    view.Close();
    // After Close the song is looked at only through this new pointer, not through `dialog`.
    SongDialog* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text->toPlainText(), QStringLiteral("H\u00E4nschen klein\nG D7 | G"));
    EXPECT_EQ(again->transpose->value(), 2);
    EXPECT_EQ(again->Current().title, "H\u00E4nschen klein");
    // The title line gives no step, so only G, D7 and G count.
    EXPECT_EQ(again->Current().steps.size(), 3u);
}

TEST_F(SongOnQt, ASongTooLongToKeepOrNotKeptIsSaidAndTheTextStays) {
    SongDialog* dialog = Open();
    Type(dialog, QStringLiteral("C G"));
    // 10 bytes a line times 2000 makes 20000, more than the 16384 bytes of 16 KiB.
    const QString huge = QStringLiteral("C Am F G7\n").repeated(2000);
    Type(dialog, huge);
    // The last song that fitted stays kept; a text too long neither replaces nor shortens it.
    EXPECT_EQ(memory.notes.text, "C G");
    EXPECT_TRUE(dialog->notes->text().contains(QStringLiteral("l\u00E4nger als 16 KiB")));
    EXPECT_EQ(dialog->text->toPlainText(), huge);
    // The limit goes by the size as written: 6000 would fit below 16384, but 24000 does not.
    Type(dialog, QString(6000, QChar(1)));  // 6000 bytes that the file writes as 24000
    EXPECT_EQ(memory.notes.text, "C G");
    memory.problem = "kein Platz";
    // Short enough to be saved, so this time the refusal comes from the settings, and their answer
    // must appear in the notes.
    Type(dialog, QStringLiteral("D"));
    EXPECT_TRUE(dialog->notes->text().contains(
        QStringLiteral("Das Lied wird nicht behalten: kein Platz.")));
}

TEST_F(SongOnQt, PastedBinaryIsNamedAndTheRestIsShown) {
    SongDialog* dialog = Open();
    QString binary;
    // Every third character is U+FFFD; the rest run up to code 599 and take in control characters,
    // line breaks and letters.
    for (int c = 0; c < 600; ++c) binary += QChar(c % 3 ? c : 0xFFFD);
    Type(dialog, QStringLiteral("C G7\n") + binary + QStringLiteral("\nAm"));
    const Song& song = dialog->Current();
    ASSERT_GE(song.steps.size(), 3u);  // the binary holds the letters a..h now and then
    EXPECT_EQ(song.steps.front().typed, "C");
    EXPECT_EQ(song.steps.back().typed, "Am");
    EXPECT_TRUE(dialog->notes->text().contains(QStringLiteral("ist kein Akkord")));
    // Nothing may be dropped from the text field: the 8 are "C G7" and its line break (5) plus the
    // line break and "Am" (3).
    EXPECT_EQ(dialog->text->toPlainText().size(), binary.size() + 8);
}

TEST_F(SongOnQt, AnotherFamilyInTheWindowReadsTheSongAnew) {
    SongDialog* dialog = Open();
    Type(dialog, QStringLiteral("Cmaj7"));
    EXPECT_EQ(dialog->notes->text(),
              QStringLiteral("* C maj7 \u2192 C: Maj7 fehlt bei dieser Marke"));
    toolkit.SetState(BrandBox, Roland);  // C gives the same keys there: no chord news
    RunControlCycle(app, BrandBox);
    Pump();
    // The window is made active first, so that activating the dialog is a real change; that return
    // is when the dialog has to notice the new family.
    toolkit.WidgetOf(MainWindowId)->activateWindow();
    QCoreApplication::processEvents();
    dialog->activateWindow();  // the player comes back to the song
    QCoreApplication::processEvents();
    // Without real activation the checks below would say nothing about the return to the song, so
    // the test stops here.
    ASSERT_TRUE(dialog->isActiveWindow());
    EXPECT_EQ(dialog->family->text(), QStringLiteral("Familie: Roland/Kawai/GEM"));
    // Roland has Maj7, so the remark made for the first family must be gone.
    EXPECT_EQ(dialog->notes->text(), QString());
}

TEST_F(SongOnQt, EveryControlOfTheDialogHasAName) {
    SongDialog* dialog = Open();
    Type(dialog, QStringLiteral("C"));
    std::vector<QWidget*> controls = {dialog->text,      dialog->title, dialog->naming,
                                      dialog->transpose, dialog->steps, dialog->practise};
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) controls.push_back(button);
    // The six listed controls and two push buttons. A button added to the dialog fails here first
    // and so has to be counted in on purpose.
    EXPECT_EQ(controls.size(), 8u);
    for (QWidget* control : controls) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << control->metaObject()->className();
    }
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Lied \u2013 Einfinger-Tasten"));
}

// "Drucken…" opens the chart's print preview with the song's pages, over the dialog.
TEST_F(SongOnQt, PrintingShowsTheSongsPagesInThePreview) {
    SongDialog* dialog = Open();
    // Each of the 12 lines has 8 chords and fills two rows of the chart, which gives the 24 rows
    // counted at the end.
    Type(dialog, QStringLiteral("Ein langes Lied\n") +
                     QStringLiteral("C Am F G7 | Dm G7 C C\n").repeated(12));
    struct {
        QString title;
        int pages = 0;
        QWidget* parent = nullptr;
    } seen;
    // Looked for until it is open (the print module loads first), then closed.
    std::function<void(int)> look = [&seen, &look](int triesLeft) {
        // Each look is a single shot that arms the next one only if no preview was found; 500
        // further tries of 10 ms wait about 5 seconds.
        QTimer::singleShot(10, [&seen, &look, triesLeft] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* preview = qobject_cast<QPrintPreviewDialog*>(widget);
                if (!preview || !preview->isVisible()) continue;
                seen.title = preview->windowTitle();
                seen.parent = preview->parentWidget();
                // Without a preview widget the count stays 0, and the check for 3 pages fails.
                if (auto* pages = preview->findChild<QPrintPreviewWidget*>())
                    seen.pages = pages->pageCount();
                // Closes the preview and leaves before the next look is armed, so the search ends
                // with the first one found.
                return preview->reject();
            }
            if (triesLeft > 0) look(triesLeft - 1);
        });
    };
    // Has to be armed before the click: the preview is met and closed by the timer while the click
    // is still being handled, and the checks after it read what was seen.
    look(500);
    QTest::mouseClick(dialog->print, Qt::LeftButton);
    EXPECT_EQ(seen.title,
              QStringLiteral("Druckvorschau \u2013 Ein langes Lied \u2013 YAMAHA/Technics"));
    EXPECT_EQ(seen.parent, dialog);
    EXPECT_EQ(seen.pages, 3);  // 24 rows, ten a page
}

}  // namespace
}  // namespace melvora::song
