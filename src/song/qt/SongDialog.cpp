/*
 * Turns the typed text into a Song and shows its steps as a table of small chord pictures to
 * practise from. An edit of the text, title, naming or transposition runs Reread, which parses the
 * text and refills table and notes, and then Keep, which stores the input. Clicks, arrow keys and
 * matching played chords lead to Choose, which moves the table's cursor and hands the step's chord
 * to the window's hook. song_, cells_ and current_ belong together: cells_ and current_ index the
 * steps of the latest reading, so song_ is replaced only in Reread, which brings the other two up
 * to date.
 */
#include "song/qt/SongDialog.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "chart/ChartModel.h"
#include "chart/ChartPainter.h"
#include "chords/Families.h"
#include "song/SongSheet.h"
#include "song/qt/QtSongPrinter.h"

namespace melvora::song {
namespace {

// Pixels. The frame is added on both sides, so a table column is 124 + 2 * 5 = 134 wide and a row
// 96 + 2 * 5 = 106 high.
constexpr int CellWidth = 124, CellHeight = 96, CellFrame = 5;
constexpr int MostTranspose = 11;

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Takes one byte as one character, so UTF-8 beyond ASCII would come out garbled here; typed text
// and reasons go through Text instead.
QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The steps' table: Left and Right go to the song's previous and next step across the rows,
// Home and End to its first and last; Up and Down move between the rows as a table does.
class StepTable final : public QTableWidget {
public:
    std::function<void(int)> step;  // -1, +1, or a far jump (-2: first, +2: last)

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        const int delta = key == Qt::Key_Left    ? -1
                          : key == Qt::Key_Right ? 1
                          : key == Qt::Key_Home  ? -2
                          : key == Qt::Key_End   ? 2
                                                 : 0;
        // Returning here skips the table's own handling, which would move the cell as well. With a
        // modifier held, or before `step` is set, the key stays the table's.
        if (delta != 0 && step && event->modifiers() == Qt::NoModifier) return step(delta);
        QTableWidget::keyPressEvent(event);
    }
};

}  // namespace

// `table` and `memory` are held by reference and must outlive the dialog. Build comes before
// Restore, which writes into the widgets Build makes.
SongDialog::SongDialog(const ChordTable& table, SongView::Hooks hooks, SongMemory& memory,
                       QWidget* parent, std::filesystem::path printModule)
    : QDialog(parent),
      table_(table),
      hooks_(std::move(hooks)),
      memory_(memory),
      printModule_(std::move(printModule)) {
    Build();
    Restore();
}

