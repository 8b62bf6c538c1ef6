#include "song/qt/QtSongView.h"

namespace melvora::song {

void QtSongView::Open(const Hooks& hooks, const ChordTable& table) {
    if (!dialog_) dialog_ = new SongDialog(table, hooks, memory_, parent_ ? parent_() : nullptr);
    dialog_->FollowFamily();
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

bool QtSongView::Shown() const {
    return dialog_ && dialog_->isVisible();
}

void QtSongView::Played(const ResolvedChord& chord) {
    if (Shown()) dialog_->Played(chord);
}

void QtSongView::ChordChanged() {
    if (Shown()) dialog_->FollowFamily();
}

void QtSongView::Close() {
    delete dialog_.data();
}

}  // namespace melvora::song
