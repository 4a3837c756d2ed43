// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/azimuth_client.h"
#include "link/link_server.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace quarbel;

// Lets a ServerLine travel inside a QVariant, which the expected column of lines_data() and its
// QFETCH need. The macro specialises a Qt template, so it has to stand at global scope, outside
// the unnamed namespace below.
Q_DECLARE_METATYPE(ServerLine)

namespace {

// A hand-driven server: the test reads what the client sends and writes the
// answers itself.
struct ScriptedServer {
    QLocalServer server;
    // Null until wait_peer() succeeds; line() and say() use it unchecked, so wait_peer() or
    // handshake() must come first. The socket is a child of the server and goes with it, which is
    // how waitsAndReconnects() drops the link.
    QLocalSocket *peer = nullptr;

    bool listen(const QString &service)
    {
        // Private, as the real server wants it.
        QDir().mkpath(azimuth_service_folder());
        QFile::setPermissions(azimuth_service_folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A socket file left under this name would make listen() fail with the address in use, so
        // it goes first.
        QLocalServer::removeServer(azimuth_service_path(service));
        return server.listen(azimuth_service_path(service));
    }
    bool wait_peer(int ms = 3000)
    {
        // The client runs on this thread: wait with its events going on.
        if (!QTest::qWaitFor([this] { return server.hasPendingConnections(); }, ms))
            return false;
        peer = server.nextPendingConnection();
        return peer != nullptr;
    }
    // The next line the client sent, with its line end.
    QByteArray line(int ms = 3000)
    {
        QElapsedTimer t;
        t.start();
        // The client shares this thread, so the wait must run the event loop or the client would
        // never send. On timeout readLine() returns whatever has come, perhaps nothing, and the
        // caller's comparison fails instead of hanging.
        while (!peer->canReadLine() && t.elapsed() < ms)
            QTest::qWait(5);
        return peer->readLine();
    }
    void say(const QByteArray &bytes)
    {
        peer->write(bytes);
        // Hands the bytes to the system now; the client reads them only once the test runs the
        // event loop again.
        peer->flush();
    }
    // Handshake up to the advise link and the first request, answered with `first`.
    bool handshake(const QByteArray &first)
    {
        // Each step is checked before the next answer goes out, so a client that speaks out of
        // turn fails here. The comparisons include the CR LF, as line() keeps it.
        if (!wait_peer() || line() != "CONNECT Data\r\n")
            return false;
        say("OK CONNECT Data\r\n");
        if (line() != "ADVISE Azimuth\r\n")
            return false;
        say("OK ADVISE Azimuth\r\n");
        if (line() != "REQUEST Azimuth\r\n")
            return false;
        // Sent exactly as given, so the caller supplies the line end.
        say(first);
        return true;
    }
};

// The address of a service's socket, for sockets made by hand.
sockaddr_un service_address(const QString &service)
{
    // bind() creates the socket file but no folders, so the folder has to exist before the address
    // is used.
    QDir().mkpath(azimuth_service_folder());
    QFile::setPermissions(azimuth_service_folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(azimuth_service_path(service));
    // The path goes in without a terminator; the zeroed addr supplies it, which requires a path
    // shorter than sun_path.
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    return addr;
}

} // namespace

// The tests share one process and one runtime folder, m_runtime, so each uses service names of its
// own. Whatever a test changes in the environment or the current folder it must put back for those
// that follow.
class TestAzimuthClient : public QObject {
    Q_OBJECT
    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the test functions, so none runs against
        // the session's real runtime folder.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        QCOMPARE(azimuth_service_folder(), QDir(m_runtime.path()).filePath("dde"));
    }