void SongDialog::Build() {
    setWindowTitle(QStringLiteral("Lied \u2013 Einfinger-Tasten"));
    auto* form = new QFormLayout;
    text = new QPlainTextEdit;
    text->setTabChangesFocus(true);
    text->setPlaceholderText(QStringLiteral("Akkorde, z. B. C Am | F G7"));
    text->setAccessibleName(QStringLiteral("Akkorde des Lieds"));
    text->setFixedHeight(84);
    form->addRow(QStringLiteral("&Akkorde:"), text);

    title = new QLineEdit;
    title->setPlaceholderText(QStringLiteral("frei lassen: die erste Zeile des Lieds"));
    title->setAccessibleName(QStringLiteral("Titel des Lieds"));
    form->addRow(QStringLiteral("&Titel:"), title);
    auto* options = new QHBoxLayout;
    naming = new QComboBox;
    naming->addItems({QStringLiteral("b (deutsch)"), QStringLiteral("h (englisch)")});
    auto* namingLabel = new QLabel(QStringLiteral("&B ist:"));
    namingLabel->setBuddy(naming);
    transpose = new QSpinBox;
    transpose->setRange(-MostTranspose, MostTranspose);
    transpose->setSuffix(QStringLiteral(" Halbt\u00F6ne"));
    transpose->setAccessibleName(QStringLiteral("Transponieren"));
    auto* transposeLabel = new QLabel(QStringLiteral("T&ransponieren:"));
    transposeLabel->setBuddy(transpose);
    family = new QLabel;
    // The casts give the braced list a single element type; with mixed pointer types it could not
    // be deduced.
    for (QWidget* w : {static_cast<QWidget*>(namingLabel), static_cast<QWidget*>(naming),
                       static_cast<QWidget*>(transposeLabel), static_cast<QWidget*>(transpose)})
        options->addWidget(w);
    options->addStretch();
    options->addWidget(family);
    form->addRow(options);

    notes = new QLabel;
    notes->setWordWrap(true);
    // Left to itself, QLabel guesses the format and could take a note that looks like markup for
    // rich text.
    notes->setTextFormat(Qt::PlainText);
    notes->setAccessibleName(QStringLiteral("Hinweise"));
    auto* table = new StepTable;
    // Example with five steps: at step 4, +1 is clamped to 4, while -2 goes to 0 and +2 to 4 from
    // anywhere. An empty song has last = -1 and is left alone, as clamp needs a lower bound not
    // above the upper.
    table->step = [this](int delta) {
        const int last = static_cast<int>(song_.steps.size()) - 1;
        if (last < 0) return;
        const int to = delta == -2 ? 0 : delta == 2 ? last : std::clamp(current_ + delta, 0, last);
        Choose(to, true);
    };
    steps = table;
    steps->setColumnCount(SheetColumns);
    steps->horizontalHeader()->hide();
    steps->verticalHeader()->hide();
    steps->setSelectionMode(QAbstractItemView::SingleSelection);
    steps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    steps->setIconSize(QSize(CellWidth, CellHeight));
    steps->horizontalHeader()->setDefaultSectionSize(CellWidth + 2 * CellFrame);
    steps->verticalHeader()->setDefaultSectionSize(CellHeight + 2 * CellFrame);
    steps->setAccessibleName(QStringLiteral("Schritte des Lieds"));
    steps->setMinimumWidth(SheetColumns * (CellWidth + 2 * CellFrame) + 24);
    practise = new QLabel;
    practise->setAccessibleName(QStringLiteral("Jetzt dran"));

    print = new QPushButton(QStringLiteral("&Drucken\u2026"));
    print->setAccessibleName(QStringLiteral("Lied drucken"));
    auto* close = new QPushButton(QStringLiteral("Schlie\u00DFen"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(practise, 1);
    buttons->addWidget(print);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(notes);
    layout->addWidget(steps, 1);
    layout->addLayout(buttons);
    resize(minimumSizeHint().width(), 620);

    // Connected last, so that filling the combo box and setting the range above start no reading.
    // Keep follows Reread because it shows the notes once more, now with the outcome of saving.
    connect(text, &QPlainTextEdit::textChanged, this, [this] { Reread(), Keep(); });
    connect(title, &QLineEdit::textChanged, this, [this] { Reread(), Keep(); });
    connect(naming, &QComboBox::currentIndexChanged, this, [this] { Reread(), Keep(); });
    connect(transpose, &QSpinBox::valueChanged, this, [this] { Reread(), Keep(); });
    // Goes back from a cell to its step: the position in cells_ is the step's index. The blank
    // places after a line's last chord are not in cells_ and choose nothing. While filling_ is
    // set, the move came from this class and has been dealt with.
    connect(steps, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (filling_) return;
        const auto at = std::find(cells_.begin(), cells_.end(), std::pair{row, column});
        if (at != cells_.end()) Choose(static_cast<int>(at - cells_.begin()), true);
    });
    // Hands over family_, with which song_ was read, rather than asking the hook again, so the
    // pages agree with the table.
    connect(print, &QPushButton::clicked, this,
            [this] { PrintSong(this, song_, family_, transpose->value(), printModule_); });
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

void SongDialog::Restore() {
    const SongNotes kept = memory_.Load();
    // Unblocked, setting the text alone would already run Keep and store the still empty title and
    // default choices over the kept ones.
    for (QObject* o : std::initializer_list<QObject*>{text, title, naming, transpose})
        o->blockSignals(true);
    text->setPlainText(Text(kept.text));
    title->setText(Text(kept.title));
    naming->setCurrentIndex(kept.englishB ? 1 : 0);
    transpose->setValue(kept.transpose);
    for (QObject* o : std::initializer_list<QObject*>{text, title, naming, transpose})
        o->blockSignals(false);
    // One reading stands in for the four blocked signals; there is nothing new to keep.
    Reread();
}

void SongDialog::Keep() {
    SongNotes now{text->toPlainText().toStdString(), title->text().toStdString(),
                  naming->currentIndex() == 1, transpose->value()};
    // Text and title share the limit, counted as they are escaped. With an empty title, 16384
    // plain letters just fit; if one of them is a line break the size is 16383 + 5 = 16388 and the
    // text is not stored. The title and the two choices are saved all the same.
    if (KeptSize(now.text) + KeptSize(now.title) > MostKeptBytes) {
        now.text = memory_.Load().text;  // what was kept stays, rather than a cut song
        kept_ = "Der Text ist l\u00E4nger als 16 KiB und wird nicht behalten.";
        memory_.Save(now);
        return ShowNotes();
    }
    const std::string why = memory_.Save(now);
    // A successful save empties kept_, which takes an earlier warning out of the notes.
    kept_ = why.empty() ? std::string() : "Das Lied wird nicht behalten: " + why + ".";
    ShowNotes();
}

// Reads the song from the widgets and brings all that depends on it up to date. It does not save,
// so a change of family alone writes nothing.
void SongDialog::Reread() {
    // The clamp keeps family_ usable as an index into BrandFamilyNames below, whatever number the
    // hook gives. Without a hook the family is Yamaha.
    family_ = hooks_.family ? std::clamp(hooks_.family(), int{Yamaha}, int{Honer}) : Yamaha;
    const SongOptions options{family_,
                              naming->currentIndex() == 1 ? BNaming::English : BNaming::German,
                              transpose->value()};
    song_ = ReadSong(text->toPlainText().toStdString(), options, table_);
    // A typed title replaces the one ReadSong found; one of blanks only counts as none.
    if (!title->text().trimmed().isEmpty()) song_.title = title->text().trimmed().toStdString();
    family->setText(QStringLiteral("Familie: ") +
                    Latin1(BrandFamilyNames[static_cast<std::size_t>(family_)]));
    // Must come before Choose, which looks the step up in the cells_ filled here.
    ShowSteps();
    ShowNotes();
    const int last = static_cast<int>(song_.steps.size()) - 1;
    // Keeps the player's place as far as the song still reaches: with step 7 chosen and five steps
    // left it becomes 4, and the first chord typed into an empty song turns -1 into 0. The window
    // is not told, so typing does not change the chord it shows.
    Choose(last < 0 ? -1 : std::clamp(current_, 0, last), false);
}

// The family is chosen in the window: coming back to the song, the player finds it read anew.
void SongDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The event comes on losing activation as well as on gaining it; only the gain matters here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FollowFamily();
}

// Compares first, so calling it on each activation costs no new reading while the family is the
// same.
void SongDialog::FollowFamily() {
    if (hooks_.family && hooks_.family() != family_) Reread();
}

// Draws a step's cell, or takes it from pictures_ when an equal one was drawn before, as songs
// repeat their chords and each edit refills the table.
QPixmap SongDialog::Picture(const SongStep& step) {
    chart::ChartCell cell = chart::CellOf(step.mapped.chord);
    // The star leads to the "* " lines of the notes. It is added before the key is built, so a
    // chord with and without it gets two pictures.
    if (!step.mapped.reason.empty()) cell.symbol += " *";
    // The key has to hold whatever makes two drawings differ: symbol, key names and one digit per
    // key, 1 for pressed. Anything else that came to alter the drawing would have to join it, or a
    // wrong picture would be found.
    QString key = Latin1(cell.symbol + "\t" + cell.keys + "\t");
    for (bool pressed : cell.pressed) key += pressed ? u'1' : u'0';
    if (const auto found = pictures_.constFind(key); found != pictures_.constEnd()) return *found;
    QPixmap picture(CellWidth, CellHeight);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    chart::PaintChartCell(painter, QRectF(0, 0, CellWidth, CellHeight), cell);
    // The painter must let go of the pixmap before it is copied into the cache.
    painter.end();
    return pictures_[key] = picture;
}

// The cell holds only a picture, so this sentence is what a screen reader gets. `index` counts
// from 0, the spoken number from 1.
QString SongDialog::Spoken(const SongStep& step, int index) const {
    const ResolvedChord& chord = step.mapped.chord;
    QString keys = Latin1(chord.keyList);
    keys.replace(u',', QStringLiteral(", "));
    QString spoken = QStringLiteral("Schritt %1 von %2: %3, Tasten %4, %5")
                         .arg(index + 1)
                         .arg(song_.steps.size())
                         .arg(Latin1(ShownSymbol(chord)), keys, Latin1(chord.qualityLabel));
    if (!step.mapped.reason.empty()) spoken += QStringLiteral(". ") + Text(step.mapped.reason);
    return spoken;
}

void SongDialog::ShowSteps() {
    // Clearing and resizing can move the table's current cell; the flag keeps that from being
    // taken for a choice while cells_ is half filled.
    filling_ = true;
    steps->clearContents();
    cells_.clear();
    int rows = 0;
    for (const auto& line : song_.lines) {
        // Starting at the full width makes the first chord of a line open a row, and a line of
        // bars alone opens none. A line of SheetColumns + 1 chords takes two rows with one chord
        // in the second, and the next line starts on a third.
        int column = SheetColumns;
        for (const SongMark& mark : line) {
            if (mark.bar) continue;
            if (column == SheetColumns) column = 0, ++rows;
            cells_.push_back({rows - 1, column++});
        }
    }
    steps->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < SheetColumns; ++c) {
            // Blank places get an item without flags, so that they can be neither selected nor
            // entered.
            auto* empty = new QTableWidgetItem;
            empty->setFlags(Qt::NoItemFlags);
            steps->setItem(r, c, empty);
        }
    // Cell i shows step i, which relies on song_.steps having one entry per mark that is no bar,
    // in the same order.
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const SongStep& step = song_.steps[i];
        auto* item = new QTableWidgetItem;
        // The same picture chosen or not: the selection shows as the frame around it.
        QIcon picture;
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected, QIcon::Active})
            picture.addPixmap(Picture(step), mode);
        item->setIcon(picture);
        item->setData(Qt::AccessibleTextRole, Spoken(step, static_cast<int>(i)));
        item->setToolTip(step.mapped.reason.empty() ? Text(step.typed) : Text(step.mapped.reason));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The table owns its items and deletes the blank one set here before.
        steps->setItem(cells_[i].first, cells_[i].second, item);
    }
    filling_ = false;
}

