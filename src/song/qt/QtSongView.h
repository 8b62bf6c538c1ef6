#pragma once

#include <filesystem>
#include <functional>

#include <QPointer>

#include "song/SongFeature.h"
#include "song/qt/SongDialog.h"
#include "song/qt/SongMemory.h"

class QWidget;

namespace melvora::song {

// The song dialog as the feature's view: made on the first "Lied…" (nothing of it exists
// before), hidden by "Schließen" and shown again as it was.
class QtSongView final : public SongView {
public:
    // `printModule`: the print module to load; empty means the program's own.
    QtSongView(std::function<QWidget*()> parent, SongMemory& memory,
               std::filesystem::path printModule = {})
        : parent_(std::move(parent)), memory_(memory), printModule_(std::move(printModule)) {}
    ~QtSongView() override { Close(); }

    void Open(const Hooks& hooks, const ChordTable& table) override;
    void Played(const ChordValues& chord) override;
    void ChordChanged() override;
    void Close() override;

    SongDialog* Dialog() const { return dialog_; }

private:
    bool Shown() const;

    std::function<QWidget*()> parent_;
    SongMemory& memory_;
    std::filesystem::path printModule_;
    QPointer<SongDialog> dialog_;
};

}  // namespace melvora::song
