// Keeps one choice as the program does, a few times over, and reads it back: for the tests of
// settings files that cannot be kept. Prints on standard output what each keeping answered
// ("behalten" when kept) and then what a fresh look reads ("gelesen: VALUE", "-" for nothing).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/ProgramSettings.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: settings_probe KEY VALUE TIMES\n", stderr);
        return 2;
    }
    const QString key = QString::fromUtf8(argv[1]);
    for (int i = 0; i < std::atoi(argv[3]); ++i) {
        const std::string answer =
            melvora::ProgramSettings().SetValue(key, QString::fromUtf8(argv[2]));
        std::printf("%s\n", answer.empty() ? "behalten" : answer.c_str());
    }
    const QVariant value = melvora::ProgramSettings().Value(key);
    std::printf("gelesen: %s\n", value.isValid() ? value.toString().toUtf8().constData() : "-");
    return 0;
}