void SongDialog::ShowNotes() {
    QStringList lines;
    if (!song_.namingNote.empty()) lines << Text(song_.namingNote);
    // A reason shared by several steps is listed once, at its first appearance.
    std::vector<std::string> reasons;
    for (const SongStep& step : song_.steps)
        if (!step.mapped.reason.empty() &&
            std::find(reasons.begin(), reasons.end(), step.mapped.reason) == reasons.end())
            reasons.push_back(step.mapped.reason);
    for (const std::string& reason : reasons) lines << QStringLiteral("* ") + Text(reason);
    for (const std::string& problem : song_.problems) lines << Text(problem);
    if (!kept_.empty()) lines << Text(kept_);
    notes->setText(lines.join(u'\n'));
    notes->setVisible(!lines.isEmpty());
}

// `step` must be -1 for none or a valid index into the current steps, as it is not checked here;
// ChooseStep is the checked way in.
void SongDialog::Choose(int step, bool tellWindow) {
    current_ = step;
    // setCurrentCell signals the change at once, and the handler would call Choose again, telling
    // the window even when tellWindow is false.
    filling_ = true;
    if (step >= 0)
        steps->setCurrentCell(cells_[static_cast<std::size_t>(step)].first,
                              cells_[static_cast<std::size_t>(step)].second);
    else
        steps->setCurrentCell(-1, -1);
    filling_ = false;
    ShowPractise(false);
    if (!tellWindow || step < 0 || !hooks_.choose) return;
    const MappedChord& mapped = song_.steps[static_cast<std::size_t>(step)].mapped;
    hooks_.choose(
        {mapped.rootColumn, mapped.ticks.minor, mapped.ticks.seventh, mapped.ticks.majorSeventh});
}

