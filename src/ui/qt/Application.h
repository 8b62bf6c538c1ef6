#pragma once

#include <memory>

class QApplication;

namespace melvora::qt {

// Creates the application for the program's one window, or returns nullptr when no display
// server is named. A named display that cannot be reached ends the process with exit code 1
// after printing only NoDisplayMessage.
std::unique_ptr<QApplication> StartApplication();

}  // namespace melvora::qt
