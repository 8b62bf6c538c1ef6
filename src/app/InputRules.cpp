/*
 * Turns an event of a window control into a new chord in two steps: the control's rule adjusts
 * ticks, latches and root, then the selection is read back from the controls and resolved. The
 * rule must run first, since the resolution sees only what the controls hold by then.
 */
#include "app/InputRules.h"

namespace melvora {
namespace {

void OnSeventhBox(App& app) {
    // With the latch set, the box keeps whatever state the click gave it, so a second click can
    // untick it.
    if (app.seventhLatch) return;
    app.toolkit.SetState(SeventhBox, 1);
    app.toolkit.SetState(MajorSeventhBox, 0);
    app.seventhLatch = true;
    app.majorSeventhLatch = false;
}

void OnMajorSeventhBox(App& app) {
    if (!app.majorSeventhLatch) {
        app.toolkit.SetState(MajorSeventhBox, 1);
        app.toolkit.SetState(SeventhBox, 0);
        app.majorSeventhLatch = true;
        app.seventhLatch = false;
    }
    // Runs with the latch set too, so every maj7 event clears Moll.
    app.toolkit.SetState(MinorBox, 0);
}

}  // namespace

void ApplyBrandFamily(App& app) {
    Toolkit& tk = app.toolkit;
    const int family = tk.GetState(BrandBox);
    // Hidden first and shown again only for Roland, so a family value out of range leaves it
    // hidden.
    tk.SetHidden(MajorSeventhBox, 1);
    if (family >= Yamaha && family <= Honer) {
        const bool diminished = family == Honer && tk.GetState(MinorBox) == 1;
        tk.SetText(SeventhBox, diminished ? "verm." : "7th.");
        if (family == Roland) tk.SetHidden(MajorSeventhBox, 0);
    }
    tk.SetFont(SeventhBox, app.fonts.display);
}

void ResolveSelection(App& app) {
    Toolkit& tk = app.toolkit;
    ChordSelection selection;
    selection.brandFamily = tk.GetState(BrandBox);
    selection.rootIndex = app.rootIndex;
    selection.minor = tk.GetState(MinorBox) == 1;
    selection.seventh = tk.GetState(SeventhBox) == 1;
    selection.majorSeventh = tk.GetState(MajorSeventhBox) == 1;
    // The root moved into the family's octave stays moved for the next resolution.
    app.rootIndex = ResolveChord(selection, app.chordTable, app.resolved, app.values);
}

bool ApplyInputRule(App& app, int gadgetId) {
    if (int root = RootOfKeyPart(gadgetId); root != 0) {
        app.rootIndex = root;
    } else if (gadgetId == MinorBox) {
        app.toolkit.SetState(MajorSeventhBox, 0);
        // The second box's name depends on Moll, so it is renewed here too.
        ApplyBrandFamily(app);
    } else if (gadgetId == BrandBox) {
        ApplyBrandFamily(app);
    } else if (gadgetId == SeventhBox) {
        OnSeventhBox(app);
    } else if (gadgetId == MajorSeventhBox) {
        OnMajorSeventhBox(app);
    } else {
        return false;
    }
    return true;
}

bool HandleControlEvent(App& app, int gadgetId) {
    if (!ApplyInputRule(app, gadgetId)) return false;
    ResolveSelection(app);
    return true;
}

}  // namespace melvora
