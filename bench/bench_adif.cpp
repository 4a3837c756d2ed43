// SPDX-License-Identifier: GPL-3.0-or-later
// qrb --adif on a log of a million contacts (a header, then records of nine
// fields as FT8 loggers write them, four-, six- and eight-character grid
// squares), run as a real process on the file with its output to /dev/null,
// alternated in the same rounds with `cat FILE | wc -c`, the floor of
// reading the file through a pipe. Then its peak memory (the kernel's
// count, VmHWM in /proc, read while it still waits for input) from 10^4 to
// 10^7 records fed through a pipe by a generator. Medians, printed with the
// goals.

#include "bench_support.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <algorithm>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kRecords = 1'000'000;
constexpr int kRounds = 7;
constexpr double kGoalRate = 2e6;      // records a second
constexpr double kGoalRatio = 3;       // against cat | wc -c
constexpr double kGoalGrowthMiB = 4;   // peak memory, 10^7 records against 10^4

std::string records(int count, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::string log;
    char line[256];
    for (int i = 0; i < count; ++i) {
        char grid[9] = {char('A' + rng() % 18), char('A' + rng() % 18), char('0' + rng() % 10),
                        char('0' + rng() % 10), char('a' + rng() % 24), char('a' + rng() % 24),
                        char('0' + rng() % 10), char('0' + rng() % 10), 0};
        const int length = i % 3 == 0 ? 4 : i % 3 == 1 ? 6 : 8;
        grid[length] = 0;
        std::snprintf(line, sizeof line,
                      "<CALL:6>K%05d<QSO_DATE:8>20240101<TIME_ON:6>120000<BAND:3>20m<MODE:3>FT8"
                      "<RST_SENT:3>-10<RST_RCVD:3>-12<GRIDSQUARE:%d>%s<MY_GRIDSQUARE:6>JN18EU<EOR>\n",
                      i % 100000, length, grid);
        log += line;
    }
    return log;
}

const char kHeader[] = "Contacts of the benchmark\n<ADIF_VER:5>3.1.4 <PROGRAMID:5>bench <EOH>\n";

double run_seconds(QProcess &process, const QString &program, const QStringList &args)
{
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

// The peak resident memory of a running process in KiB, 0 when unknown.
long long vm_hwm_kib(pid_t pid)
{
    char name[64];
    std::snprintf(name, sizeof name, "/proc/%d/status", int(pid));
    std::FILE *f = std::fopen(name, "r");
    if (!f)
        return 0;
    char line[256];
    long long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lld kB", &kib) == 1)
            break;
    std::fclose(f);
    return kib;
}

// Peak resident memory of qrb --adif - in KiB, fed the header and `repeats`
// copies of `block` through a pipe; -1 when it failed.
long long peak_kib(const std::string &block, long long repeats)
{
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(QRB_PATH), const_cast<char *>("--adif"), const_cast<char *>("-"), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, QRB_PATH, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    if (spawned != 0)
        return -1;
    auto put = [&](const char *bytes, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(in[1], bytes, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes += n;
            size -= std::size_t(n);
        }
        return true;
    };
    bool ok = put(kHeader, sizeof kHeader - 1);
    long long peak = 0;
    for (long long r = 0; ok && r < repeats; ++r) {
        ok = put(block.data(), block.size());
        if (r % 100 == 0)
            peak = std::max(peak, vm_hwm_kib(pid));
    }
    // Still waiting for the rest, and past the most it will ever hold.
    peak = std::max(peak, vm_hwm_kib(pid));
    ::close(in[1]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !ok || peak == 0)
        return -1;
    return peak;
}

} // namespace

int main()
{
    ::signal(SIGPIPE, SIG_IGN);
    QTemporaryDir dir;
    const QString path = dir.filePath("log.adi");
    {
        std::FILE *f = std::fopen(path.toLocal8Bit().constData(), "w");
        const std::string log = kHeader + records(kRecords, 1852);
        std::fwrite(log.data(), 1, log.size(), f);
        std::fclose(f);
    }

    std::vector<double> qrbSeconds, catSeconds;
    for (int r = 0; r < kRounds; ++r) {
        QProcess qrb;
        qrb.setStandardOutputFile(QProcess::nullDevice());
        const double q = run_seconds(qrb, QStringLiteral(QRB_PATH), {"--adif", path});
        if (q < 0 || !qrb.readAllStandardError().isEmpty()) {
            std::fprintf(stderr, "qrb --adif failed or left records: %s\n", qrb.readAllStandardError().constData());
            return 1;
        }
        qrbSeconds.push_back(q);

        QProcess cat, wc;
        cat.setStandardOutputProcess(&wc);
        wc.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        wc.start(QStringLiteral("wc"), {"-c"});
        cat.start(QStringLiteral("cat"), {path});
        if (!cat.waitForFinished(600000) || !wc.waitForFinished(600000) || wc.exitCode() != 0) {
            std::fprintf(stderr, "cat | wc -c failed\n");
            return 1;
        }
        catSeconds.push_back(clock.nsecsElapsed() / 1e9);
    }
    const double q = median(qrbSeconds), c = median(catSeconds);
    std::printf("qrb --adif on %d records, %d rounds: median %.3f s, %.2f million records a second  "
                "(goal: 2 million or more, %s)\n",
                kRecords, kRounds, q, kRecords / q / 1e6, kRecords / q >= kGoalRate ? "met" : "NOT met");
    std::printf("  against cat FILE | wc -c, median %.3f s: %.2f times  (goal: %.0f or less, %s)\n", c, q / c,
                kGoalRatio, q / c <= kGoalRatio ? "met" : "NOT met");

    // Peak memory from 10^4 to 10^7 records: a block of 10^4 repeated.
    const std::string block = records(10'000, 7);
    long long peaks[4] = {};
    long long repeats = 1;
    for (long long &peak : peaks) {
        peak = peak_kib(block, repeats);
        if (peak < 0) {
            std::fprintf(stderr, "qrb --adif - failed on %lld records\n", repeats * 10'000);
            return 1;
        }
        repeats *= 10;
    }
    const double growth = (peaks[3] - peaks[0]) / 1024.0;
    std::printf("qrb --adif peak memory through a pipe: %.1f MiB for 10^4 records, %.1f for 10^5, %.1f for 10^6, "
                "%.1f for 10^7 (%.1f GB): %+.1f MiB  (goal: flat, under %.0f MiB more, %s)\n",
                peaks[0] / 1024.0, peaks[1] / 1024.0, peaks[2] / 1024.0, peaks[3] / 1024.0,
                (block.size() * 1000.0) / 1e9, growth, kGoalGrowthMiB, growth < kGoalGrowthMiB ? "met" : "NOT met");
    return 0;
}
