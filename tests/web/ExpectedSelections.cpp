// Writes, as JSON on standard output, the steps of the web edition's selection test and what the
// desktop program shows after each: the program's own shell and input rules on the recording
// toolkit, driven by the same clicks. Every family, every combination of its option boxes, every
// root: 289 selections. For each key part it also names a pixel of the stage where its normal and
// its highlighted picture differ and no note label lies over it, with both colours.
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "FakeToolkit.h"
#include "app/App.h"
#include "app/Shell.h"
#include "assets/Assets.h"
#include "keyboard/KeyPictures.h"
#include "keyboard/Keyboard.h"
#include "keyboard/NoteLabels.h"
#include "sound/Voicing.h"
#include "ui/Controls.h"
#include "ui/SpokenForm.h"

namespace melvora {
namespace {

using testing::FakeToolkit;

std::string Json(const std::string& latin1) {
    std::string out = "\"";
    for (char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + ch;
        else if (c < 0x80)
            out += ch;
        else
            out += std::string{static_cast<char>(0xC0 | (c >> 6)),
                               static_cast<char>(0x80 | (c & 0x3F))};
    }
    return out + "\"";
}

struct Bmp {
    int width = 0, height = 0;
    std::vector<unsigned char> bytes;
    int Pixel(int x, int y) const {  // as Rgb(); rows are stored bottom-up, 24 bits a pixel
        const int stride = (width * 3 + 3) / 4 * 4;
        const std::size_t at = 54 + static_cast<std::size_t>((height - 1 - y) * stride + x * 3);
        return Rgb(bytes[at + 2], bytes[at + 1], bytes[at]);
    }
};

Bmp Load(int pictureId) {
    Bmp bmp;
    bmp.bytes = assets::KeyPictureBmp(pictureId);
    bmp.width = bmp.bytes[18] | bmp.bytes[19] << 8;
    bmp.height = bmp.bytes[22] | bmp.bytes[23] << 8;
    return bmp;
}

// The pixel and its eight neighbours have one colour.
bool Flat(const Bmp& bmp, int x, int y) {
    if (x < 1 || y < 1 || x + 1 >= bmp.width || y + 1 >= bmp.height) return false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (bmp.Pixel(x + dx, y + dy) != bmp.Pixel(x, y)) return false;
    return true;
}

std::string Colour(int c) {
    return "[" + std::to_string(c & 255) + "," + std::to_string((c >> 8) & 255) + "," +
           std::to_string((c >> 16) & 255) + "]";
}

bool UnderLabel(const FakeToolkit& tk, int x, int y) {
    for (int id : NoteLabelIds()) {
        const auto& l = tk.At(id);
        if (x >= l.x - 1 && x <= l.x + l.w && y >= l.y - 1 && y <= l.y + l.h) return true;
    }
    return false;
}

void PrintParts(const FakeToolkit& tk) {
    std::printf("\"parts\":[");
    for (const KeyPart& part : KeyParts()) {
        const Bmp normal = Load(part.normal), lit = Load(part.highlighted);
        int sx = -1, sy = -1;
        // The first pixel from the middle down that differs, lies in a flat fill (so that a
        // scaled stage shows its colour around it too) and under no label.
        for (int y = normal.height / 2; y < normal.height && sx < 0; ++y)
            for (int x = 2; x < normal.width - 2 && sx < 0; ++x)
                if (normal.Pixel(x, y) != lit.Pixel(x, y) && Flat(normal, x, y) &&
                    Flat(lit, x, y) && !UnderLabel(tk, part.x + x, part.y + y))
                    sx = x, sy = y;
        std::printf(
            "%s{\"id\":%d,\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d,\"sample\":[%d,%d],"
            "\"root\":%d,\"normal\":%s,\"lit\":%s}",
            part.id == 1 ? "" : ",", part.id, part.x, part.y, normal.width, normal.height,
            part.x + sx, part.y + sy, part.root, Colour(normal.Pixel(sx, sy)).c_str(),
            Colour(lit.Pixel(sx, sy)).c_str());
    }
    std::printf("],\n");
    // Every colour of the ten pictures, and where the note labels lie.
    std::set<int> palette;
    for (int id = LowerPartNormal; id <= UpperPartEHighlighted; ++id) {
        const Bmp bmp = Load(id);
        for (int y = 0; y < bmp.height; ++y)
            for (int x = 0; x < bmp.width; ++x) palette.insert(bmp.Pixel(x, y));
    }
    std::string colours, labels;
    for (int c : palette) colours += (colours.empty() ? "" : ",") + Colour(c);
    for (int id : NoteLabelIds()) {
        const auto& l = tk.At(id);
        labels += (labels.empty() ? "[" : ",[") + std::to_string(l.x) + "," + std::to_string(l.y) +
                  "," + std::to_string(l.w) + "," + std::to_string(l.h) + "]";
    }
    std::printf("\"palette\":[%s],\"labels\":[%s],\n", colours.c_str(), labels.c_str());
}

class Steps {
public:
    Steps(FakeToolkit& tk, App& app) : tk_(tk), app_(app) {}

