#pragma once

#include <string>

namespace melvora {

// What the command line asks for. Qt's own options (-platform, -display, -style, ...) are
// accepted and left for the window's application to take.
struct CommandLine {
    enum class Action { OpenWindow, PrintHelp, PrintVersion, WriteChart, WriteSong, Refuse };
    Action action = Action::OpenWindow;
    int family = -1;   // WriteChart, WriteSong: the BrandFamily
    std::string file;  // WriteChart, WriteSong: the target, the bytes given on the command line
    // WriteSong: the song's text as given, or the file to read it from ("-": standard input).
    std::string song;
    bool songFromFile = false;
    int transpose = 0;      // WriteSong: semitones
    bool englishB = false;  // WriteSong: a plain B is b natural unless the song decides
    std::string text;  // PrintHelp, PrintVersion: for standard output; Refuse: for standard error
};

// Exit code of a refused command line.
inline constexpr int UsageExitCode = 2;

CommandLine ParseCommandLine(int argc, const char* const* argv);

// Carries out every action but OpenWindow without a window or a display; returns the exit code.
int RunCommand(const CommandLine& command);

}  // namespace melvora