void SongDialog::ChooseStep(int step) {
    if (step >= 0 && step < static_cast<int>(song_.steps.size())) Choose(step, true);
}

// Moves on by one step per matching chord, so "C C" has to be played twice. A chord that does not
// match leaves the place as it is. After the last step current_ stays there, and playing that
// chord again shows the closing message again.
void SongDialog::Played(const ChordValues& chord) {
    if (current_ < 0) return;
    const ChordValues& step = song_.steps[static_cast<std::size_t>(current_)].mapped.values;
    // The chord the step names, whichever keys played it.
    if (chord.root != step.root || chord.quality != step.quality) return;
    if (current_ + 1 < static_cast<int>(song_.steps.size())) return Choose(current_ + 1, true);
    ShowPractise(true);
}

void SongDialog::ShowPractise(bool finished) {
    const int count = static_cast<int>(song_.steps.size());
    // Asked first, because current_ still points at the last step when the song is finished.
    if (finished) {
        practise->setText(QStringLiteral("Geschafft: alle %1 Akkorde gespielt.").arg(count));
    } else if (current_ < 0) {
        practise->setText(QStringLiteral("Keine Akkorde."));
    } else {
        const ResolvedChord& chord = song_.steps[static_cast<std::size_t>(current_)].mapped.chord;
        practise->setText(QStringLiteral("Jetzt: %1 \u2013 Tasten %2 (Schritt %3 von %4)")
                              .arg(Latin1(ShownSymbol(chord)), Latin1(chord.keyList))
                              .arg(current_ + 1)
                              .arg(count));
    }
}

}  // namespace melvora::song
