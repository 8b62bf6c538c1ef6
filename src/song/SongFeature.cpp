/*
 * Connects the song view with the panel: the button opens the view, and chords chosen in the
 * window are passed on to it. A step picked in the view travels as four bytes from the choose hook
 * through PostEvent back to TakeEvent, which selects the chord.
 */
#include "song/SongFeature.h"

#include <array>
#include <string>

#include "ui/Controls.h"
#include "ui/PanelLayout.h"

namespace melvora::song {

void SongFeature::Start(FeatureHost& host) {
    Toolkit& tk = host.Panel();
    const PanelRect& r = SongButtonRect;
    tk.CreateButton(SongButton, r.x, r.y, r.w, r.h, std::u8string(SongButtonText));
    tk.SetFont(SongButton, host.PanelFont());
    tk.SetAccessibleName(SongButton, "Lied: Akkorde eines Lieds als Einfinger-Tasten");
}

bool SongFeature::TakeEvent(FeatureHost& host, const FeatureEvent& event) {
    if (event.kind != ControlEvent) return false;
    if (event.control == SongButton) {
        // The hooks hold a reference to the host, so it must live as long as the view may call
        // them.
        SongView::Hooks hooks;
        hooks.family = [&host] { return host.Family(); };
        hooks.choose = [&host](const ChordRequest& r) {
            const std::array<unsigned char, 4> bytes{static_cast<unsigned char>(r.rootIndex),
                                                     r.minor, r.seventh, r.majorSeventh};
            host.PostEvent(ControlEvent, SongStepEvent, bytes);
        };
        view_.Open(hooks, host.Chords());
        return true;
    }
    if (event.control != SongStepEvent) return false;
    // The bytes come in the order packed above; a payload of another size is taken but selects
    // nothing.
    if (event.payload.size() == 4) {
        const auto& b = event.payload;
        selecting_ = true;
        host.SelectChord({b[0], b[1] != 0, b[2] != 0, b[3] != 0});
        selecting_ = false;
    }
    return true;
}

void SongFeature::ChordChosen(FeatureHost&, ChordView chord, ChordOrigin origin) {
    // While selecting_ is set, a chord does not count as played, so the view's own step is not
    // reported back to it as the player's.
    if (origin == ChordOrigin::Midi && !selecting_) view_.Played(chord.values);
    view_.ChordChanged();
}

}  // namespace melvora::song