    void lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<ServerLine>("expected");
        auto data = [](int v) {
            ServerLine l;
            l.kind = ServerLine::Data;
            l.item = "Azimuth";
            l.value = v;
            return l;
        };
        auto unreadable = [](const QString &why) {
            ServerLine l;
            l.kind = ServerLine::Unreadable;
            l.message = why;
            return l;
        };
        // An item with no text after it is still Data, marked by text_empty; that keeps "nothing
        // published yet" apart from "DATA Azimuth 0", which is north.
        ServerLine empty;
        empty.kind = ServerLine::Data;
        empty.item = "Azimuth";
        empty.text_empty = true;
        ServerLine connect_ok;
        connect_ok.kind = ServerLine::ConnectAccepted;
        connect_ok.item = "Data";
        ServerLine refused;
        refused.kind = ServerLine::Refused;
        refused.message = "CONNECT Foo unknown topic";
        ServerLine changed;
        changed.kind = ServerLine::Changed;
        changed.item = "Azimuth";

        QTest::newRow("a publication") << "DATA Azimuth 123" << data(123);
        // 0 and 360 both mean north, yet each is kept as sent: neither is folded into the other.
        QTest::newRow("north as 0") << "DATA Azimuth 0" << data(0);
        QTest::newRow("north as 360") << "DATA Azimuth 360" << data(360);
        QTest::newRow("before the first publication") << "DATA Azimuth" << empty;
        QTest::newRow("topic accepted") << "OK CONNECT Data" << connect_ok;
        // Only the leading ERR is taken off; the rest of the line becomes the message unchanged.
        QTest::newRow("refusal") << "ERR CONNECT Foo unknown topic" << refused;
        QTest::newRow("warm link") << "CHANGED Azimuth" << changed;
        QTest::newRow("past 360")
            << "DATA Azimuth 361"
            << unreadable("The server sent an azimuth that is no whole number from 0 to 360: \"361\"");
        QTest::newRow("decimal")
            << "DATA Azimuth 12.5"
            << unreadable("The server sent an azimuth that is no whole number from 0 to 360: \"12.5\"");
        QTest::newRow("sign")
            << "DATA Azimuth -5"
            << unreadable("The server sent an azimuth that is no whole number from 0 to 360: \"-5\"");
        // 045 would be 45 and in range as a number, so the check has to look at the text as well
        // as the value.
        QTest::newRow("leading zero")
            << "DATA Azimuth 045"
            << unreadable("The server sent an azimuth that is no whole number from 0 to 360: \"045\"");
        QTest::newRow("another item")
            << "DATA Heading 12" << unreadable("The server sent data of another item: \"DATA Heading 12\"");
        QTest::newRow("garbage")
            << "hello" << unreadable("The server sent a line this program does not understand: \"hello\"");
    }
    void lines()
    {
        QFETCH(QString, line);
        QFETCH(ServerLine, expected);
        QCOMPARE(read_server_line(line, "Azimuth"), expected);
    }

