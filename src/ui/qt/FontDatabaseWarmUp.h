#pragma once

#include <functional>
#include <thread>
#include <vector>

class QFont;

namespace melvora::qt {

// Fills Qt's font database on a thread of its own as soon as the application exists: the
// families and styles of every installed font, read from fontconfig (about 2 ms), which Qt
// would otherwise read on the main thread at the window's first text. Qt keeps one font
// database per process and guards it with a lock, so the main thread finds it filled (or
// waits for the rest). The thread touches no program state and has ended once Join returns.
class FontDatabaseWarmUp {
public:
    FontDatabaseWarmUp() = default;
    ~FontDatabaseWarmUp() { Join(); }
    FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
    FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;

    // Call with the application made; a second call does nothing.
    void Start();
    void Join();

private:
    std::thread thread_;
    bool started_ = false;
};

// Makes the calling thread's font engine for each of `fonts` in turn, as long as `idle` says
// the thread would otherwise only wait; returns how many it made. Qt makes a font's engine
// (fontconfig's match, the FreeType face, the shaping tables) per thread at the font's first
// text, and keeps it for the fonts equal to it. Made during a wait, the first paint finds the
// engines there; the font whose engine is being made when the wait ends still finishes.
int MakeFontEnginesWhile(const std::vector<QFont>& fonts, const std::function<bool()>& idle);

}  // namespace melvora::qt
