#pragma once

#include <memory>

#include "ui/Toolkit.h"

class QApplication;

namespace melvora::qt {

// Hands the program's command line to the application made later (Qt takes its own options,
// such as -platform and -display, from it). Both must outlive the application. Without this the
// application sees only the program's name.
void UseCommandLine(int& argc, char** argv);

struct StartedApplication {
    std::unique_ptr<QApplication> application;  // null when start.outcome is not Started
    ToolkitStart start;
};

// Creates the application for the program's one window on the platform Qt would choose. When
// that platform needs a display server and none is named, the named one cannot be reached, or
// its colours are too few for Qt to draw on, or when the platform cannot be started or has no
// screen, it creates none and says so; Qt's own messages about it are kept off standard error.
// A platform that gives up inside Qt ends the process with one line and exit code 1.
StartedApplication StartApplication();

}  // namespace melvora::qt
