#pragma once

#include <memory>

class QApplication;

namespace melvora::qt {

// Hands the program's command line to the application made later (Qt takes its own options,
// such as -platform and -display, from it). Both must outlive the application. Without this the
// application sees only the program's name.
void UseCommandLine(int& argc, char** argv);

// Creates the application for the program's one window, or returns nullptr when no display
// server is named. A named display that cannot be reached ends the process with exit code 1
// after printing only NoDisplayMessage.
std::unique_ptr<QApplication> StartApplication();

}  // namespace melvora::qt
