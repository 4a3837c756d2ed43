// Records a second of qrb --adif on a log of a million contacts (a header,
// then records of nine fields as FT8 loggers write them, four-, six- and
// eight-character grid squares), run as a real process on the file with
// its output to /dev/null. Median of several runs, printed with the goal.

#include "bench_support.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

constexpr int kRecords = 1'000'000;
constexpr int kRuns = 5;
constexpr double kGoal = 1e6;  // records a second

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.adi");
    {
        std::mt19937_64 rng(1852);
        std::FILE *f = std::fopen(path.toLocal8Bit().constData(), "w");
        std::fputs("Contacts of the benchmark\n<ADIF_VER:5>3.1.4 <PROGRAMID:5>bench <EOH>\n", f);
        for (int i = 0; i < kRecords; ++i) {
            char grid[9] = {char('A' + rng() % 18), char('A' + rng() % 18), char('0' + rng() % 10),
                            char('0' + rng() % 10), char('a' + rng() % 24), char('a' + rng() % 24),
                            char('0' + rng() % 10), char('0' + rng() % 10), 0};
            const int length = i % 3 == 0 ? 4 : i % 3 == 1 ? 6 : 8;
            grid[length] = 0;
            std::fprintf(f,
                         "<CALL:6>K%05d<QSO_DATE:8>20240101<TIME_ON:6>120000<BAND:3>20m<MODE:3>FT8"
                         "<RST_SENT:3>-10<RST_RCVD:3>-12<GRIDSQUARE:%d>%s<MY_GRIDSQUARE:6>JN18EU<EOR>\n",
                         i % 100000, length, grid);
        }
        std::fclose(f);
    }

    std::vector<double> seconds;
    for (int r = 0; r < kRuns; ++r) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral(QRB_PATH), {"--adif", path});
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            std::fprintf(stderr, "qrb --adif failed: %s\n", process.readAllStandardError().constData());
            return 1;
        }
        seconds.push_back(clock.nsecsElapsed() / 1e9);
        if (!process.readAllStandardError().isEmpty()) {
            std::fprintf(stderr, "qrb --adif left records as they were\n");
            return 1;
        }
    }
    const double m = median(seconds);
    std::printf("qrb --adif on %d records, %d runs: median %.3f s, %.2f million records a second  "
                "(goal: 1 million or more, %s)\n",
                kRecords, kRuns, m, kRecords / m / 1e6, kRecords / m >= kGoal ? "met" : "NOT met");
    return 0;
}
