#include "ui/qt/QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <atomic>
#include <csignal>

namespace melvora::qt {
namespace {

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

int pipeEnds[2] = {-1, -1};
std::atomic<int> received{0};
std::atomic<bool> hurried{false};

// The hurry limit ran out: the first signal ends the program as it would have without the handler.
void OnAlarm(int) {
    std::signal(received, SIG_DFL);
    std::raise(received);
}

void OnSignal(int number) {
    int expected = 0;
    if (!received.compare_exchange_strong(expected, number)) {
        // Asked again: the closing goes on, as the keys the program holds down are let go only
        // there, but a program that is stuck ends after HurrySeconds all the same. Only
        // async-signal-safe calls here.
        if (!hurried.exchange(true)) {
            std::signal(SIGALRM, OnAlarm);
            alarm(QuitSignals::HurrySeconds);
        }
        return;
    }
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    // Non-blocking, so Read's loop stops at an empty pipe. On failure the signals keep their
    // previous handling.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : Signals) sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals() {
    if (!notifier_) return;
    // Before the pipe closes, so that no handler writes to a closed descriptor.
    for (int number : Signals) std::signal(number, SIG_DFL);
    notifier_.reset();
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

int QuitSignals::Received() const {
    return received;
}

void QuitSignals::EndBySignal() const {
    const int number = received;
    if (number == 0) return;
    std::signal(number, SIG_DFL);
    std::raise(number);
}

void QuitSignals::Read() {
    unsigned char byte = 0;
    while (read(pipeEnds[0], &byte, 1) == 1) {
    }
    // A dialog's own event loop would keep the program's from seeing the request.
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    if (onSignal_) onSignal_();
}

}  // namespace melvora::qt
