// Prints what a family's chart must show, straight from the chord resolution: one line per
// chord kind ("kind<TAB>quality") and one per cell ("cell<TAB>row<TAB>column<TAB>symbol<TAB>keys
// <TAB>pressed keys"), texts in UTF-8. The chord kinds are the option ticks a player combines in
// the window: none, Moll, 7th., both, and maj7 where the family shows that box (Roland).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chords/ChordResolution.h"

namespace {

std::string Utf8(const std::string& latin1) {
    std::string out;
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string AfterReturn(const std::string& text) {
    return text.substr(text.find('\r') + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int family = std::atoi(argv[1]);
    struct Ticks {
        bool minor, seventh, majorSeventh;
    };
    const Ticks kinds[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}};
    const int count = family == melvora::Roland ? 5 : 4;
    const melvora::ChordTable table = melvora::LoadChordTable();
    for (int k = 0; k < count; ++k) {
        for (int root = 1; root <= 12; ++root) {
            melvora::ChordSelection s{family, root, kinds[k].minor, kinds[k].seventh,
                                      kinds[k].majorSeventh};
            melvora::ResolvedChord chord;
            melvora::ResolveChord(s, table, chord);
            if (root == 1) std::printf("kind\t%s\n", Utf8(chord.qualityLabel).c_str());
            std::string pressed;
            for (int slot = 0; slot < melvora::NoteSlots; ++slot)
                if (chord.slotFlags[slot])
                    pressed += (pressed.empty() ? "" : ",") + chord.slotKeys[slot];
            std::printf("cell\t%d\t%d\t%s\t%s\t%s\n", root - 1, k,
                        Utf8(AfterReturn(chord.titleText)).c_str(),
                        Utf8(AfterReturn(chord.keysText)).c_str(), pressed.c_str());
        }
    }
    return 0;
}
