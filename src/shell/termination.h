#pragma once

// The end of a session, a `kill` or Ctrl+C in the terminal close the main
// window as the Quit command does, so that the settings are saved rather
// than lost. The signal only writes a byte into a pipe; the window is closed
// from the event loop, where closing is safe. A signal that comes before the
// loop runs waits in the pipe until it does.

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quarbel {

inline int termination_pipe[2] = {-1, -1};

inline void note_termination(int)
{
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(termination_pipe[1], &byte, 1);
}

// Call first thing in main(), so that no early signal ends the program
// without its save.
inline void catch_termination_signals()
{
    if (::pipe2(termination_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // the signals keep their default effect
    struct sigaction action = {};
    action.sa_handler = note_termination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

// Each termination signal from now on closes the window once. A close the
// window refuses (a client is still connected) leaves the program running.
// A message box open at that moment goes too: the program ends rather than
// wait for an answer no one will give.
inline void close_on_termination(QWidget &window)
{
    if (termination_pipe[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(termination_pipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char bytes[64];
        while (::read(termination_pipe[0], bytes, sizeof bytes) > 0) {
        }
        window.close();
        if (window.isVisible())
            return;
        QCoreApplication::exit(0);  // leaves every event loop, a message box's too
    });
}

} // namespace quarbel