    // The conversation a client holds, and lines that do not parse on the way:
    // each is said and skipped, and the link goes on.
    void conversation()
    {
        ScriptedServer server;
        QVERIFY(server.listen("Quarbel"));
        AzimuthClient client;
        // The spies are attached before follow(), so that the first signal cannot be missed.
        QSignalSpy values(&client, &AzimuthClient::value_received);
        client.follow("Quarbel");
        QVERIFY(server.handshake("DATA Azimuth 123\r\n"));
        QTRY_COMPARE(values.size(), 1);
        QCOMPARE(values.at(0).at(0).toInt(), 123);
        QCOMPARE(client.state(), AzimuthClient::State::Connected);
        QCOMPARE(client.problem(), QString());

        // Both lines go out in one write. The arrival of 45 proves that the bad line was passed
        // over without dropping the link or the bytes behind it.
        server.say("DATA Azimuth x1\r\nDATA Azimuth 45\r\n");
        QTRY_COMPARE(values.size(), 2);
        QCOMPARE(values.at(1).at(0).toInt(), 45);
        // The complaint about x1 is still there after the good 45: a good value does not clear it.
        QCOMPARE(client.problem(),
                 "The server sent an azimuth that is no whole number from 0 to 360: \"x1\"");

        // A megabyte without a line end, then a good line.
        server.say(QByteArray(1 << 20, 'z') + "\r\nDATA Azimuth 46\r\n");
        // The long line is 1 << 20 = 1048576 bytes, 256 times the limit of 4096. The third value
        // shows that reading picks up again after that line's end.
        QTRY_COMPARE(values.size(), 3);
        QCOMPARE(values.at(2).at(0).toInt(), 46);
        QCOMPARE(client.problem(), "The server sent a line longer than 4096 bytes; it was skipped.");
        QCOMPARE(client.value(), 46);

        // Binary bytes are one more line it does not understand.
        server.say(QByteArray("\x00\xff\x01", 3) + "\r\nDATA Azimuth 47\r\n");
        QTRY_COMPARE(values.size(), 4);
        // Only the start is compared, which leaves open how the binary bytes are quoted.
        QVERIFY(client.problem().startsWith("The server sent a line this program does not understand"));
        QCOMPARE(client.state(), AzimuthClient::State::Connected);

        // A warm link's notice is answered with a request.
        server.say("CHANGED Azimuth\r\n");
        // handshake() already consumed the first REQUEST, so this one can only be the answer to
        // CHANGED.
        QCOMPARE(server.line(), QByteArray("REQUEST Azimuth\r\n"));
    }

    // No server at start: the client waits, and connects once it appears;
    // after a restart of the server it is back within two seconds.
    void waitsAndReconnects()
    {
        AzimuthClient client;
        QSignalSpy values(&client, &AzimuthClient::value_received);
        client.follow("Late");
        QTRY_COMPARE(client.state(), AzimuthClient::State::Waiting);
        QCOMPARE(client.problem(), "The server Late is not running; waiting for it.");

        // Held by pointer so that the server can be destroyed in mid-test, taking the listener and
        // the accepted connection with it.
        auto server = std::make_unique<ScriptedServer>();
        QVERIFY(server->listen("Late"));
        QVERIFY(server->handshake("DATA Azimuth 10\r\n"));
        QTRY_COMPARE(values.size(), 1);

        // The server goes away and comes back.
        server.reset();
        // The client must have noticed the loss before the new server appears; otherwise the wait
        // below would not measure a reconnection.
        QTRY_COMPARE(client.state(), AzimuthClient::State::Waiting);
        server = std::make_unique<ScriptedServer>();
        QVERIFY(server->listen("Late"));
        QElapsedTimer since;
        since.start();
        QVERIFY(server->wait_peer(2000));
        QVERIFY2(since.elapsed() <= 2000, qPrintable(QString::number(since.elapsed())));
        // A new connection starts the conversation from its first step; nothing carries over from
        // the old link.
        QCOMPARE(server->line(), QByteArray("CONNECT Data\r\n"));
    }

    // A socket left behind by a server that ended refuses the connection:
    // the client waits, is served by the next real server, and says so
    // when that server ends.
    void stale_socket_then_real_server()
    {
        sockaddr_un addr = service_address("Stale");
        const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // bind() leaves a socket file that close() does not remove. With nobody listening on it, a
        // connect is refused, as after a server that died.
        QCOMPARE(::bind(stale, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ::close(stale);
        AzimuthClient client;
        QSignalSpy values(&client, &AzimuthClient::value_received);
        QSignalSpy problems(&client, &AzimuthClient::problem_changed);
        client.follow("Stale");
        QTRY_COMPARE(client.state(), AzimuthClient::State::Waiting);
        QCOMPARE(client.problem(), "The server Stale is not running; waiting for it.");

        auto server = std::make_unique<LinkServer>(
            ServiceDescription{"Stale", "Data", {"Azimuth"}});
        // The stale file still lies at this path, so start() also has to cope with it.
        QVERIFY(server->start().listening());
        // Published before the event loop runs again, so the value is already there when the
        // client makes its request; the 45 further down arrives over the open link.
        server->publish(123.0L);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), AzimuthClient::State::Connected, 3000);
        QTRY_COMPARE(values.size(), 1);
        QCOMPARE(values.at(0).at(0).toInt(), 123);
        QCOMPARE(client.problem(), QString());
        server->publish(45.0L);
        QTRY_COMPARE(values.size(), 2);
        QCOMPARE(values.at(1).at(0).toInt(), 45);

        // Emptied so that entry 0 is the first problem after the server ends. The signal is read
        // instead of problem(), because a later retry may already have replaced the text.
        problems.clear();
        server.reset();
        QTRY_COMPARE(client.state(), AzimuthClient::State::Waiting);
        QVERIFY(!problems.isEmpty());
        QCOMPARE(problems.at(0).at(0).toString(), "The server Stale closed the connection.");
    }

