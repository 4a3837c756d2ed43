// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The end of a session, a `kill` or Ctrl+C in the terminal end the program
// with its settings saved. The signal only writes a byte into a pipe; the
// program acts on it from the event loop, where saving and closing are safe.
// A signal that comes before the loop runs waits in the pipe until it does.

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QObject>

#include <csignal>
#include <functional>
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

// From now on each termination signal is handed to `handler`, from the
// event loop, with the number of signals that came since it last ran. The
// handler must not wait in an event loop of its own (a message box): while
// it runs, no further signal is heard.
inline void on_termination(QObject &context, std::function<void(int count)> handler)
{
    if (termination_pipe[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(termination_pipe[0], QSocketNotifier::Read, &context);
    QObject::connect(notifier, &QSocketNotifier::activated, &context, [handler] {
        char bytes[64];
        int count = 0;
        ssize_t n;
        while ((n = ::read(termination_pipe[0], bytes, sizeof bytes)) > 0)
            count += int(n);
        if (count > 0)
            handler(count);
    });
}

} // namespace quarbel
