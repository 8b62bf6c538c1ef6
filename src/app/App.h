#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/Feature.h"
#include "chords/ChordResolution.h"
#include "chords/ChordTable.h"
#include "keyboard/Keyboard.h"
#include "ui/MainWindow.h"
#include "ui/Toolkit.h"

namespace melvora {

struct App;

// The features' host: what they may see and do of `app` (implemented in Shell.cpp).
class AppHost final : public FeatureHost {
public:
    explicit AppHost(App& app) : app_(app) {}
    Toolkit& Panel() override;
    FontHandle PanelFont() const override;
    int Family() override;
    const ChordTable& Chords() const override;
    ChordView ShownChord() const override;
    void SelectChord(const ChordRequest& request) override;
    void PostEvent(int kind, int control, std::span<const unsigned char> payload) override;

private:
    App& app_;
};

// Everything the program holds for its whole run. The brand family and the three ticks are not
// copied here: they live in their controls and are read back whenever they are needed.
struct App {
    explicit App(Toolkit& tk) : toolkit(tk) {}
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Toolkit& toolkit;
    int rootIndex = 0;
    bool seventhLatch = false;
    bool majorSeventhLatch = false;
    int resultBackground = 0;  // a colour, see Rgb
    Fonts fonts;
    ChordTable chordTable;
    ResolvedChord resolved;
    ChordValues values;  // the same chord as `resolved`, as values
    PictureChoices pictureChoices{};
    // The result as a screen reader last heard of it (SpokenResult), and the family chosen
    // when it was last told (-1 before).
    std::string spokenResult;
    int spokenFamily = -1;
    // The optional subsystems, in registration order (not owned), and the panel font they
    // share; both stay empty when no feature is registered.
    std::vector<Feature*> features;
    FontHandle panelFont = 0;
    // The chord the features last heard of, or, before that, the one the window stands on
    // (root c, nothing ticked): a cycle that resolves it again is no news to them.
    ChordValues heardChord;
    // What the features see of all this.
    AppHost host{*this};
};

}  // namespace melvora