    // A server whose queue of waiting connections is full is there but
    // busy: the client keeps connecting, with no complaint, and gets
    // through once there is room.
    void busy_server_waited_for()
    {
        sockaddr_un addr = service_address("Busy");
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        // With a backlog of 0, Linux still queues one connection; the next non-blocking connect()
        // gets EAGAIN.
        QCOMPARE(::listen(listener, 0), 0);
        std::vector<int> fds{listener};
        // The checks return from the function when they fail, so the descriptors and the socket
        // file are released by a guard.
        const auto close_all = qScopeGuard([&] {
            for (int fd : fds)
                ::close(fd);
            QFile::remove(azimuth_service_path("Busy"));
        });
        for (;;) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            fds.push_back(fd);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
                QCOMPARE(errno, EAGAIN);
                break;
            }
        }
        // The listener, one queued connection and the one turned away make 3. A count of 2 would
        // mean that the very first connect failed and no queue was ever filled.
        QVERIFY(fds.size() > 2);

        AzimuthClient client;
        client.follow("Busy");
        // Time for the client to meet the full queue. Had it taken EAGAIN for a refusal, it would
        // now be Waiting with a problem set.
        QTest::qWait(300);
        QCOMPARE(client.state(), AzimuthClient::State::Connecting);
        QCOMPARE(client.problem(), QString());

        // Room in the queue; the client's connection is the one that speaks.
        const int first = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        QVERIFY(first >= 0);
        fds.push_back(first);
        QByteArray heard;
        // qWaitFor runs the event loop between checks, which lets the client retry. New
        // connections are added before the loop over fds begins, so its iterators stay valid.
        QVERIFY(QTest::qWaitFor([&] {
            int fd;
            while ((fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0)
                fds.push_back(fd);
            char buffer[64];
            for (int fd : fds) {
                // fds also holds the listener and the socket that never connected; recv() fails on
                // those and they are passed over, as are silent connections.
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0)
                    heard.append(buffer, n);
            }
            return heard.contains('\n');
        }, 3000));
        // Exact equality over all the connections: the client's retries must not leave a second
        // one speaking.
        QCOMPARE(heard, QByteArray("CONNECT Data\r\n"));
    }

    // A topic the server refuses is said in the window's words.
    void refusal()
    {
        ScriptedServer server;
        QVERIFY(server.listen("Strict"));
        AzimuthClient client;
        client.follow("Strict");
        QVERIFY(server.wait_peer());
        QCOMPARE(server.line(), QByteArray("CONNECT Data\r\n"));
        server.say("ERR CONNECT Data unknown topic\r\n");
        QTRY_COMPARE(client.problem(), "The server Strict refused: CONNECT Data unknown topic");
        // Only Connected is ruled out; which other state follows a refusal is left open.
        QVERIFY(client.state() != AzimuthClient::State::Connected);
    }

    // The Server menu's list: sockets only, sorted with case ignored.
    void servicesListed()
    {
        ScriptedServer a, b;
        QVERIFY(a.listen("quarbel2"));
        QVERIFY(b.listen("Beta"));
        QFile plain(azimuth_service_path("notes.txt"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QStringList services = running_azimuth_services();
        QVERIFY(services.contains("Beta"));
        QVERIFY(!services.contains("notes.txt"));
        QVERIFY(services.indexOf("Beta") < services.indexOf("quarbel2"));
        QFile::remove(plain.fileName());
    }

    // With no usable runtime folder no server is found and the client says
    // why, although a server listens at dde/Quarbel below the folder the
    // program runs in: a relative path is never taken.
    void no_runtime_folder_finds_no_server_data()
    {
        QTest::addColumn<QByteArray>("named");   // XDG_RUNTIME_DIR, empty: unset
        QTest::addColumn<QString>("problem");    // %1 the stand-in <temp>/runtime-<user>
        const QString prefix = QStringLiteral("No azimuth server can be found: this session has no "
                                              "runtime folder. ");
        // %1 stays in the text until the test fills in the folder, whose path is known only at run
        // time.
        QTest::newRow("unset") << QByteArray()
                               << prefix + "XDG_RUNTIME_DIR is not set. "
                                           "The folder %1 belongs to another user (nobody).";
        QTest::newRow("relative") << QByteArray(".")
                                  << prefix + "XDG_RUNTIME_DIR names ., which is not an absolute path. "
                                              "The folder %1 belongs to another user (nobody).";
    }
    void no_runtime_folder_finds_no_server()
    {
        QFETCH(QByteArray, named);
        QFETCH(QString, problem);
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        const QString oldCurrent = QDir::currentPath();
        // Runs on every way out, failed checks included, so that later tests find the current
        // folder and the environment as initTestCase() left them.
        const auto restore = qScopeGuard([&] {
            QDir::setCurrent(oldCurrent);
            qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
            qunsetenv("TMPDIR");
        });
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QDir top(scratch.path());
        QVERIFY(top.mkdir(QStringLiteral("tmp")) && top.mkdir(QStringLiteral("work")));
        // Qt's fallback for a missing runtime folder is runtime-<user> in the temporary folder;
        // for root this gives <scratch>/tmp/runtime-root.
        const QString standIn = top.filePath(QStringLiteral("tmp/runtime-"))
            + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
        const QByteArray s = QFile::encodeName(standIn);
        // Belonging to another user makes the fallback unusable too. The expected text names the
        // owner, so 65534 has to be nobody on this machine.
        QVERIFY(::mkdir(s.constData(), 0700) == 0 && ::chown(s.constData(), 65534, 65534) == 0);
        // A live server in the folder the client runs in.
        const QString work = top.filePath(QStringLiteral("work"));
        LinkServer here({QStringLiteral("Quarbel"), QStringLiteral("Data"), {QStringLiteral("Azimuth")}}, work);
        QVERIFY(here.start().listening());
        QVERIFY(QFile::exists(work + QStringLiteral("/dde/Quarbel")));
        // From here the relative path dde/Quarbel leads to the live server, and so does an
        // XDG_RUNTIME_DIR of "."; a client that took either would connect.
        QVERIFY(QDir::setCurrent(work));
        qputenv("TMPDIR", QFile::encodeName(top.filePath(QStringLiteral("tmp"))));
        if (named.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", named);

        QCOMPARE(azimuth_service_folder(), QString());
        QCOMPARE(running_azimuth_services(), QStringList());
        AzimuthClient client;
        client.follow(QStringLiteral("Quarbel"));
        // A wrong connection ends the wait as well, so that case fails at once on the comparisons
        // below and not after 5 s.
        QVERIFY(QTest::qWaitFor([&] {
            return !client.problem().isEmpty() || client.state() == AzimuthClient::State::Connected;
        }, 5000));
        QCOMPARE(client.problem(), problem.arg(standIn));
        QCOMPARE(client.state(), AzimuthClient::State::Waiting);
        QVERIFY(!here.conversation_open());
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("/runtime")));
    }
};

// The sockets and timers need an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestAzimuthClient)
#include "tst_azimuth_client.moc"
