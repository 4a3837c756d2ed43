// SPDX-License-Identifier: GPL-3.0-or-later
// qrb from process start to exit against its peers, alternated in one run:
//  - the beam for one pair, `qrb JN18EU FN42AA`, against Debian's
//    `wwl JN18EU FN42AA` (goal: within 1.5 times);
//  - `qrb --call`, which loads QtCore, against a program that links QtCore
//    alone and prints one line (goal: within 1.2 times). The country file
//    is a small one of the bench's own, so that what is timed is the start
//    and not the file's parse (bench_cty times that).
// Usage: bench_qrb_start [ROUNDS]   (31 unless given; medians are shown)

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

extern char **environ;

namespace {

double now_ms()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One start to exit, standard output to /dev/null; -1 when it failed.
double run_once(const std::vector<std::string> &command)
{
    std::vector<char *> argv;
    for (const std::string &a : command)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const double start = now_ms();
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return now_ms() - start;
}

// The program's path from PATH, or empty.
std::string in_path(const char *name)
{
    const char *path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    while (from <= rest.size()) {
        const size_t colon = std::min(rest.find(':', from), rest.size());
        const std::string candidate = rest.substr(from, colon - from) + '/' + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = colon + 1;
    }
    return {};
}

// Both commands alternated, `rounds` times each after a warm-up; prints
// the medians and the ratio against the goal. False when a run failed.
bool compare(const char *label, const std::vector<std::string> &ours, const char *peerLabel,
             const std::vector<std::string> &peer, double goal, int rounds)
{
    std::vector<double> a, b;
    for (int i = 0; i < 3; ++i)
        if (run_once(ours) < 0 || run_once(peer) < 0) {
            std::printf("%s: a run failed (%s or %s)\n", label, ours[0].c_str(), peer[0].c_str());
            return false;
        }
    for (int i = 0; i < rounds; ++i) {
        // Each round in the other order, so that neither always runs second.
        const bool oursFirst = i % 2 == 0;
        const double first = run_once(oursFirst ? ours : peer);
        const double second = run_once(oursFirst ? peer : ours);
        if (first < 0 || second < 0)
            return false;
        a.push_back(oursFirst ? first : second);
        b.push_back(oursFirst ? second : first);
    }
    const double ma = median(a), mb = median(b), ratio = ma / mb;
    std::printf("%-34s %7.2f ms (median of %d)\n", label, ma, rounds);
    std::printf("%-34s %7.2f ms\n", peerLabel, mb);
    std::printf("%-34s %7.2f   goal: within %.2f  %s\n\n", "ratio", ratio, goal, ratio <= goal ? "met" : "NOT MET");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    bool ok = true;

    const std::string wwl = in_path("wwl");
    if (wwl.empty())
        std::printf("qrb JN18EU FN42AA against wwl: SKIPPED, wwl is not installed (Debian package wwl)\n\n");
    else
        ok = compare("qrb JN18EU FN42AA", {QRB_PATH, "JN18EU", "FN42AA"}, "wwl JN18EU FN42AA",
                     {wwl, "JN18EU", "FN42AA"}, 1.5, rounds) && ok;

    // A country file of one entity, for the call's look-up.
    char folder[] = "/tmp/bench_qrb_start-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("bench_qrb_start: mkdtemp");
        return 1;
    }
    const std::string cty = std::string(folder) + "/cty.dat";
    if (FILE *f = std::fopen(cty.c_str(), "w")) {
        std::fputs("United States:  05:  08:  NA:   37.53:    91.67:     5.0:  K:\n    K,W;\n", f);
        std::fclose(f);
    }
    ok = compare("qrb --call W1AW JN18EU", {QRB_PATH, "--cty", cty, "--call", "W1AW", "JN18EU"},
                 "a QtCore program printing a line", {BASELINE_PATH, "W1AW"}, 1.2, rounds) && ok;
    std::remove(cty.c_str());
    rmdir(folder);
    return ok ? 0 : 1;
}
