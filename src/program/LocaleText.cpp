#include "program/LocaleText.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

namespace melvora {
namespace {

// The locale's encoding, or null where it is UTF-8 (or the C locale's ASCII).
const char* OtherEncoding() {
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset || !*codeset || std::strcmp(codeset, "UTF-8") == 0 ||
        std::strcmp(codeset, "ANSI_X3.4-1968") == 0)
        return nullptr;
    return codeset;
}

// The length of the UTF-8 sequence at the start of `text`: 0 when it is cut off at the end,
// -1 when it is no UTF-8.
int SequenceLength(std::string_view text) {
    const auto first = static_cast<unsigned char>(text[0]);
    const int length = first < 0x80                    ? 1
                       : first >= 0xC2 && first < 0xE0 ? 2
                       : first >= 0xE0 && first < 0xF0 ? 3
                       : first >= 0xF0 && first < 0xF5 ? 4
                                                       : -1;
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= text.size()) return 0;
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return -1;
    }
    return length;
}

// One character through `convert`, or false where it has no form there.
bool Convert(iconv_t convert, std::string_view in, std::string& out) {
    char buffer[16];
    char* from = const_cast<char*>(in.data());
    std::size_t fromLeft = in.size();
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    iconv(convert, nullptr, nullptr, nullptr, nullptr);
    if (iconv(convert, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1))
        return false;
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    return true;
}

// Recodes the complete sequences of `text` and returns how many bytes it took; an incomplete
// one at the end is left when `more` may follow.
std::size_t Recode(iconv_t convert, std::string_view text, bool more, std::string& out) {
    std::size_t at = 0;
    while (at < text.size()) {
        const int length = SequenceLength(text.substr(at));
        if (length == 0 && more) break;
        if (length <= 0) {
            out += text[at++];
            continue;
        }
        const std::string_view character = text.substr(at, static_cast<std::size_t>(length));
        if (length == 1 || !Convert(convert, character, out)) out += length == 1 ? text[at] : '?';
        at += static_cast<std::size_t>(length);
    }
    return at;
}

struct Recoder {
    int fd = -1;
    iconv_t convert = nullptr;
    std::string pending;  // a sequence cut between two writes
};

ssize_t WriteRecoded(void* cookie, const char* data, std::size_t size) {
    auto& recoder = *static_cast<Recoder*>(cookie);
    recoder.pending.append(data, size);
    std::string out;
    recoder.pending.erase(0, Recode(recoder.convert, recoder.pending, true, out));
    std::string_view rest = out;
    while (!rest.empty()) {
        const ssize_t written = write(recoder.fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return -1;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    return static_cast<ssize_t>(size);
}

iconv_t ToLocale(const char* encoding) {
    return iconv_open((std::string(encoding) + "//TRANSLIT").c_str(), "UTF-8");
}

// Each stream has a converter of its own: Qt's threads write to standard error beside the
// main thread's standard output. Kept open until the process ends, as the streams are, in
// static storage (so that a leak check at the end finds them still held).
FILE* RecodingStream(Recoder& recoder, int fd, const char* encoding, int buffering) {
    static cookie_io_functions_t functions{nullptr, WriteRecoded, nullptr, nullptr};
    const iconv_t convert = ToLocale(encoding);
    if (convert == reinterpret_cast<iconv_t>(-1)) return nullptr;
    recoder = Recoder{fd, convert, {}};
    FILE* stream = fopencookie(&recoder, "w", functions);
    if (stream) setvbuf(stream, nullptr, buffering, BUFSIZ);
    return stream;
}

}  // namespace

std::string LocaleToUtf8(std::string_view bytes) {
    const char* encoding = OtherEncoding();
    if (!encoding) return std::string(bytes);
    const iconv_t convert = iconv_open("UTF-8", encoding);
    if (convert == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
    std::string out;
    char* from = const_cast<char*>(bytes.data());
    std::size_t fromLeft = bytes.size();
    while (fromLeft > 0) {
        char buffer[256];
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const bool failed =
            iconv(convert, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1);
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        if (failed && errno != E2BIG) {  // a byte that means nothing there, or one cut off
            out += "\uFFFD";
            ++from;
            --fromLeft;
        }
    }
    iconv_close(convert);
    return out;
}

void WriteInLocaleEncoding() {
    std::setlocale(LC_ALL, "");
    const char* encoding = OtherEncoding();
    if (!encoding) return;
    static Recoder out, error;
    if (FILE* stream = RecodingStream(out, STDOUT_FILENO, encoding, _IOLBF)) stdout = stream;
    if (FILE* stream = RecodingStream(error, STDERR_FILENO, encoding, _IONBF)) stderr = stream;
}

}  // namespace melvora
