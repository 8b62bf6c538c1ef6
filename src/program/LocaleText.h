#pragma once

#include <string>
#include <string_view>

namespace melvora {

// The program's texts are UTF-8; a terminal in a locale of another encoding (de_DE.ISO-8859-1)
// gets them in its own. The C locale counts as UTF-8, as it does for Qt. The encoding is the
// current LC_CTYPE's.

// Bytes given in the locale's encoding (an argument) as UTF-8; what cannot be read shows as
// U+FFFD.
std::string LocaleToUtf8(std::string_view bytes);

// Takes the user's locale (LC_ALL, LC_CTYPE, LANG) and, where its encoding is not UTF-8, makes
// standard output and standard error recode all that is written to them, Qt's and the
// libraries' lines included: with a near letter or "?" for what the encoding lacks, and bytes
// that are no UTF-8 unchanged (a file name given in the locale's encoding already). Call first
// in main, before any thread exists.
void WriteInLocaleEncoding();

}  // namespace melvora
