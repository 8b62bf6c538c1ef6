#pragma once

#include <string>
#include <string_view>

namespace melvora {

// A text for assistive technology as a German voice is to say it (Latin-1 in and out). What the
// eye reads from signs the ear does not get from a speech server at its usual punctuation level,
// which drops an apostrophe and says a degree sign as "Grad", and a German voice reads some note
// names as English-looking words. So:
// - a key's octave mark is said in words: "c'" -> "c eingestrichen";
// - "cis" and "ais" (and the chords Cis, Ais) are spelled as the voice says them right ("zis",
//   "ahis"), and a chord's name is parted from its suffix ("Cism7" -> "Zis m7"), which the voice
//   would otherwise read as one word;
// - "°" and the abbreviation "verm." are said "vermindert", "Taste(n)" "Tasten";
// - a colon or semicolon that would be read as a sign ends a phrase with a comma or a full stop,
//   and keys written "g,a" are said one by one.
// Everything else stays as it is. The visible texts are not touched: this is for speech only.
std::string SpokenForm(std::string_view text);

}  // namespace melvora
