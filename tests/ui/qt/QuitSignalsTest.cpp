// The quit signals in a child process of their own: further signals leave the closing to go on,
// and only a program that is stuck is ended, by the first signal, once the hurry limit is up.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <string>

#include "ui/qt/QuitSignals.h"

namespace melvora::qt {
namespace {

struct Ending {
    std::string said;  // what the child wrote before it ended
    int signal = 0;    // the signal that ended it, 0 when none did
};

// Runs `child` in a forked process with a pipe to write into, and waits for its end.
Ending RunChild(void (*child)(int out)) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        child(ends[1]);
        _exit(0);
    }
    close(ends[1]);
    Ending ending;
    char buffer[64];
    pollfd readable{ends[0], POLLIN, 0};
    // Well beyond the hurry limit: a child that hangs fails the test, it does not stop it.
    while (poll(&readable, 1, 10000) == 1) {
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got <= 0) break;
        ending.said.append(buffer, static_cast<std::size_t>(got));
    }
    close(ends[0]);
    // The pipe's end comes while the child is still dying: it may be a moment before it can be
    // waited for.
    int status = 0;
    pid_t ended = 0;
    for (int tries = 0; tries < 1000 && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++tries)
        usleep(10000);
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ending.said += " (hung)";
        return ending;
    }
    if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
    return ending;
}

void Say(int out, const char* text) {
    [[maybe_unused]] const ssize_t written = write(out, text, std::char_traits<char>::length(text));
}

TEST(QuitSignals, ASecondSignalLetsTheClosingGoOnAndEndsItByTheFirstOnceDone) {
    const Ending ending = RunChild([](int out) {
        static int pipe = out;
        static bool closing = false;
        QuitSignals quit([] {
            closing = true;
            std::raise(SIGTERM);  // asked again while closing
            Say(pipe, "let go;");
        });
        std::raise(SIGINT);
        while (!closing) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        quit.EndBySignal();
        Say(pipe, "not ended");
    });
    EXPECT_EQ(ending.said, "let go;");
    EXPECT_EQ(ending.signal, SIGINT);
}

TEST(QuitSignals, AStuckProgramAskedTwiceEndsByTheFirstSignalAfterTheHurryLimit) {
    const Ending ending = RunChild([](int out) {
        QuitSignals quit([] {});
        std::raise(SIGHUP);
        std::raise(SIGTERM);
        Say(out, "still here;");
        // Stuck: the event loop never runs again.
        for (unsigned slept = 0; slept < 4 * QuitSignals::HurrySeconds; ++slept) sleep(1);
        Say(out, "not ended");
    });
    EXPECT_EQ(ending.said, "still here;");
    EXPECT_EQ(ending.signal, SIGHUP);
}

}  // namespace
}  // namespace melvora::qt
