#include <cstdio>

#include "ui/qt/QtToolkit.h"

// Starts the toolkit and reports what InitToolkit found: exit 2 when it started; 3 when no
// display was named; 4 when the named display could not be reached, with its name on stdout;
// 5 when its colour depth cannot be drawn on, with its name and depth; 6 when the platform
// named could not be started, with its name.
int main() {
    melvora::QtToolkit toolkit;
    const melvora::ToolkitStart start = toolkit.InitToolkit();
    switch (start.outcome) {
        case melvora::ToolkitStart::Outcome::Started:
            return 2;
        case melvora::ToolkitStart::Outcome::NoDisplayNamed:
            return 3;
        case melvora::ToolkitStart::Outcome::DisplayUnreachable:
            std::printf("%s\n", start.display.c_str());
            return 4;
        case melvora::ToolkitStart::Outcome::VisualNotServed:
            std::printf("%s %d\n", start.display.c_str(), start.depth);
            return 5;
        case melvora::ToolkitStart::Outcome::PlatformUnavailable:
            std::printf("%s\n", start.display.c_str());
            return 6;
    }
    return 1;
}
