// SPDX-License-Identifier: GPL-3.0-or-later
// quarbel-dde under Wine, in a private prefix made for the run:
//   start      from the start of the bridge until it says it serves: the
//              first start with the prefix's server stopped (cold), then
//              the median of 10 more (warm)
//   delivered  from the publication on the azimuth server until the DDE
//              client's callback, two hot links and a warm one, 200
//              publications 10 ms apart (goal: a median of 3 ms or less),
//              against the same publications read straight from the socket
//              by a plain client in a thread of this process (the peer)
//   idle       the bridge's processor time over 5 s with the links up and
//              nothing published
// Every hot link must receive every publication; the run stops with a
// message if one does not. Prints medians and the ratio.

#include "bench_support.h"
#include "link/link_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quarbel;

namespace {

// The texts published are "0" to "199", and the final count expects exactly 400 hot notices and
// 200 warm ones from them.
constexpr int kPublications = 200;
constexpr int kWarmStarts = 10;

// Wall-clock time, because the stamps are compared with those the DDE client prints from its own
// process. Both sides must count microseconds from the Unix epoch: a difference of 1500 becomes
// 1.5 ms.
long long unix_microseconds()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_dde: %s\n", qPrintable(why));
    std::exit(1);
}

// Every Wine process of the run gets this same environment, so that they all share one prefix and
// one runtime directory, which is also where the azimuth server listens.
QProcessEnvironment wine_environment(const QString &prefix, const QString &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), prefix);
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // An empty override disables both libraries, which keeps wineboot from offering to install
    // Mono and Gecko.
    env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // With neither display variable set, Wine cannot open windows on the user's desktop.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// Blocks for up to four minutes, which the first wineboot may need. A program that cannot be
// started ends the run too, since waitForFinished is then false.
void run(const QProcessEnvironment &env, const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForFinished(240000) || p.exitCode() != 0)
        fail(QStringLiteral("%1 %2 failed").arg(program, arguments.join(u' ')));
}

// Starts the bridge and waits for its line; milliseconds, the process kept.
double start_bridge(QProcess &bridge, const QProcessEnvironment &env)
{
    bridge.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    bridge.start(QStringLiteral(WINE_LOADER), {QStringLiteral(DDE_BRIDGE)});
    // Waiting through the event loop lets QProcess collect the output; canReadLine turns true only
    // once a whole line has arrived.
    if (!QTest::qWaitFor([&] { return bridge.canReadLine(); }, 60000))
        fail(QStringLiteral("the bridge did not start"));
    // Taken before the line is read and checked, so that only the start is timed.
    const double ms = clock.nsecsElapsed() / 1e6;
    if (!bridge.readLine().startsWith("quarbel-dde: serving"))
        fail(QStringLiteral("the bridge said something else"));
    return ms;
}

