#pragma once

#include <string>

namespace melvora {

// What the command line asks for. Qt's own options (-platform, -display, -style, ...) are
// accepted and left for the window's application to take.
struct CommandLine {
    enum class Action { OpenWindow, PrintHelp, PrintVersion, WriteChart, Refuse };
    Action action = Action::OpenWindow;
    int family = -1;   // WriteChart: the BrandFamily
    std::string file;  // WriteChart: the target, the bytes given on the command line
    std::string text;  // PrintHelp, PrintVersion: for standard output; Refuse: for standard error
};

// Exit code of a refused command line.
inline constexpr int UsageExitCode = 2;

CommandLine ParseCommandLine(int argc, const char* const* argv);

// Carries out every action but OpenWindow without a window or a display; returns the exit code.
int RunCommand(const CommandLine& command);

}  // namespace melvora
