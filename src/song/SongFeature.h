#pragma once

#include <functional>

#include "app/Feature.h"

namespace melvora::song {

// What the song is shown in (the dialog; tests may give another), and what it may ask of the
// program: the window's family now, and a step's chord selected in the window (posted, so that
// the selection runs in the program's own event loop).
class SongView {
public:
    struct Hooks {
        std::function<int()> family;
        std::function<void(const ChordRequest&)> choose;
    };
    virtual ~SongView() = default;
    // Shows the view, made on the first call, or brings it to the front.
    virtual void Open(const Hooks& hooks, const ChordTable& table) = 0;
    // A chord was played in (as MIDI recognition selected it), or the window's chord changed
    // otherwise: the view may advance, or read the song anew for another family. Nothing
    // happens while the view was never opened.
    virtual void Played(const ChordValues& chord) = 0;
    virtual void ChordChanged() = 0;
    virtual void Close() = 0;
};

// The panel's "Lied…" button: opens the song dialog, hands it the chords played in, and selects
// in the window the chord of the step the dialog asks for. Unused, it costs one button.
class SongFeature final : public Feature {
public:
    explicit SongFeature(SongView& view) : view_(view) {}

    void Start(FeatureHost& host) override;
    bool TakeEvent(FeatureHost& host, const FeatureEvent& event) override;
    void ChordChosen(FeatureHost& host, ChordView chord, ChordOrigin origin) override;
    void ShutDown(FeatureHost&) override { view_.Close(); }

private:
    SongView& view_;
    bool selecting_ = false;  // the window shows a step's chord: no chord played
};

}  // namespace melvora::song
