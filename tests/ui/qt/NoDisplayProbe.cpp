#include <cstdio>
#include <cstring>

#include "ui/qt/QtToolkit.h"

// Starts the toolkit and reports: exit 0 when InitToolkit refused quietly, 2 when it started.
// With "--message" it prints the one line expected when a named display cannot be reached.
int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--message") == 0) {
        std::printf("%s\n", melvora::NoDisplayMessage);
        return 0;
    }
    melvora::QtToolkit toolkit;
    return toolkit.InitToolkit() ? 2 : 0;
}
