#pragma once

#include <filesystem>
#include <vector>

#include <QDialog>
#include <QHash>
#include <QPixmap>

#include "song/Song.h"
#include "song/SongFeature.h"
#include "song/qt/SongMemory.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace melvora::song {

// The dialog "Lied": the song typed or pasted, the B's meaning, the transposition, and the song's
// steps in rows as the song's lines have them, each with its symbol, a small keyboard with the
// keys in blue and their names; a step the family plays otherwise is marked with its reason.
// The step chosen (click, arrow keys, or the chord played in) is shown in the window. Not modal:
// the window and the MIDI input go on while it is open. What is typed is kept at once.
class SongDialog final : public QDialog {
public:
    // `printModule` is the print module to load; empty means the program's own.
    SongDialog(const ChordTable& table, SongView::Hooks hooks, SongMemory& memory,
               QWidget* parent = nullptr, std::filesystem::path printModule = {});

    // A chord played in: the step it is advances to the next.
    void Played(const ChordValues& chord);
    // Reads the song anew where the window's family changed.
    void FollowFamily();

    const Song& Current() const { return song_; }
    int CurrentStep() const { return current_; }
    void ChooseStep(int step);  // as a click on it does

    QPlainTextEdit* text = nullptr;
    QLineEdit* title = nullptr;
    QComboBox* naming = nullptr;
    QSpinBox* transpose = nullptr;
    QLabel* family = nullptr;
    QLabel* notes = nullptr;
    QTableWidget* steps = nullptr;
    QLabel* practise = nullptr;
    QPushButton* print = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Build();
    void Restore();
    void Reread();
    void Keep();
    void ShowSteps();
    void ShowNotes();
    void Choose(int step, bool tellWindow);
    void ShowPractise(bool finished);
    QPixmap Picture(const SongStep& step);
    QString Spoken(const SongStep& step, int index) const;

    const ChordTable& table_;
    SongView::Hooks hooks_;
    SongMemory& memory_;
    std::filesystem::path printModule_;
    std::string kept_;  // why the song is not kept; empty when it is
    Song song_;
    int family_ = 0;
    int current_ = -1;
    bool filling_ = false;  // the table is being filled: its signals are no user's
    std::vector<std::pair<int, int>> cells_;  // each step's row and column
    QHash<QString, QPixmap> pictures_;
};

}  // namespace melvora::song