// Asks first, by end of input and SIGTERM, and kills after three seconds. On a process that has
// already ended the calls do nothing and return at once.
void stop(QProcess &p)
{
    p.closeWriteChannel();
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    QDir().mkdir(runtime);
    // The XDG base directory specification requires a runtime directory that only its owner can
    // enter.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QProcessEnvironment env = wine_environment(root.filePath(QStringLiteral("prefix")), runtime);
    std::printf("making a Wine prefix ...\n");
    std::fflush(stdout);
    run(env, QStringLiteral(WINE_LOADER), {QStringLiteral("wineboot"), QStringLiteral("-i")});
    // Selects Wine's null graphics driver in the prefix, as the run has no display.
    run(env, QStringLiteral(WINE_LOADER),
        {QStringLiteral("reg"), QStringLiteral("add"), QStringLiteral("HKCU\\Software\\Wine\\Drivers"),
         QStringLiteral("/v"), QStringLiteral("Graphics"), QStringLiteral("/d"), QStringLiteral("null"),
         QStringLiteral("/f")});
    // -k stops the prefix's server and -w waits until it is gone. Without the wait the first timed
    // start could still meet the old server and would not be cold.
    run(env, QStringLiteral("wineserver"), {QStringLiteral("-k")});
    run(env, QStringLiteral("wineserver"), {QStringLiteral("-w")});

    // Start: cold (the prefix's server not running), then warm.
    double cold = 0;
    std::vector<double> warm;
    // Eleven passes: number 0 is the cold start, and the ten after it go into the median.
    for (int i = 0; i <= kWarmStarts; ++i) {
        QProcess bridge;
        const double ms = start_bridge(bridge, env);
        if (i == 0)
            cold = ms;
        else
            warm.push_back(ms);
        stop(bridge);
    }
    std::printf("start of the bridge: %.0f ms cold, median %.0f ms warm (%d starts)\n", cold,
                median(warm), kWarmStarts);

    LinkServer server({QStringLiteral("Quarbel"), QStringLiteral("Data"), {QStringLiteral("Azimuth")}},
                      runtime);
    if (server.start().outcome != LinkStart::Outcome::Listening)
        fail(QStringLiteral("the azimuth server does not listen"));
    QProcess bridge;
    start_bridge(bridge, env);
    QProcess client;
    client.setProcessEnvironment(env);
    client.start(QStringLiteral(WINE_LOADER), {QStringLiteral(DDE_CLIENT)});
    QStringList lines;
    // Each line the client prints is kept in `lines`, not just the awaited one, because the count
    // of notices further down reads the same list.
    const auto wait_line = [&](const QString &start) {
        const bool found = QTest::qWaitFor([&] {
            while (client.canReadLine())
                lines << QString::fromLatin1(client.readLine()).trimmed();
            return !lines.isEmpty() && lines.last().startsWith(start);
        }, 30000);
        if (!found)
            fail(QStringLiteral("the client did not say %1 (last: %2)").arg(start, lines.value(lines.size() - 1)));
    };
    wait_line(QStringLiteral("ready"));
    // Conversations 0 and 1 get hot links, which carry the data with each notice; 2 gets a warm
    // link, which only tells that the item changed.
    for (const char *command : {"connect 0", "connect 1", "connect 2", "hot 0 Azimuth", "hot 1 Azimuth",
                                "warm 2 Azimuth"}) {
        client.write(QByteArray(command) + '\n');
        wait_line(QStringLiteral("done"));
    }

    // The peer: a plain client of the socket, reading in a thread.
    const QByteArray path = (runtime + QStringLiteral("/dde/Quarbel")).toLocal8Bit();
    const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    if (::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        fail(QStringLiteral("the peer cannot connect"));
    const char hello[] = "CONNECT Data\r\nADVISE Azimuth\r\n";
    if (::write(peer, hello, sizeof hello - 1) != ssize_t(sizeof hello - 1))
        fail(QStringLiteral("the peer cannot write"));
    std::mutex lock;
    // Filled by the reader thread and read by main, in both places under `lock`.
    std::vector<std::pair<QByteArray, long long>> peer_lines;
    std::thread reader([&] {
        QByteArray buffer;
        char chunk[4096];
        ssize_t got;
        while ((got = ::read(peer, chunk, sizeof chunk)) > 0) {
            // One stamp for each read, taken before any parsing. Lines that arrive together share
            // it, and a line split over two reads gets the time of the read that completed it.
            const long long now = unix_microseconds();
            buffer.append(chunk, got);
            qsizetype end;
            while ((end = buffer.indexOf('\n')) >= 0) {
                std::lock_guard<std::mutex> guard(lock);
                peer_lines.emplace_back(buffer.left(end).trimmed(), now);
                buffer.remove(0, end + 1);
            }
        }
    });
    // Leaves time for the peer's ADVISE to be handled before the first publication, with the event
    // loop of this thread running.
    QTest::qWait(300);

    // Distinct texts, so that each notice names its publication.
    QHash<QString, long long> sent;
    // Maps the bytes as the client prints them back to the published text. For "12" the key is "31
    // 32 0D 0A 00": the digits, CR LF and a closing zero.
    QHash<QString, QString> text_of_bytes;
    for (int i = 0; i < kPublications; ++i) {
        const QString text = QString::number(i);
        QStringList hex;
        for (char c : text.toLatin1() + "\r\n")
            hex << QStringLiteral("%1").arg(uchar(c), 2, 16, QLatin1Char('0')).toUpper();
        hex << QStringLiteral("00");
        text_of_bytes.insert(hex.join(u' '), text);
        // Stamped before the call, so the cost of publishing counts in the DDE and the socket
        // figures alike.
        sent.insert(text, unix_microseconds());
        server.publish_text(text);
        QTest::qWait(10);
    }
    // Counts the whole list afresh at each poll and gives up after 30 s; the exact numbers are
    // tested below.
    const bool all = QTest::qWaitFor([&] {
        while (client.canReadLine())
            lines << QString::fromLatin1(client.readLine()).trimmed();
        int hot = 0;
        for (const QString &line : lines)
            hot += line.startsWith(u"advise ");
        return hot >= 2 * kPublications;
    }, 30000);
    std::vector<double> dde, direct;
    int hot = 0, warm_notices = 0;
    for (const QString &line : lines) {
        if (line.startsWith(u"changed 2 "))
            ++warm_notices;
        if (!line.startsWith(u"advise "))
            continue;
        ++hot;
        // advise N Azimuth <hex ...> <time>
        const QString bytes = line.section(u' ', 3, -2);
        // In "advise 0 Azimuth 31 32 0D 0A 00 TIME", fields 3 to the last but one are the bytes
        // and the last is the client's stamp.
        const long long at = line.section(u' ', -1).toLongLong();
        const QString text = text_of_bytes.value(bytes);
        if (!text.isEmpty())
            dde.push_back((at - sent.value(text)) / 1000.0);
    }
    // Equality, so a duplicate hot notice fails the run just as a lost one does.
    if (!all || hot != 2 * kPublications || warm_notices != kPublications)
        fail(QStringLiteral("the links received %1 of %2 hot notices and %3 of %4 warm ones")
                 .arg(hot).arg(2 * kPublications).arg(warm_notices).arg(kPublications));
    {
        // The reader thread is still running here, hence the lock. "DATA Azimuth " is 13
        // characters long, so mid(13) leaves the text.
        std::lock_guard<std::mutex> guard(lock);
        for (const auto &[line, at] : peer_lines)
            if (line.startsWith("DATA Azimuth "))
                direct.push_back((at - sent.value(QString::fromLatin1(line.mid(13)))) / 1000.0);
    }
    ::shutdown(peer, SHUT_RDWR);
    // The shutdown makes the blocked read return 0, which ends the thread's loop. The descriptor
    // is closed only after the join, so the thread never reads from a closed one.
    reader.join();
    ::close(peer);
    std::printf("delivered over DDE (2 hot links and a warm one): median %.2f ms, %zu notices "
                "(goal: 3 ms or less)\n",
                median(dde), dde.size());
    std::printf("delivered straight from the socket (peer): median %.2f ms, %zu lines\n", median(direct),
                direct.size());
    std::printf("ratio DDE / socket: %.1f\n", median(dde) / median(direct));

    // Idle: the links up, nothing published, for 5 s.
    const auto cpu_ticks = [](qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1LL;
        // The process name stands in parentheses and may hold spaces, so the fields are counted
        // from behind it. State, field 3, becomes index 0, which puts utime at 11 and stime at 12.
        const QList<QByteArray> fields = stat.readAll().split(')').value(1).trimmed().split(' ');
        // after the name: state is field 3, utime 14 and stime 15
        return fields.value(11).toLongLong() + fields.value(12).toLongLong();
    };
    const long long before = cpu_ticks(bridge.processId());
    QTest::qWait(5000);
    const long long after = cpu_ticks(bridge.processId());
    // Ticks divided by the tick rate are seconds: at 100 ticks a second, 5 more ticks are 0.05 s,
    // or 1 % of the 5 s.
    std::printf("idle bridge, links up: %.2f %% of a core over 5 s (%.0f ms of processor time since its start)\n",
                100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / 5.0,
                1000.0 * double(after) / double(sysconf(_SC_CLK_TCK)));

    client.write("quit\n");
    client.waitForFinished(5000);
    stop(client);
    stop(bridge);
    // Ends what still runs in the prefix before `root` goes out of scope and removes the
    // directory.
    run(env, QStringLiteral("wineserver"), {QStringLiteral("-k")});
    return 0;
}
