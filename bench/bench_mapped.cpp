// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as a user sees it on an X server: from just before the program's
// start to the first top-level window the server maps, on an Xvfb of its own
// without a window manager. Quarbel against the ham-radio programs of the
// distribution that a user might have beside it (KLog, grig, xlog), each where
// it is installed: started alternately, each in a home of its own made once
// by a first run that is not timed (a first start may ask questions). Prints
// the medians and each peer's time against Quarbel's; nothing is checked.

#include "bench_support.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int kRuns = 11;
constexpr int kMapTimeoutMs = 20000;

long long monotonic_ns()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

struct Program {
    std::string label;
    std::string path;
    std::string home;
    std::vector<double> times;
};

// Waits for the first map of a top-level window; false on a time-out or a
// lost server.
bool wait_for_map(xcb_connection_t *x, long long deadline_ns)
{
    const int fd = xcb_get_file_descriptor(x);
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            free(event);
            if (mapped)
                return true;
        }
        if (xcb_connection_has_error(x))
            return false;
        const long long left = (deadline_ns - monotonic_ns()) / 1000000;
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, int(left));
    }
}

// Every event the server has sent so far, read and dropped: a round trip
// makes sure the ones of a program that just ended are in.
void drain(xcb_connection_t *x)
{
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    while (xcb_generic_event_t *event = xcb_poll_for_event(x))
        free(event);
}

// Starts the program, returns the milliseconds to its first mapped window
// (negative when none came), and ends it.
double start_once(xcb_connection_t *x, const std::string &display, Program &program)
{
    std::vector<std::string> env = {
        "DISPLAY=" + display,
        "HOME=" + program.home,
        "XDG_RUNTIME_DIR=" + program.home + "/runtime",
        "XDG_CONFIG_HOME=" + program.home + "/.config",
        "PATH=/usr/bin:/bin",
        "LANG=C.UTF-8",
        "QT_QPA_PLATFORM=xcb",
        // No session bus and no accessibility bus here: waiting for them
        // would time the machine's set-up, not the program.
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
        "NO_AT_BRIDGE=1",
    };
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program.path;
    char *argv[] = {path.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, program.home.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    drain(x);
    const long long start = monotonic_ns();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed)
        return -1;
    const bool mapped = wait_for_map(x, start + kMapTimeoutMs * 1000000LL);
    const double ms = (monotonic_ns() - start) / 1e6;
    kill(-pid, SIGTERM);
    // A program that asks before it quits is not waited for.
    for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
        usleep(10000);
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    drain(x);
    return mapped ? ms : -1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string quarbel = argc > 1 ? argv[1] : QUARBEL_PATH;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        std::printf("SKIPPED: no Xvfb (package xvfb)\n");
        return 0;
    }
    QTemporaryDir scratch;
    std::vector<Program> programs;
    auto add = [&](const std::string &label, const std::string &path) {
        const std::string home = (scratch.path() + QLatin1Char('/')).toStdString() + label;
        QDir().mkpath(QString::fromStdString(home + "/runtime"));
        QFile::setPermissions(QString::fromStdString(home + "/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        programs.push_back({label, path, home, {}});
    };
    add("Quarbel", quarbel);
    {
        // Run from a folder of its own with a settings file that names a
        // station, as a user's copy would.
        Program &q = programs.back();
        const QString copy = QString::fromStdString(q.home + "/Quarbel");
        if (!QFile::copy(QString::fromStdString(quarbel), copy)) {
            std::fprintf(stderr, "cannot copy %s\n", quarbel.c_str());
            return 1;
        }
        q.path = copy.toStdString();
        QFile settings(QString::fromStdString(q.home + "/Quarbel.ini"));
        if (!settings.open(QIODevice::WriteOnly))
            return 1;
        settings.write("[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                       "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nUNIT=KM\r\n");
    }
    for (const char *peer : {"klog", "grig", "xlog"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(peer));
        if (found.isEmpty())
            std::printf("%s not installed (Debian package %s): not timed\n", peer, peer);
        else
            add(peer, found.toStdString());
    }

    // The server picks its display and says it on the pipe.
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return 1;
    const pid_t server = fork();
    if (server == 0) {
        close(pipe_fds[0]);
        const std::string fd = std::to_string(pipe_fds[1]);
        const std::string path = xvfb.toStdString();
        execl(path.c_str(), path.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24",
              "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(pipe_fds[1]);
    char number[16] = {};
    ssize_t got = 0;
    for (ssize_t n; got < 15 && (n = read(pipe_fds[0], number + got, 1)) == 1 && number[got] != '\n';)
        ++got;
    close(pipe_fds[0]);
    number[got] = 0;
    const std::string display = std::string(":") + number;
    xcb_connection_t *x = got > 0 ? xcb_connect(display.c_str(), nullptr) : nullptr;
    if (!x || xcb_connection_has_error(x)) {
        std::fprintf(stderr, "Xvfb did not start\n");
        kill(server, SIGTERM);
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    // The untimed first run: configuration files made, the disk cache warm.
    for (Program &p : programs)
        if (start_once(x, display, p) < 0)
            std::printf("%s showed no window on its first run\n", p.label.c_str());
    for (int run = 0; run < kRuns; ++run)
        for (Program &p : programs)
            if (const double ms = start_once(x, display, p); ms >= 0)
                p.times.push_back(ms);

    std::printf("start to first mapped window, Xvfb without a window manager, %d runs each, "
                "alternately\n", kRuns);
    const double own = programs[0].times.empty() ? 0 : median(programs[0].times);
    for (const Program &p : programs) {
        if (p.times.empty()) {
            std::printf("%-8s no window mapped\n", p.label.c_str());
            continue;
        }
        const double m = median(p.times);
        if (&p == &programs[0])
            std::printf("%-8s median %6.1f ms\n", p.label.c_str(), m);
        else
            std::printf("%-8s median %6.1f ms: %.2f times Quarbel's (goal: Quarbel faster, %s)\n",
                        p.label.c_str(), m, m / own, own < m ? "met" : "NOT met");
    }
    xcb_disconnect(x);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return 0;
}
