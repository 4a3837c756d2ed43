// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/link_server.h"
#include "link/local_socket_transport.h"
#include "link/clients.h"
#include "link/unix_stream.h"

#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <linux/sockios.h>

using namespace quarbel;

namespace {

ServiceDescription quarbel_service()
{
    return {QStringLiteral("Quarbel"), QStringLiteral("Data"), {QStringLiteral("Azimuth")}};
}

mode_t mode_of(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}

// A socket file left by a process that ended without removing it.
bool make_stale_socket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return bound;
}

} // namespace

class TestLink : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<LinkServer> m_server;

    QString runtime() const { return m_runtime->path(); }
    QString address() const { return runtime() + QStringLiteral("/dde/Quarbel"); }
    LocalSocketTransport *transport() const
    {
        return static_cast<LocalSocketTransport *>(m_server->transport());
    }
    // A client with an open conversation.
    void connect_client(LineClient &client)
    {
        QVERIFY(client.open(address()));
        QCOMPARE(client.ask("CONNECT Data"), QByteArray("OK CONNECT Data\r\n"));
    }

private slots:
    void init()
    {
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        m_server = std::make_unique<LinkServer>(quarbel_service(), runtime());
        const LinkStart started = m_server->start();
        QVERIFY2(started.listening(), qPrintable(started.message));
        QCOMPARE(started.address, address());
    }
    void cleanup()
    {
        m_server.reset();
        m_runtime.reset();
    }

    void service_name_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("service");
        QTest::newRow("plain name") << "/usr/bin/Quarbel" << "Quarbel";
        QTest::newRow("cut before the first of several dots")
            << "/opt/q/Quarbel.x86_64.bin" << "Quarbel";
        QTest::newRow("dot in the folder only") << "/home/op/v1.5/Pivotrak" << "Pivotrak";
    }
    void service_name()
    {
        QFETCH(QString, executable);
        QFETCH(QString, service);
        QCOMPARE(service_name_for(executable), service);
    }

    // Only the user reaches the socket; it goes when the server ends.
    void private_socket_removed_at_exit()
    {
        QCOMPARE(mode_of(runtime() + QStringLiteral("/dde")) & 07777, mode_t(0700));
        QVERIFY(S_ISSOCK(mode_of(address())));
        QCOMPARE(mode_of(address()) & 07777, mode_t(0600));
        m_server.reset();
        QVERIFY(!QFile::exists(address()));
    }

    // Without a folder named, the desktop's runtime folder is used.
    void runtime_folder_of_the_session()
    {
        QTemporaryDir session;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(session.path()));
        LinkServer other({QStringLiteral("Pivotrak"), QStringLiteral("Data"), {QStringLiteral("Heading")}});
        const LinkStart started = other.start();
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY2(started.listening(), qPrintable(started.message));
        QCOMPARE(started.address, session.path() + QStringLiteral("/dde/Pivotrak"));
        LineClient client;
        QVERIFY(client.open(started.address));
        QCOMPARE(client.ask("CONNECT Data"), QByteArray("OK CONNECT Data\r\n"));
        other.publish(QStringLiteral("Heading"), 271.5L);
        QCOMPARE(client.ask("REQUEST Heading"), QByteArray("DATA Heading 272\r\n"));
        QCOMPARE(client.ask("REQUEST Azimuth"), QByteArray("ERR REQUEST Azimuth unknown item\r\n"));
    }

    // Without a usable runtime folder the server is not started, and the
    // message says what stood in the way; a relative path is never taken,
    // so nothing is made in the folder the program runs in. Where the
    // session names no usable folder, the stand-in <temp>/runtime-<user> is
    // taken when it is private to the user.
    void runtime_folder_of_no_session_data()
    {
        QTest::addColumn<QString>("named");      // unset, other (a folder of nobody) or rel
        QTest::addColumn<QString>("stand_in");   // made, other, open or file
        QTest::addColumn<QString>("message");    // %1 the stand-in, %2 the named folder
        QTest::addColumn<QString>("french");     // the same under the French interface
        const QString prefix = QStringLiteral("The azimuth server is not started: this session has "
                                              "no runtime folder. ");
        const QString prefix_fr = QString::fromUtf8("Le serveur d'azimut n'est pas démarré : cette "
                                                    "session n'a pas de dossier d'exécution. ");
        QTest::newRow("unset, stand-in of another user")
            << "unset" << "other"
            << prefix + "XDG_RUNTIME_DIR is not set. The folder %1 belongs to another user (nobody)."
            << prefix_fr + QString::fromUtf8("XDG_RUNTIME_DIR n'est pas défini. "
                                             "Le dossier %1 appartient à un autre utilisateur (nobody).");
        QTest::newRow("folder of another user, stand-in of another user")
            << "other" << "other"
            << prefix + "The folder %2 belongs to another user (nobody). "
                        "The folder %1 belongs to another user (nobody)."
            << prefix_fr + QString::fromUtf8("Le dossier %2 appartient à un autre utilisateur (nobody). "
                                             "Le dossier %1 appartient à un autre utilisateur (nobody).");
        QTest::newRow("relative, stand-in open to others")
            << "rel" << "open"
            << prefix + "XDG_RUNTIME_DIR names rel-runtime, which is not an absolute path. "
                        "The folder %1 is open to other users (rights 755, 700 expected)."
            << prefix_fr + QString::fromUtf8("XDG_RUNTIME_DIR désigne rel-runtime, qui n'est pas un "
                                             "chemin absolu. Le dossier %1 est ouvert aux autres "
                                             "utilisateurs (droits 755, 700 attendus).");
        QTest::newRow("unset, stand-in is a file")
            << "unset" << "file" << prefix + "XDG_RUNTIME_DIR is not set. %1 is not a folder."
            << prefix_fr + QString::fromUtf8("XDG_RUNTIME_DIR n'est pas défini. %1 n'est pas un dossier.");
        QTest::newRow("relative, stand-in made") << "rel" << "made" << QString() << QString();
        QTest::newRow("folder of another user, stand-in made")
            << "other" << "made" << QString() << QString();
    }
    void runtime_folder_of_no_session()
    {
        QFETCH(QString, named);
        QFETCH(QString, stand_in);
        QFETCH(QString, message);
        QFETCH(QString, french);
        if (::geteuid() != 0 && (named == u"other" || stand_in == u"other"))
            QSKIP("giving a folder to another user needs root");
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        const QByteArray oldTemporary = qgetenv("TMPDIR");
        const bool hadTemporary = qEnvironmentVariableIsSet("TMPDIR");
        const QString oldCurrent = QDir::currentPath();
        const auto restore = qScopeGuard([&] {
            QDir::setCurrent(oldCurrent);
            if (hadRuntime)
                qputenv("XDG_RUNTIME_DIR", oldRuntime);
            else
                qunsetenv("XDG_RUNTIME_DIR");
            if (hadTemporary)
                qputenv("TMPDIR", oldTemporary);
            else
                qunsetenv("TMPDIR");
        });
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QDir top(scratch.path());
        QVERIFY(top.mkdir(QStringLiteral("tmp")) && top.mkdir(QStringLiteral("work")));
        const QString standIn = top.filePath(QStringLiteral("tmp/runtime-"))
            + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
        const QString elsewhere = top.filePath(QStringLiteral("elsewhere"));
        const QByteArray s = QFile::encodeName(standIn);
        if (stand_in == u"other")
            QVERIFY(::mkdir(s.constData(), 0700) == 0 && ::chown(s.constData(), 65534, 65534) == 0);
        else if (stand_in == u"open")
            QVERIFY(::mkdir(s.constData(), 0700) == 0 && ::chmod(s.constData(), 0755) == 0);
        else if (stand_in == u"file")
            QVERIFY(QFile(standIn).open(QIODevice::WriteOnly));
        qputenv("TMPDIR", QFile::encodeName(top.filePath(QStringLiteral("tmp"))));
        if (named == u"unset") {
            qunsetenv("XDG_RUNTIME_DIR");
        } else if (named == u"rel") {
            qputenv("XDG_RUNTIME_DIR", "rel-runtime");
        } else {
            const QByteArray e = QFile::encodeName(elsewhere);
            QVERIFY(::mkdir(e.constData(), 0700) == 0 && ::chown(e.constData(), 65534, 65534) == 0);
            qputenv("XDG_RUNTIME_DIR", e);
        }
        QVERIFY(QDir::setCurrent(top.filePath(QStringLiteral("work"))));

        LinkServer server(quarbel_service());
        const LinkStart started = server.start();
        QCOMPARE(started.message, message.arg(standIn, elsewhere));
        QCOMPARE(start_message(started, english_link_texts()), message.arg(standIn, elsewhere));
        QCOMPARE(start_message(started, french_link_texts()), french.arg(standIn, elsewhere));
        if (message.isEmpty()) {
            QCOMPARE(started.outcome, LinkStart::Outcome::Listening);
            QCOMPARE(started.address, standIn + QStringLiteral("/dde/Quarbel"));
            QVERIFY(S_ISSOCK(mode_of(started.address)));
        } else {
            QCOMPARE(started.outcome, LinkStart::Outcome::Failed);
            QVERIFY(!static_cast<LocalSocketTransport *>(server.transport())->listening());
        }
        QCOMPARE(QDir(top.filePath(QStringLiteral("work"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                                        | QDir::Hidden | QDir::System),
                 QStringList());
        if (named == u"other")
            QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void request_before_and_after_publication()
    {
        QSignalSpy opened(m_server.get(), &LinkServer::DataOpen);
        LineClient client;
        connect_client(client);
        QCOMPARE(opened.size(), 1);
        QVERIFY(m_server->conversation_open());
        QCOMPARE(client.ask("REQUEST Azimuth"), QByteArray("DATA Azimuth\r\n"));
        m_server->publish(123.4L);
        QCOMPARE(client.ask("REQUEST Azimuth"), QByteArray("DATA Azimuth 123\r\n"));
        QCOMPARE(client.ask("REQUEST Azimuth TEXT"), QByteArray("DATA Azimuth 123\r\n"));
    }

    // The item text is the value rounded half to even.
    void published_text_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("359.6 turns to 360") << 359.6 << QByteArray("DATA Azimuth 360\r\n");
        QTest::newRow("0.4 gives 0") << 0.4 << QByteArray("DATA Azimuth 0\r\n");
        QTest::newRow("half goes down to even 2") << 2.5 << QByteArray("DATA Azimuth 2\r\n");
        QTest::newRow("half goes up to even 4") << 3.5 << QByteArray("DATA Azimuth 4\r\n");
    }
    void published_text()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, line);
        LineClient client;
        connect_client(client);
        QCOMPARE(client.ask("ADVISE Azimuth"), QByteArray("OK ADVISE Azimuth\r\n"));
        m_server->publish(static_cast<long double>(value));
        QCOMPARE(client.line(), line);
    }

    // Every publication notifies, also with the same text; warm links get
    // the notice alone; after UNADVISE nothing comes.
    void advise_hot_and_warm()
    {
        LineClient hot, warm;
        connect_client(hot);
        connect_client(warm);
        QCOMPARE(hot.ask("ADVISE Azimuth"), QByteArray("OK ADVISE Azimuth\r\n"));
        QCOMPARE(warm.ask("advise azimuth warm"), QByteArray("OK ADVISE Azimuth WARM\r\n"));
        m_server->publish(123.4L);
        m_server->publish(123.45L);
        QCOMPARE(hot.line(), QByteArray("DATA Azimuth 123\r\n"));
        QCOMPARE(hot.line(), QByteArray("DATA Azimuth 123\r\n"));
        QCOMPARE(warm.line(), QByteArray("CHANGED Azimuth\r\n"));
        QCOMPARE(warm.line(), QByteArray("CHANGED Azimuth\r\n"));
        QCOMPARE(warm.ask("REQUEST Azimuth"), QByteArray("DATA Azimuth 123\r\n"));

        QCOMPARE(hot.ask("UNADVISE Azimuth"), QByteArray("OK UNADVISE Azimuth\r\n"));
        m_server->publish(200.0L);
        // The answer to the request is the next line: no notification came first.
        QCOMPARE(hot.ask("REQUEST Azimuth"), QByteArray("DATA Azimuth 200\r\n"));
        QCOMPARE(warm.line(), QByteArray("CHANGED Azimuth\r\n"));
        QCOMPARE(hot.ask("UNADVISE Azimuth"), QByteArray("ERR UNADVISE Azimuth no advise link\r\n"));
    }

    // A line of a person typing at a terminal ends in LF alone.
    void line_feed_alone_accepted()
    {
        LineClient client;
        QVERIFY(client.open(address()));
        client.socket.write("CONNECT Data\nREQUEST Azimuth\n");
        QCOMPARE(client.line(), QByteArray("OK CONNECT Data\r\n"));
        QCOMPARE(client.line(), QByteArray("DATA Azimuth\r\n"));
    }

    // Refused asks are answered with an ERR line; nothing reaches the program.
    void refusals_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QByteArray>("ask");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("other topic") << false << QByteArray("CONNECT System")
                                     << QByteArray("ERR CONNECT System unknown topic") << true;
        QTest::newRow("request before a conversation")
            << false << QByteArray("REQUEST Azimuth") << QByteArray("ERR REQUEST no conversation") << false;
        QTest::newRow("other format") << true << QByteArray("REQUEST Azimuth BITMAP")
                                      << QByteArray("ERR REQUEST Azimuth BITMAP unknown format") << false;
        QTest::newRow("advise in other format") << true << QByteArray("ADVISE Azimuth BITMAP")
                                                << QByteArray("ERR ADVISE Azimuth BITMAP unknown format") << false;
        QTest::newRow("other item") << true << QByteArray("REQUEST Distance")
                                    << QByteArray("ERR REQUEST Distance unknown item") << false;
        QTest::newRow("advise other item") << true << QByteArray("ADVISE Distance")
                                           << QByteArray("ERR ADVISE Distance unknown item") << false;
        QTest::newRow("poke") << true << QByteArray("POKE Azimuth 90")
                              << QByteArray("ERR POKE not supported") << false;
        QTest::newRow("execute") << true << QByteArray("EXECUTE [quit]")
                                 << QByteArray("ERR EXECUTE not supported") << false;
        QTest::newRow("unknown command") << true << QByteArray("HELLO there")
                                         << QByteArray("ERR HELLO unknown command") << false;
        QTest::newRow("second connect") << true << QByteArray("CONNECT Data")
                                        << QByteArray("ERR CONNECT already connected") << false;
    }
    void refusals()
    {
        QFETCH(bool, connected);
        QFETCH(QByteArray, ask);
        QFETCH(QByteArray, answer);
        QFETCH(bool, closes);
        m_server->publish_text(QStringLiteral("45"));
        LineClient client;
        if (connected)
            connect_client(client);
        else
            QVERIFY(client.open(address()));
        QSignalSpy opened(m_server.get(), &LinkServer::DataOpen);
        QSignalSpy closed(m_server.get(), &LinkServer::DataClose);
        QCOMPARE(client.ask(ask), answer + "\r\n");
        if (closes) {
            QVERIFY(client.closed_by_server());
        } else {
            // Still serving this client, the item untouched.
            QCOMPARE(client.ask("REQUEST Azimuth"),
                     QByteArray(connected ? "DATA Azimuth 45\r\n" : "ERR REQUEST no conversation\r\n"));
        }
        QCOMPARE(m_server->item_text(QStringLiteral("Azimuth")), QStringLiteral("45"));
        QCOMPARE(opened.size(), 0);
        QCOMPARE(closed.size(), 0);
        QCOMPARE(m_server->conversation_open(), connected);
    }

    // The flag follows the last event: the first of two clients leaving
    // clears it; DISCONNECT and a closed socket both end a conversation; a
    // connection that never opened one raises no event.
    void conversation_flag()
    {
        QSignalSpy closed(m_server.get(), &LinkServer::DataClose);
        LineClient first, second, silent;
        connect_client(first);
        connect_client(second);
        QVERIFY(silent.open(address()));
        QVERIFY(m_server->conversation_open());

        first.socket.disconnectFromServer();
        QVERIFY(QTest::qWaitFor([&] { return closed.size() == 1; }, 3000));
        QVERIFY(!m_server->conversation_open());
        QCOMPARE(transport()->conversation_count(), 1);

        silent.socket.disconnectFromServer();
        QVERIFY(QTest::qWaitFor([&] { return transport()->client_count() == 1; }, 3000));
        QCOMPARE(closed.size(), 1);

        QCOMPARE(second.ask("DISCONNECT"), QByteArray("OK DISCONNECT\r\n"));
        QVERIFY(second.closed_by_server());
        QCOMPARE(closed.size(), 2);
        QCOMPARE(transport()->conversation_count(), 0);
    }

    // The program's own operations, followed by a person at a terminal.
    void socat_terminal()
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        QVERIFY2(!socat.isEmpty(), "socat is not installed (scripts/setup.sh installs it)");
        QProcess terminal;
        terminal.start(socat, {QStringLiteral("-"), QStringLiteral("UNIX-CONNECT:") + address()});
        QVERIFY(terminal.waitForStarted());
        auto next_line = [&terminal] {
            QTest::qWaitFor([&] { return terminal.canReadLine(); }, 5000);
            return terminal.readLine();
        };
        QSignalSpy opened(m_server.get(), &LinkServer::DataOpen);
        terminal.write("CONNECT Data\nADVISE Azimuth\n");
        QCOMPARE(next_line(), QByteArray("OK CONNECT Data\r\n"));
        QCOMPARE(next_line(), QByteArray("OK ADVISE Azimuth\r\n"));
        QCOMPARE(opened.size(), 1);
        m_server->publish(42.2L);
        m_server->publish(43.7L);
        QCOMPARE(next_line(), QByteArray("DATA Azimuth 42\r\n"));
        QCOMPARE(next_line(), QByteArray("DATA Azimuth 44\r\n"));
        QSignalSpy closed(m_server.get(), &LinkServer::DataClose);
        terminal.closeWriteChannel();   // Ctrl-D
        QVERIFY(QTest::qWaitFor([&] { return closed.size() == 1; }, 5000));
        QVERIFY(terminal.waitForFinished(5000));
        QVERIFY(!m_server->conversation_open());
    }

    // A script pipes its lines and ends its input at once, before the
    // server has read them: every line is still answered, then the
    // conversation closes.
    void lines_before_end_of_input_answered_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QByteArray>("answers");
        QTest::newRow("request") << QByteArray("CONNECT Data\r\nREQUEST Azimuth\r\n")
                                 << QByteArray("OK CONNECT Data\r\nDATA Azimuth 123\r\n");
        QTest::newRow("request and disconnect")
            << QByteArray("CONNECT Data\nREQUEST Azimuth\nDISCONNECT\n")
            << QByteArray("OK CONNECT Data\r\nDATA Azimuth 123\r\nOK DISCONNECT\r\n");
        QTest::newRow("refused topic") << QByteArray("CONNECT System\r\n")
                                       << QByteArray("ERR CONNECT System unknown topic\r\n");
        QTest::newRow("last line without its end")
            << QByteArray("CONNECT Data\r\nREQUEST Azimuth") << QByteArray("OK CONNECT Data\r\n");
    }
    void lines_before_end_of_input_answered()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QByteArray, answers);
        m_server->publish(123.0L);
        QSignalSpy opened(m_server.get(), &LinkServer::DataOpen);
        QSignalSpy closed(m_server.get(), &LinkServer::DataClose);
        RawClient script;
        QVERIFY(script.open(address()));
        QVERIFY(script.send(lines));
        script.end_input();
        QCOMPARE(script.read_until_closed(), answers);
        QVERIFY(QTest::qWaitFor([&] { return transport()->client_count() == 0; }, 3000));
        QCOMPARE(closed.size(), opened.size());
        QVERIFY(!m_server->conversation_open());
    }

    // A script that sends many requests, ends its input and only then reads
    // gets every answer, also the ones the system could not take yet when
    // the server met the end of input.
    void answers_beyond_the_system_buffer_after_end_of_input()
    {
        m_server->publish(123.0L);
        const int requests = 1300;
        RawClient script;
        QVERIFY(script.open(address()));
        QVERIFY(script.send("CONNECT Data\r\n" + QByteArray("REQUEST Azimuth\r\n").repeated(requests)));
        script.end_input();
        // The server takes every line while nothing is read here (23 kB of
        // answers: more than the system holds for the socket, less than the
        // backlog that marks a client that does not read), then meets the
        // end of input at its next turns.
        QVERIFY(QTest::qWaitFor([&] {
            int unread = -1;
            return ::ioctl(script.fd, SIOCOUTQ, &unread) == 0 && unread == 0;
        }, 5000));
        QTest::qWait(200);
        const QByteArray got = script.read_until_closed();
        QCOMPARE(got.count("DATA Azimuth 123\r\n"), requests);
        QCOMPARE(got, "OK CONNECT Data\r\n" + QByteArray("DATA Azimuth 123\r\n").repeated(requests));
    }

    // The same with socat, as the README's one-line reading of the azimuth.
    void socat_one_shot()
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        QVERIFY2(!socat.isEmpty(), "socat is not installed (scripts/setup.sh installs it)");
        m_server->publish(291.6L);
        QProcess script;
        script.start(socat, {QStringLiteral("-"), QStringLiteral("UNIX-CONNECT:") + address()});
        QVERIFY(script.waitForStarted());
        script.write("CONNECT Data\r\nREQUEST Azimuth\r\n");
        script.closeWriteChannel();
        // The server answers from this process's event loop: wait with it running.
        QVERIFY(QTest::qWaitFor([&] { return script.state() == QProcess::NotRunning; }, 10000));
        QCOMPARE(script.readAllStandardOutput(), QByteArray("OK CONNECT Data\r\nDATA Azimuth 292\r\n"));
    }

    // A flood of connections leaves nothing behind; past the limit new
    // ones are sent away with a reason.
    void thousand_connections_dropped()
    {
        std::vector<std::unique_ptr<RawClient>> flood;
        for (int i = 0; i < 1000; ++i) {
            flood.push_back(std::make_unique<RawClient>());
            QVERIFY(flood.back()->open(address()));
        }
        QVERIFY(QTest::qWaitFor([&] {
            return transport()->client_count() == LocalSocketTransport::max_clients;
        }, 5000));
        // The last one was sent away with the reason.
        QCOMPARE(flood.back()->read_until_closed(), QByteArray("ERR too many connections\r\n"));
        flood.clear();
        QVERIFY(QTest::qWaitFor([&] { return transport()->client_count() == 0; }, 5000));
        QVERIFY(!m_server->conversation_open());
        LineClient client;
        connect_client(client);
        m_server->publish(10.0L);
        QCOMPARE(client.ask("REQUEST Azimuth"), QByteArray("DATA Azimuth 10\r\n"));
    }

    // A connection that opens no conversation in time is sent away, whatever
    // it sent meanwhile; one that opened a conversation at the same moment
    // stays, and neither raises an event.
    void idle_connection_sent_away_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("answers");
        QTest::newRow("silent") << QByteArray() << QByteArray();
        QTest::newRow("asks without a conversation")
            << QByteArray("REQUEST Azimuth\r\n") << QByteArray("ERR REQUEST no conversation\r\n");
        QTest::newRow("half a line") << QByteArray("CONN") << QByteArray();
    }
    void idle_connection_sent_away()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, answers);
        transport()->set_conversation_wait_ms(300);
        QSignalSpy opened(m_server.get(), &LinkServer::DataOpen);
        QSignalSpy closed(m_server.get(), &LinkServer::DataClose);
        RawClient idle;
        QVERIFY(idle.open(address()));
        LineClient talking;
        connect_client(talking);
        QVERIFY(idle.send(bytes));
        QCOMPARE(idle.read_until_closed(), answers + "ERR no CONNECT within 0.3 s\r\n");
        QVERIFY(QTest::qWaitFor([&] { return transport()->client_count() == 1; }, 3000));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(closed.size(), 0);
        m_server->publish(33.0L);
        QCOMPARE(talking.ask("REQUEST Azimuth"), QByteArray("DATA Azimuth 33\r\n"));
    }

    // Connections that say nothing fill the table and turn a real client
    // away, but only until they are sent away.
    void idle_connections_give_way_to_a_real_client()
    {
        transport()->set_conversation_wait_ms(3000);
        std::vector<std::unique_ptr<RawClient>> idle;
        for (int i = 0; i < LocalSocketTransport::max_clients; ++i) {
            idle.push_back(std::make_unique<RawClient>());
            QVERIFY(idle.back()->open(address()));
        }
        QVERIFY(QTest::qWaitFor([&] {
            return transport()->client_count() == LocalSocketTransport::max_clients;
        }, 5000));
        RawClient turned_away;
        QVERIFY(turned_away.open(address()));
        QCOMPARE(turned_away.read_until_closed(), QByteArray("ERR too many connections\r\n"));

        QVERIFY(QTest::qWaitFor([&] { return transport()->client_count() == 0; }, 15000));
        QCOMPARE(idle.front()->read_until_closed(), QByteArray("ERR no CONNECT within 3 s\r\n"));
        QCOMPARE(idle.back()->read_until_closed(), QByteArray("ERR no CONNECT within 3 s\r\n"));
        LineClient client;
        connect_client(client);
        m_server->publish(250.0L);
        QCOMPARE(client.ask("REQUEST Azimuth"), QByteArray("DATA Azimuth 250\r\n"));
    }

    // Input that is not the protocol ends that client's connection and no
    // other; what it sent is not kept.
    void bad_input_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("line of 1 MB") << QByteArray(1 << 20, 'A') + "\r\n"
                                      << QByteArray("ERR line too long\r\n");
        QByteArray garbage;
        for (int i = 0; i < 65536; ++i)
            garbage.append(char((i * 37 + 11) & 0xff));
        QTest::newRow("binary garbage") << garbage << QByteArray("ERR line is not ASCII text\r\n");
        QTest::newRow("line of 1025 bytes with its CR LF")
            << QByteArray("REQUEST Azimuth ") + QByteArray(1025 - 18, 'x') + "\r\n"
            << QByteArray("ERR line too long\r\n");
    }
    void bad_input()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, answer);
        QSignalSpy closed(m_server.get(), &LinkServer::DataClose);
        LineClient bystander;
        connect_client(bystander);
        RawClient bad;
        QVERIFY(bad.open(address()));
        bad.send("CONNECT Data\r\n" + bytes);
        QCOMPARE(bad.read_until_closed(), "OK CONNECT Data\r\n" + answer);
        QVERIFY(QTest::qWaitFor([&] { return closed.size() == 1; }, 3000));
        QCOMPARE(transport()->client_count(), 1);
        m_server->publish(77.0L);
        QCOMPARE(bystander.ask("REQUEST Azimuth"), QByteArray("DATA Azimuth 77\r\n"));
    }

    // The longest line accepted still gets its answer.
    void longest_line_accepted()
    {
        LineClient client;
        connect_client(client);
        const QByteArray line = "REQUEST Azimuth " + QByteArray(1024 - 18, ' ');
        QCOMPARE(line.size() + 2, LocalSocketTransport::max_line_length);
        QCOMPARE(client.ask(line), QByteArray("DATA Azimuth\r\n"));
    }

    // A client that never reads is dropped once its backlog is full; the
    // program goes on publishing to the others.
    void deaf_client_dropped()
    {
        QSignalSpy closed(m_server.get(), &LinkServer::DataClose);
        LineClient reader;
        connect_client(reader);
        QCOMPARE(reader.ask("ADVISE Azimuth"), QByteArray("OK ADVISE Azimuth\r\n"));
        RawClient deaf;
        QVERIFY(deaf.open(address()));
        QVERIFY(deaf.send("CONNECT Data\r\nADVISE Azimuth\r\n"));
        QVERIFY(QTest::qWaitFor([&] { return transport()->conversation_count() == 2; }, 3000));

        int dropped_at = -1;
        int received = 0;
        QByteArray last;
        for (int i = 0; i < 10000; ++i) {
            m_server->publish(static_cast<long double>(i % 360));
            if (dropped_at < 0 && transport()->client_count() == 1)
                dropped_at = i;
            if (i % 100 == 99) {
                QCoreApplication::processEvents();
                while (reader.socket.canReadLine() || reader.socket.waitForReadyRead(0)) {
                    while (reader.socket.canReadLine()) {
                        last = reader.socket.readLine();
                        ++received;
                    }
                }
            }
        }
        QVERIFY(QTest::qWaitFor([&] {
            while (reader.socket.canReadLine()) {
                last = reader.socket.readLine();
                ++received;
            }
            return received == 10000;
        }, 5000));
        QCOMPARE(last, QByteArray("DATA Azimuth 279\r\n"));   // 9999 % 360
        // Dropped long before the end: a few kilobytes of notifications.
        QVERIFY2(dropped_at > 0 && dropped_at < 3000, qPrintable(QString::number(dropped_at)));
        QCOMPARE(closed.size(), 1);
        QVERIFY(m_server->conversation_open() == false);
    }

    // A client that takes nothing more while notifications wait for it: the
    // server's next send fails, and the program lets the client go (no
    // SIGPIPE ends it) and goes on serving the others.
    void peer_gone_with_output_queued()
    {
        // The program does not ignore SIGPIPE; the Qt clients of this test
        // made the test ignore it, so the default is put back meanwhile.
        struct sigaction normal {}, before {};
        normal.sa_handler = SIG_DFL;
        QCOMPARE(::sigaction(SIGPIPE, &normal, &before), 0);
        const auto restore = qScopeGuard([&] { ::sigaction(SIGPIPE, &before, nullptr); });
        QSignalSpy closed(m_server.get(), &LinkServer::DataClose);
        LineClient bystander;
        connect_client(bystander);
        RawClient gone;
        QVERIFY(gone.open(address()));
        QVERIFY(gone.send("CONNECT Data\r\nADVISE Azimuth\r\n"));
        QVERIFY(QTest::qWaitFor([&] { return transport()->conversation_count() == 2; }, 3000));
        QCOMPARE(::shutdown(gone.fd, SHUT_RD), 0);
        m_server->publish(12.0L);
        QVERIFY(QTest::qWaitFor([&] { return transport()->client_count() == 1; }, 3000));
        QCOMPARE(closed.size(), 1);
        QCOMPARE(transport()->conversation_count(), 1);
        QCOMPARE(bystander.ask("REQUEST Azimuth"), QByteArray("DATA Azimuth 12\r\n"));
    }

    // With no descriptor left for a new connection the server waits, and
    // the connection is served once descriptors are free again.
    void connection_waits_for_a_free_descriptor()
    {
        RawClient late;
        late.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(late.fd >= 0);
        rlimit limit {};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        const rlimit normal = limit;
        const int lowest_free = ::dup(0);
        QVERIFY(lowest_free >= 0);
        ::close(lowest_free);
        limit.rlim_cur = rlim_t(lowest_free);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(address());
        std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
        const int connected = ::connect(late.fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        QTest::qWait(3 * UnixListener::pause_ms);
        const int waiting = transport()->client_count();
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &normal), 0);
        QCOMPARE(connected, 0);
        QCOMPARE(waiting, 0);
        QVERIFY(QTest::qWaitFor([&] { return transport()->client_count() == 1; }, 3000));
        QVERIFY(late.send("CONNECT Data\r\nDISCONNECT\r\n"));
        QCOMPARE(late.read_until_closed(), QByteArray("OK CONNECT Data\r\nOK DISCONNECT\r\n"));
    }

    void stale_socket_replaced()
    {
        m_server.reset();
        QVERIFY(!QFile::exists(address()));
        QVERIFY(make_stale_socket(address()));
        QVERIFY(S_ISSOCK(mode_of(address())));
        LinkServer again(quarbel_service(), runtime());
        const LinkStart started = again.start();
        QVERIFY2(started.listening(), qPrintable(started.message));
        LineClient client;
        QVERIFY(client.open(address()));
        QCOMPARE(client.ask("CONNECT Data"), QByteArray("OK CONNECT Data\r\n"));
    }

    // A second copy leaves the first one's socket alone and says why it
    // runs without a server.
    void second_copy_runs_without_server()
    {
        {
            LinkServer second(quarbel_service(), runtime());
            const LinkStart started = second.start();
            QCOMPARE(started.outcome, LinkStart::Outcome::OtherCopy);
            QCOMPARE(started.message,
                     QStringLiteral("Another copy of Quarbel already serves the azimuth at %1. "
                                    "This copy runs without the azimuth server.").arg(address()));
            second.publish(5.0L);   // harmless without a server
        }
        QVERIFY(S_ISSOCK(mode_of(address())));
        LineClient client;
        connect_client(client);
        QCOMPARE(client.ask("REQUEST Azimuth"), QByteArray("DATA Azimuth\r\n"));
    }

    void folder_refused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder open to the group")
            << "0750" << int(LinkStart::Outcome::FolderRefused)
            << "The azimuth server is not started: the folder %1 is open to other users "
               "(rights 750, 700 expected).";
        QTest::newRow("folder open to all") << "0777" << int(LinkStart::Outcome::FolderRefused)
                                            << "The azimuth server is not started: the folder %1 "
                                               "is open to other users (rights 777, 700 expected).";
        QTest::newRow("link instead of a folder")
            << "link" << int(LinkStart::Outcome::FolderRefused)
            << "The azimuth server is not started: %1 is not a folder.";
        QTest::newRow("folder of another user")
            << "owner" << int(LinkStart::Outcome::FolderRefused)
            << "The azimuth server is not started: the folder %1 belongs to another user.";
        QTest::newRow("file in place of the socket")
            << "file" << int(LinkStart::Outcome::Failed)
            << "The azimuth server is not started: %1/Quarbel is in the way: it is not a socket.";
    }
    void folder_refused()
    {
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        m_server.reset();
        const QString folder = runtime() + QStringLiteral("/dde");
        const QByteArray f = QFile::encodeName(folder);
        if (kind == QLatin1String("link")) {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QDir(runtime()).mkdir(QStringLiteral("elsewhere")));
            QVERIFY(::symlink("elsewhere", f.constData()) == 0);
        } else if (kind == QLatin1String("owner")) {
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user needs root");
            QVERIFY(::chown(f.constData(), 65534, 65534) == 0);
        } else if (kind == QLatin1String("file")) {
            QFile in_the_way(folder + QStringLiteral("/Quarbel"));
            QVERIFY(in_the_way.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(::chmod(f.constData(), mode_t(kind.toInt(nullptr, 8))) == 0);
        }
        LinkServer refused(quarbel_service(), runtime());
        const LinkStart started = refused.start();
        QCOMPARE(int(started.outcome), outcome);
        QCOMPARE(started.message, message.arg(folder));
        QVERIFY(!static_cast<LocalSocketTransport *>(refused.transport())->listening());
        if (kind == QLatin1String("file"))
            QVERIFY(QFileInfo(folder + QStringLiteral("/Quarbel")).isFile());
    }
};

QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
