#include "song/qt/QtSongView.h"

#include <QScreen>

namespace melvora::song {

namespace {

// Beside the window where the screen has room, so that its keyboard stays in sight while the
// song is practised; elsewhere where the window system puts it.
void PlaceBeside(QWidget& dialog, const QWidget* window) {
    if (!window || !window->screen()) return;
    const QRect room = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QPoint at(frame.right() + 8, frame.top());
    if (room.contains(QRect(at, dialog.frameSize()))) dialog.move(at);
}

}  // namespace

void QtSongView::Open(const Hooks& hooks, const ChordTable& table) {
    if (!dialog_) {
        QWidget* window = parent_ ? parent_() : nullptr;
        dialog_ = new SongDialog(table, hooks, memory_, window, printModule_);
        PlaceBeside(*dialog_, window);
    }
    dialog_->FollowFamily();
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

bool QtSongView::Shown() const {
    return dialog_ && dialog_->isVisible();
}

void QtSongView::Played(const ChordValues& chord) {
    if (Shown()) dialog_->Played(chord);
}

void QtSongView::ChordChanged() {
    if (Shown()) dialog_->FollowFamily();
}

void QtSongView::Close() {
    delete dialog_.data();
}

}  // namespace melvora::song
