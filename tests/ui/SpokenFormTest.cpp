#include <gtest/gtest.h>

#include <string>

#include "ui/SpokenForm.h"

namespace melvora {
namespace {

struct SpokenCase {
    const char* written;
    const char* spoken;
};

// Latin-1, as the program writes its texts.
const SpokenCase kCases[] = {
    // The announcement of a result: keys with and without octave mark, chords with suffixes.
    {"C, Taste c', Dur", "C, Taste c eingestrichen, Dur"},
    {"C, Taste c, Dur", "C, Taste c, Dur"},
    {"Cis, Taste cis', Dur", "Zis, Taste zis eingestrichen, Dur"},
    {"Ais7, Tasten ais, gis, Sept.", "Ahis 7, Tasten ahis, gis, Sept."},
    {"Cism7, Tasten cis, e, h, Moll7", "Zis m7, Tasten zis, e, h, Moll7"},
    {"Hm\xB0, Tasten h, d', f', Moll\xB0",
     "H m vermindert, Tasten h, d eingestrichen, "
     "f eingestrichen, Moll vermindert"},
    {"Gm, Tasten g, a, Moll", "G m, Tasten g, a, Moll"},
    {"F maj7, Tasten f, e', Maj7", "F maj7, Tasten f, e eingestrichen, Maj7"},
    // Result fields, the keys as the field writes them.
    {"Taste(n) g,a", "Tasten g, a"},
    {"QTB-Akkord Dism\xB0", "QTB-Akkord Dis m vermindert"},
    // Box changes and a key's name.
    {"7th. wird verm.", "7th. wird vermindert"},
    {"Taste e', dr\xFC"
     "cken",
     "Taste e eingestrichen, dr\xFC"
     "cken"},
    // Signs a speech server names aloud at its usual level.
    {"kein Akkord: c,fis", "kein Akkord, c, fis"},
    {"Pos1 und Ende: c und e'; b: ais", "Pos1 und Ende, c und e eingestrichen. b, ahis"},
    // What is no note stays: words, numbers, a decimal comma, a time.
    {"Kanal des Eingangs 1,5 um 12:30", "Kanal des Eingangs 1,5 um 12:30"},
    {"Dur Ende GEM As es des Bb", "Dur Ende GEM As es des Bb"},
    {"", ""},
};

TEST(SpokenForm, SaysInWordsWhatTheEarCannotGetFromSigns) {
    for (const SpokenCase& c : kCases) EXPECT_EQ(SpokenForm(c.written), c.spoken) << c.written;
}

// Every key with its octave mark is said apart from the key without it.
TEST(SpokenForm, TellsEveryKeyFromItsOctave) {
    for (const char* key : {"c", "cis", "d", "dis", "e", "f", "fis", "g", "gis", "a", "ais", "h"}) {
        const std::string low = SpokenForm(std::string("Taste ") + key);
        const std::string high = SpokenForm(std::string("Taste ") + key + "'");
        EXPECT_EQ(high, low + " eingestrichen") << key;
        EXPECT_EQ(high.find('\''), std::string::npos) << key;
    }
}

}  // namespace
}  // namespace melvora
