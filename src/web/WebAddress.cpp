/*
 * Keeps the page's address and the chord selection in step, both ways. Coming in, the address text
 * is parsed into a selection and replayed on the toolkit's controls through the program's own
 * control cycle. Going out, the controls' states are read back and written as text. `written`
 * links the two: it holds the selection last applied or written, so that KeepAddress passes only a
 * change on to the browser.
 */
#include "web/WebAddress.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/Shell.h"
#include "chords/ChordTable.h"
#include "chords/Families.h"
#include "ui/Controls.h"
#include "web/FeatureCalls.h"

namespace melvora::web {
namespace {

// Families run from 0 to Honer; one numbered above it would be refused by the range checks below.
constexpr int Families = Honer + 1;
constexpr int Roots = PictureKeys;

// The number in `text` when it is all digits and within 0..limit, else -1.
int Number(std::string_view text, int limit) {
    // Two digits at most keep the sum from overflowing: "05" gives 5, while "005" gives -1.
    if (text.empty() || text.size() > 2) return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value <= limit ? value : -1;
}

// Takes over a string the page allocated: it is copied before it is freed, and nullptr becomes an
// empty string.
std::string Taken(char* text) {
    std::string value = text ? text : "";
    std::free(text);
    return value;
}

AddressSelection Current(App& app) {
    Toolkit& tk = app.toolkit;
    AddressSelection s;
    s.family = tk.GetState(BrandBox);
    s.root = app.values.root == 0 ? 0 : app.rootIndex;
    s.minor = tk.GetState(MinorBox) == 1;
    s.seventh = tk.GetState(SeventhBox) == 1;
    s.majorSeventh = tk.GetState(MajorSeventhBox) == 1;
    return s;
}

// Starts as the default selection, so KeepAddress writes nothing while the controls show just
// that.
AddressSelection written;

}  // namespace

std::string AddressText(const AddressSelection& s) {
    std::string text = "familie=" + std::to_string(s.family);
    if (s.root != 0) text += "&taste=" + std::to_string(s.root);
    text += std::string("&moll=") + (s.minor ? "1" : "0") + "&7th=" + (s.seventh ? "1" : "0") +
            "&maj7=" + (s.majorSeventh ? "1" : "0");
    return text;
}

std::optional<AddressSelection> SelectionFromAddress(std::string_view text) {
    AddressSelection s;
    bool family = false;
    while (!text.empty()) {
        const std::size_t end = text.find('&');
        const std::string_view part = text.substr(0, end);
        // Without a further '&' the rest is used up whole; `end + 1` would wrap to 0 there and the
        // loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = part.substr(0, equals), value = part.substr(equals + 1);
        if (key == "familie") {
            const int n = Number(value, Families - 1);
            if (n >= 0) s.family = n, family = true;
        } else if (key == "taste") {
            // Number's -1 for a bad value becomes 0, no chord, and the other parts still count.
            s.root = std::max(0, Number(value, Roots));
        } else if (key == "moll" || key == "7th" || key == "maj7") {
            const bool on = Number(value, 1) == 1;
            (key == "moll" ? s.minor : key == "7th" ? s.seventh : s.majorSeventh) = on;
        }
    }
    if (!family) return std::nullopt;
    return s;
}

void ApplyAddress(App& app) {
    std::optional<AddressSelection> s = SelectionFromAddress(Taken(mv_address()));
    if (!s) {
        // Reached when the address names no valid family; "taste=5" alone is therefore dropped as
        // a whole.
        const int remembered = Number(Taken(mv_setting("melvora.familie")), Families - 1);
        if (remembered < 0) return;
        s = AddressSelection{.family = remembered};
    }
    Toolkit& tk = app.toolkit;
    // As if the user had chosen the family in the list, then ticked the boxes and clicked.
    if (tk.GetState(BrandBox) != s->family) {
        tk.SetState(BrandBox, s->family);
        RunControlCycle(app, BrandBox);
    }
    if (s->root != 0) {
        SelectChord(app, {s->root, s->minor, s->seventh, s->majorSeventh});
    } else {
        const std::pair<int, bool> boxes[] = {
            {MinorBox, s->minor}, {SeventhBox, s->seventh}, {MajorSeventhBox, s->majorSeventh}};
        for (const auto& [box, wanted] : boxes) {
            // "maj7" is shown for Roland only, and a hidden box takes no click.
            if ((tk.GetState(box) == 1) == wanted ||
                (box == MajorSeventhBox && s->family != Roland))
                continue;
            tk.SetState(box, wanted ? 1 : 0);
            RunControlCycle(app, box);
        }
    }
    // Read back from the controls, not copied from `s`: a "maj7=1" skipped above for another
    // family than Roland would otherwise look like a change at the next event.
    written = Current(app);
}

void KeepAddress(App& app) {
    const AddressSelection now = Current(app);
    if (now == written) return;
    if (now.family != written.family)
        mv_remember("melvora.familie", std::to_string(now.family).c_str());
    written = now;
    mv_set_address(AddressText(now).c_str());
}

}  // namespace melvora::web