    void Choose(int family) {
        tk_.Choose(BrandBox, family);
        Run();
        Print("{\"do\":\"choose\",\"id\":100,\"value\":" + std::to_string(family) + "}");
    }
    void ClickBox(int id) {
        const auto& box = tk_.At(id);
        tk_.Click(id);
        Run();
        Print("{\"do\":\"click\",\"id\":" + std::to_string(id) + ",\"x\":" +
              std::to_string(box.x + 8) + ",\"y\":" + std::to_string(box.y + box.h / 2) + "}");
    }
    void ClickPart(const KeyPart& part) {
        const auto& c = tk_.At(part.id);
        tk_.Raise(part.id);
        Run();
        const int family = tk_.GetState(BrandBox);
        selections_.insert({family, part.root, Ticks()});
        std::string lit;
        for (const KeyPart& p : KeyParts())
            if (tk_.At(p.id).picture == tk_.PictureHandle(p.highlighted))
                lit += (lit.empty() ? "" : ",") + std::to_string(p.id);
        // Off the labels: a third into the part, where no label of the keyboard lies.
        std::string notes;
        for (int note : ChordNotes(app_.values))
            notes += (notes.empty() ? "" : ",") + std::to_string(note);
        Print("{\"do\":\"click\",\"id\":" + std::to_string(part.id) + ",\"x\":" +
                  std::to_string(c.x + c.w / 2) + ",\"y\":" + std::to_string(c.y + c.h / 3) + "}",
              ",\"lit\":[" + lit + "],\"family\":" + std::to_string(family) +
                  ",\"root\":" + std::to_string(part.root) + ",\"notes\":[" + notes +
                  "],\"selection\":" + std::to_string(selections_.size()));
    }
    // Clicks option boxes until their ticks are `wanted` (minor, seventh, major seventh).
    void Tick(std::array<bool, 3> wanted) {
        const std::array<int, 3> boxes{MinorBox, SeventhBox, MajorSeventhBox};
        for (int round = 0; round < 6 && Ticks() != wanted; ++round)
            for (int i = 0; i < 3; ++i)
                if ((tk_.GetState(boxes[i]) == 1) != wanted[i] && !tk_.At(boxes[i]).hidden) {
                    ClickBox(boxes[i]);
                    break;
                }
        if (Ticks() != wanted) std::fprintf(stderr, "ticks not reachable\n"), std::exit(1);
    }
    std::size_t Selections() const { return selections_.size(); }

private:
    std::array<bool, 3> Ticks() const {
        return {tk_.GetState(MinorBox) == 1, tk_.GetState(SeventhBox) == 1,
                tk_.GetState(MajorSeventhBox) == 1};
    }
    void Run() { HandleEvent(app_, tk_.WaitForEvent()); }
    // What the step announced to a screen reader (the last of it, in its spoken form), or
    // nothing.
    std::string Spoken() const {
        return tk_.announcements.empty() ? std::string() : SpokenForm(tk_.announcements.back());
    }
    void Print(const std::string& action, const std::string& extra = "") {
        std::printf(
            "%s{\"action\":%s,\"title\":%s,\"keys\":%s,\"quality\":%s,\"ticks\":[%d,%d,%d],"
            "\"seventhText\":%s,\"maj7Shown\":%s,\"spoken\":%s%s}\n",
            first_ ? "" : ",", action.c_str(), Json(tk_.At(ChordTitleField).text).c_str(),
            Json(tk_.At(KeysField).text).c_str(), Json(tk_.At(QualityField).text).c_str(),
            tk_.GetState(MinorBox), tk_.GetState(SeventhBox), tk_.GetState(MajorSeventhBox),
            Json(tk_.At(SeventhBox).text).c_str(),
            tk_.At(MajorSeventhBox).hidden ? "false" : "true", Json(Spoken()).c_str(),
            extra.c_str());
        first_ = false;
        tk_.announcements.clear();
    }

    FakeToolkit& tk_;
    App& app_;
    std::set<std::tuple<int, int, std::array<bool, 3>>> selections_;
    bool first_ = true;
};

int Main() {
    FakeToolkit tk;
    App app(tk);
    if (!StartUp(app)) return 1;
    std::printf("{");
    PrintParts(tk);
    std::printf("\"steps\":[\n");
    Steps steps(tk, app);
    // Roland last and its "maj7" last: a hidden "maj7" left ticked could not be unticked.
    for (int family : {Yamaha, Casio, Honer, Roland}) {
        steps.Choose(family);
        std::vector<std::array<bool, 3>> ticks{
            {false, false, false}, {true, false, false}, {false, true, false}, {true, true, false}};
        if (family == Roland) ticks.push_back({false, false, true});
        for (const auto& wanted : ticks) {
            steps.Tick(wanted);
            // White keys by their front and their upper part in turn, so that every part is used.
            int n = 0;
            for (int root = 1; root <= 17; ++root) {
                std::vector<const KeyPart*> parts;
                for (const KeyPart& p : KeyParts())
                    if (p.root == root) parts.push_back(&p);
                steps.ClickPart(*parts[n++ % parts.size()]);
            }
        }
    }
    std::printf("],\"selections\":%zu}\n", steps.Selections());
    return 0;
}

}  // namespace
}  // namespace melvora

int main() {
    return melvora::Main();
}
