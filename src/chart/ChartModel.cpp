#include "chart/ChartModel.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <span>

#include "assets/Assets.h"
#include "chords/ChordResolution.h"
#include "chords/Families.h"
#include "keyboard/KeyColours.h"
#include "keyboard/KeyPictures.h"
#include "keyboard/Keyboard.h"

namespace melvora::chart {
namespace {

// A BMP's width and height, as the window's picture control takes them.
struct PictureSize {
    int width = 0, height = 0;
};

int Int32At(std::span<const unsigned char> bmp, std::size_t at) {
    return static_cast<int>(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 |
                            static_cast<unsigned>(bmp[at + 3]) << 24);
}

PictureSize SizeOf(int pictureId) {
    const auto bmp = assets::KeyPictureBmp(pictureId);
    if (bmp.size() < 54) return {};
    return {Int32At(bmp, 18), Int32At(bmp, 22)};
}

// Each key from its parts: a white key spans its front part's width from the top of its upper
// part to the bottom of its front part; a black key is its one part.
std::array<ChartKey, ChartKeyCount> MakeKeys() {
    std::array<ChartKey, ChartKeyCount> keys{};
    std::size_t count = 0;
    for (const KeyPart& part : KeyParts()) {
        if (count == 0 || keys[count - 1].name != part.key) {
            if (count == keys.size()) break;
            ChartKey& key = keys[count++];
            key.name = std::string(part.key);
            key.black = part.normal == BlackKeyNormal;
            key.top = part.y;
            key.normalFill = key.black ? BlackKeyFill : WhiteKeyFill;
            key.pressedFill = key.black ? BlackKeyHighlightedFill : WhiteKeyHighlightedFill;
        }
        ChartKey& key = keys[count - 1];
        const PictureSize size = SizeOf(part.normal);
        key.top = std::min(key.top, part.y);
        key.bottom = std::max(key.bottom, part.y + size.height);
        if (key.black || part.normal == LowerPartNormal) {
            key.left = part.x;
            key.right = part.x + size.width;
        }
    }
    return keys;
}

ResolvedChord Resolve(int family, int root, const Ticks& options, const ChordTable& table,
                      ChordValues& values) {
    ChordSelection selection{family, root, options.minor, options.seventh, options.majorSeventh};
    ResolvedChord chord;
    ResolveChord(selection, table, chord, values);
    return chord;
}

// What follows the first line of a two-line result text.
std::string SecondLine(const std::string& text) {
    const auto cr = text.find('\r');
    return cr == std::string::npos ? text : text.substr(cr + 1);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

const std::array<ChartKey, ChartKeyCount>& ChartKeys() {
    static const std::array<ChartKey, ChartKeyCount> keys = MakeKeys();
    return keys;
}

ChartCell CellOf(const ResolvedChord& chord) {
    ChartCell cell{SecondLine(chord.titleText), SecondLine(chord.keysText), {}};
    PictureChoices choices{};
    ResetKeyPictures(choices);
    for (int slot = 0; slot < NoteSlots; ++slot)
        if (chord.slotFlags[slot]) HighlightKey(choices, chord.slotKeys[slot]);
    const auto& keys = ChartKeys();
    for (const KeyPart& part : KeyParts()) {
        if (choices[part.id - 1] != part.highlighted) continue;
        for (int k = 0; k < ChartKeyCount; ++k)
            if (keys[k].name == part.key) cell.pressed[k] = true;
    }
    return cell;
}

Chart BuildChart(int family, const ChordTable& table) {
    Chart chart;
    chart.family = family;
    if (family >= 0 && family < static_cast<int>(BrandFamilyNames.size()))
        chart.familyName = BrandFamilyNames[family];
    // A choice is a column of its own when it gives a chord kind of its own (the major seventh
    // counts for one family only; elsewhere it resolves as the plain chord).
    std::vector<QualityId> kinds;
    ChordValues values;
    for (const Ticks& options : TickChoices()) {
        const ResolvedChord chord = Resolve(family, 1, options, table, values);
        if (std::find(kinds.begin(), kinds.end(), values.quality) != kinds.end()) continue;
        kinds.push_back(values.quality);
        chart.columns.push_back({options, chord.qualityLabel});
    }
    for (int root = 1; root <= ChartRoots; ++root) {
        auto& row = chart.rows.emplace_back();
        for (const ChartColumn& column : chart.columns)
            row.push_back(CellOf(Resolve(family, root, column.options, table, values)));
    }
    return chart;
}

int FamilyFromName(std::string_view name) {
    const std::string wanted = Lower(name);
    for (std::size_t i = 0; i < BrandFamilyNames.size(); ++i) {
        const std::string item = Lower(BrandFamilyNames[i]);
        if (!wanted.empty() && (wanted == item || wanted == item.substr(0, item.find('/'))))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace melvora::chart
