// SPDX-License-Identifier: GPL-3.0-or-later
// quarbel-dde under Wine, between the azimuth server and a Windows DDE
// client (dde_client.c, built by mingw-w64): the bytes of the item, hot and
// warm links, refusals, the server going away and back, and the close guard.
#include "link/link_server.h"
#include "controls/edit.h"
#include "support/harness.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quarbel;

namespace {

// The first start of Wine in a new prefix, and a program started in it.
constexpr int kWinebootMs = 240000;
constexpr int kStartMs = 60000;
constexpr int kAnswerMs = 15000;

ServiceDescription quarbel_service()
{
    return {QStringLiteral("Quarbel"), QStringLiteral("Data"), {QStringLiteral("Azimuth")}};
}

// A program under Wine whose output is read line by line.
class WineProgram {
public:
    explicit WineProgram(const QProcessEnvironment &env) { m_process.setProcessEnvironment(env); }
    ~WineProgram() { stop(); }

    bool start(const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(WINE_LOADER), arguments);
        return m_process.waitForStarted(kStartMs);
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    void send(const QByteArray &line)
    {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten(1000);
    }
    // Output lines received so far.
    const QStringList &lines()
    {
        read();
        return m_lines;
    }
    // Waits for a line starting with `start`, looking from line `from` on;
    // its index, or -1 after `ms`.
    int wait_for(const QString &start, int from = 0, int ms = kAnswerMs)
    {
        int found = -1;
        (void)QTest::qWaitFor([&] {
            read();
            for (int i = from; i < m_lines.size(); ++i)
                if (m_lines[i].startsWith(start)) {
                    found = i;
                    return true;
                }
            return m_process.state() == QProcess::NotRunning;
        }, ms);
        return found;
    }
    // Lines starting with `start`.
    QStringList matching(const QString &start)
    {
        QStringList found;
        for (const QString &line : lines())
            if (line.startsWith(start))
                found << line;
        return found;
    }
    // Runs a command of the client and gives its answer, the line before
    // the "done" that ends it that is no event of a link.
    QString ask(const QByteArray &command)
    {
        const int from = lines().size();
        send(command);
        const int done = wait_for(QStringLiteral("done"), from);
        if (done < 0)
            return QStringLiteral("(no answer to %1; stderr: %2)")
                .arg(QString::fromLatin1(command), QString::fromLocal8Bit(m_process.readAllStandardError()));
        for (int i = done - 1; i >= from; --i) {
            const QString &line = m_lines[i];
            if (!line.startsWith(u"advise ") && !line.startsWith(u"changed ")
                && !line.startsWith(u"ended "))
                return line;
        }
        return QStringLiteral("(nothing)");
    }
    QProcess &process() { return m_process; }

private:
    void read()
    {
        while (m_process.canReadLine())
            m_lines << QString::fromLatin1(m_process.readLine()).trimmed();
    }
    QProcess m_process;
    QStringList m_lines;
};

// The bytes of the item as the client writes them, for an item text.
QString bytes_of(const QString &text)
{
    QStringList hex;
    for (char c : (text.isEmpty() ? QByteArray() : text.toLatin1() + "\r\n"))
        hex << QStringLiteral("%1").arg(uchar(c), 2, 16, QLatin1Char('0')).toUpper();
    hex << QStringLiteral("00");
    return hex.join(u' ');
}

} // namespace

class TestDde : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void request_gives_the_item_bytes_data();
    void request_gives_the_item_bytes();
    void conversations_data();
    void conversations();
    void hot_and_warm_links_get_every_publication();
    void refusals_data();
    void refusals();
    void server_away_and_back();
    void close_guard_follows_dde_conversations();
    void the_window_through_the_bridge();
    void one_bridge_a_prefix();

private:
    void stop_wineserver();
    // The bridge started and serving; false with the reason logged.
    bool start_bridge();
    bool start_client(WineProgram &client);
    void start_server();

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_runtime;
    QProcessEnvironment m_env;
    std::unique_ptr<LinkServer> m_server;
    std::unique_ptr<WineProgram> m_bridge;
};

void TestDde::initTestCase()
{
    for (const char *path : {DDE_BRIDGE, DDE_CLIENT, WINE_LOADER})
        if (!QFile::exists(QString::fromLocal8Bit(path)))
            QSKIP(qPrintable(QStringLiteral("SKIPPED: %1 is missing (Debian packages wine, wine64, "
                                            "wine64-tools, libwine-dev, gcc-mingw-w64-x86-64-win32)")
                                 .arg(QString::fromLocal8Bit(path))));
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_runtime = m_root->filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkdir(m_runtime));
    QVERIFY(QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // A private prefix, headless: no display, no offer to install Mono or
    // Gecko, no debugging chatter.
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("WINEPREFIX"), m_root->filePath(QStringLiteral("prefix")));
    m_env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    m_env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    m_env.remove(QStringLiteral("DISPLAY"));
    m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    QProcess boot;
    boot.setProcessEnvironment(m_env);
    boot.setProcessChannelMode(QProcess::MergedChannels);
    boot.start(QStringLiteral(WINE_LOADER), {QStringLiteral("wineboot"), QStringLiteral("-i")});
    QVERIFY(boot.waitForStarted(kStartMs));
    if (!boot.waitForFinished(kWinebootMs)) {
        boot.kill();
        boot.waitForFinished(3000);
        QFAIL("wineboot -i did not finish within 240 s");
    }
    QVERIFY2(boot.exitCode() == 0, boot.readAll().constData());
    // Without a display Wine creates no top-level window, and DDE needs
    // them: its null graphics driver stands in. The prefix's server is
    // restarted for it to take effect.
    QProcess null_driver;
    null_driver.setProcessEnvironment(m_env);
    null_driver.setProcessChannelMode(QProcess::MergedChannels);
    null_driver.start(QStringLiteral(WINE_LOADER),
                      {QStringLiteral("reg"), QStringLiteral("add"), QStringLiteral("HKCU\\Software\\Wine\\Drivers"),
                       QStringLiteral("/v"), QStringLiteral("Graphics"), QStringLiteral("/d"), QStringLiteral("null"),
                       QStringLiteral("/f")});
    QVERIFY(null_driver.waitForFinished(kStartMs));
    QVERIFY2(null_driver.exitCode() == 0, null_driver.readAll().constData());
    stop_wineserver();
}

void TestDde::stop_wineserver()
{
    QProcess kill;
    kill.setProcessEnvironment(m_env);
    kill.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
    if (!kill.waitForFinished(10000))
        kill.kill();
    QProcess wait;
    wait.setProcessEnvironment(m_env);
    wait.start(QStringLiteral("wineserver"), {QStringLiteral("-w")});
    if (!wait.waitForFinished(10000))
        wait.kill();
}

void TestDde::cleanupTestCase()
{
    // The prefix's server goes before its folder does.
    if (m_root)
        stop_wineserver();
}

void TestDde::init()
{
    start_server();
}

void TestDde::cleanup()
{
    m_bridge.reset();
    m_server.reset();
}

void TestDde::start_server()
{
    m_server = std::make_unique<LinkServer>(quarbel_service(), m_runtime);
    QCOMPARE(m_server->start().outcome, LinkStart::Outcome::Listening);
}

bool TestDde::start_bridge()
{
    m_bridge = std::make_unique<WineProgram>(m_env);
    if (!m_bridge->start({QStringLiteral(DDE_BRIDGE), QStringLiteral("--verbose")}))
        return false;
    const int serving = m_bridge->wait_for(QStringLiteral("quarbel-dde: serving DDE service Quarbel"), 0, kStartMs);
    if (serving < 0)
        qWarning() << "the bridge did not start:" << m_bridge->lines()
                   << m_bridge->process().readAllStandardError();
    return serving >= 0;
}

bool TestDde::start_client(WineProgram &client)
{
    return client.start({QStringLiteral(DDE_CLIENT)}) && client.wait_for(QStringLiteral("ready"), 0, kStartMs) >= 0;
}

void TestDde::request_gives_the_item_bytes_data()
{
    QTest::addColumn<QString>("published");
    QTest::addColumn<QString>("bytes");
    QTest::newRow("before the first publication") << QString() << "00";
    QTest::newRow("292 (FN42AA from JN18EU)") << "292" << "32 39 32 0D 0A 00";
    QTest::newRow("0") << "0" << "30 0D 0A 00";
    QTest::newRow("360") << "360" << "33 36 30 0D 0A 00";
}

void TestDde::request_gives_the_item_bytes()
{
    QFETCH(QString, published);
    QFETCH(QString, bytes);
    QVERIFY(start_bridge());
    if (!published.isEmpty())
        m_server->publish_text(published);
    WineProgram client(m_env);
    QVERIFY(start_client(client));
    QCOMPARE(client.ask("connect 0"), QStringLiteral("connected 0"));
    QCOMPARE(client.ask("request 0 Azimuth"), QStringLiteral("data 0 Azimuth ") + bytes);
    // A publication after the conversation opened is served as well.
    m_server->publish_text(QStringLiteral("17"));
    QVERIFY(QTest::qWaitFor([&] {
        return client.ask("request 0 Azimuth") == QStringLiteral("data 0 Azimuth 31 37 0D 0A 00");
    }, kAnswerMs));
}

// A client may name the service, or leave it to any service that has the
// topic.
void TestDde::conversations_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("answer");
    QTest::newRow("the service and the topic") << QByteArray("connect 0 Quarbel Data") << "connected 0";
    QTest::newRow("names in other case") << QByteArray("connect 0 QUARBEL data") << "connected 0";
    QTest::newRow("any service, topic Data") << QByteArray("connect 0 * Data") << "connected 0";
    QTest::newRow("any service, another topic") << QByteArray("connect 0 * System") << "refused 0 connect";
    QTest::newRow("another topic") << QByteArray("connect 0 Quarbel System") << "refused 0 connect";
    QTest::newRow("another service") << QByteArray("connect 0 Pivotrak Data") << "refused 0 connect";
}

void TestDde::conversations()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, answer);
    QVERIFY(start_bridge());
    m_server->publish_text(QStringLiteral("292"));
    WineProgram client(m_env);
    QVERIFY(start_client(client));
    QCOMPARE(client.ask(command).section(u' ', 0, 2), answer);
    if (answer.startsWith(u"connected")) {
        QCOMPARE(client.ask("request 0 Azimuth"), QStringLiteral("data 0 Azimuth 32 39 32 0D 0A 00"));
        QVERIFY(m_server->conversation_open());
    } else {
        QTest::qWait(1500);  // a tick of the bridge: it holds no conversation for nobody
        QVERIFY(!m_server->conversation_open());
    }
}

void TestDde::hot_and_warm_links_get_every_publication()
{
    QVERIFY(start_bridge());
    WineProgram client(m_env);
    QVERIFY(start_client(client));
    for (const char *n : {"0", "1", "2"})
        QCOMPARE(client.ask(QByteArray("connect ") + n), QStringLiteral("connected ") + QLatin1String(n));
    QCOMPARE(client.ask("hot 0 Azimuth"), QStringLiteral("linked 0 Azimuth hot"));
    QCOMPARE(client.ask("hot 1 Azimuth"), QStringLiteral("linked 1 Azimuth hot"));
    QCOMPARE(client.ask("warm 2 Azimuth"), QStringLiteral("linked 2 Azimuth warm"));

    // A burst of 20, some texts unchanged: every one reaches every link.
    QStringList texts;
    for (int i = 0; i < 20; ++i)
        texts << QString::number(i < 5 ? 123 : (i * 37) % 361);
    for (const QString &text : texts)
        m_server->publish_text(text);

    const auto all_arrived = [&] {
        return client.matching(QStringLiteral("advise 0 ")).size() >= 20
               && client.matching(QStringLiteral("advise 1 ")).size() >= 20
               && client.matching(QStringLiteral("changed 2 ")).size() >= 20;
    };
    QVERIFY2(QTest::qWaitFor(all_arrived, kAnswerMs),
             qPrintable(QStringLiteral("received %1 and %2 on the hot links, %3 notices on the warm one")
                            .arg(client.matching(QStringLiteral("advise 0 ")).size())
                            .arg(client.matching(QStringLiteral("advise 1 ")).size())
                            .arg(client.matching(QStringLiteral("changed 2 ")).size())));
    QTest::qWait(200);  // nothing more than the 20 comes
    for (const char *n : {"0", "1"}) {
        QStringList received;
        for (const QString &line : client.matching(QStringLiteral("advise %1 ").arg(QLatin1String(n))))
            received << line.section(u' ', 3).section(QRegularExpression(QStringLiteral(" \\d+$")), 0, 0);
        QStringList expected;
        for (const QString &text : texts)
            expected << bytes_of(text);
        QCOMPARE(received, expected);
    }
    QCOMPARE(client.matching(QStringLiteral("changed 2 ")).size(), 20);
    // The warm link asks for the value: the last one sent.
    QCOMPARE(client.ask("request 2 Azimuth"), QStringLiteral("data 2 Azimuth ") + bytes_of(texts.last()));

    // A link stopped gets no more.
    QCOMPARE(client.ask("stop 1 Azimuth"), QStringLiteral("stopped 1 Azimuth"));
    m_server->publish_text(QStringLiteral("45"));
    QVERIFY(client.wait_for(QStringLiteral("advise 0 Azimuth 34 35 0D 0A 00")) >= 0);
    QVERIFY(QTest::qWaitFor([&] { return client.matching(QStringLiteral("changed 2 ")).size() == 21; },
                            kAnswerMs));
    QTest::qWait(200);
    QCOMPARE(client.matching(QStringLiteral("advise 1 ")).size(), 20);
}

void TestDde::refusals_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("answer");
    QTest::newRow("another item") << QByteArray("request 0 Distance") << "refused 0 request";
    QTest::newRow("another format") << QByteArray("request 0 Azimuth 13") << "refused 0 request";
    QTest::newRow("bitmap format") << QByteArray("request 0 Azimuth 2") << "refused 0 request";
    QTest::newRow("hot link on another item") << QByteArray("hot 0 Distance") << "refused 0 hot";
    QTest::newRow("hot link in another format") << QByteArray("hot 0 Azimuth 13") << "refused 0 hot";
    QTest::newRow("warm link on another item") << QByteArray("warm 0 Distance") << "refused 0 warm";
    QTest::newRow("poke") << QByteArray("poke 0 Azimuth 90") << "refused 0 poke";
    QTest::newRow("execute") << QByteArray("execute 0 [quit]") << "refused 0 execute";
}

void TestDde::refusals()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, answer);
    QVERIFY(start_bridge());
    m_server->publish_text(QStringLiteral("292"));
    WineProgram client(m_env);
    QVERIFY(start_client(client));
    QCOMPARE(client.ask("connect 0"), QStringLiteral("connected 0"));
    QCOMPARE(client.ask(command).section(u' ', 0, 2), answer);
    // Nothing changed: the item is still served.
    QCOMPARE(client.ask("request 0 Azimuth"), QStringLiteral("data 0 Azimuth 32 39 32 0D 0A 00"));
    QCOMPARE(m_server->item_text(QStringLiteral("Azimuth")), QStringLiteral("292"));
}

void TestDde::server_away_and_back()
{
    QVERIFY(start_bridge());
    m_server->publish_text(QStringLiteral("100"));
    WineProgram client(m_env);
    QVERIFY(start_client(client));
    QCOMPARE(client.ask("connect 0"), QStringLiteral("connected 0"));
    QCOMPARE(client.ask("hot 0 Azimuth"), QStringLiteral("linked 0 Azimuth hot"));
    m_server->publish_text(QStringLiteral("101"));
    QVERIFY(client.wait_for(QStringLiteral("advise 0 Azimuth 31 30 31 0D 0A 00")) >= 0);

    // Quarbel is killed: the conversation and its link stay, the item is
    // empty, nobody new gets in, and the link is told nothing. A killed
    // server leaves its socket behind, which nothing listens on.
    m_server.reset();
    {
        const QByteArray path = QFile::encodeName(m_runtime + QStringLiteral("/dde/Quarbel"));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
        ::close(fd);
    }
    QVERIFY(QTest::qWaitFor([&] { return client.ask("request 0 Azimuth") == u"data 0 Azimuth 00"; },
                            kAnswerMs));
    QCOMPARE(client.ask("connect 1").section(u' ', 0, 2), QStringLiteral("refused 1 connect"));
    QCOMPARE(client.matching(QStringLiteral("advise 0 ")).size(), 1);
    QCOMPARE(client.matching(QStringLiteral("ended ")), QStringList());

    // Quarbel is back: the bridge finds it again by itself and the link
    // resumes with its next publication.
    start_server();
    QVERIFY(QTest::qWaitFor([&] { return m_server->conversation_open(); }, kAnswerMs));
    QCOMPARE(client.ask("request 0 Azimuth"), QStringLiteral("data 0 Azimuth 00"));
    m_server->publish_text(QStringLiteral("200"));
    QVERIFY(client.wait_for(QStringLiteral("advise 0 Azimuth 32 30 30 0D 0A 00")) >= 0);
    QCOMPARE(client.ask("connect 1"), QStringLiteral("connected 1"));
    QCOMPARE(client.ask("request 1 Azimuth"), QStringLiteral("data 1 Azimuth 32 30 30 0D 0A 00"));
}

void TestDde::close_guard_follows_dde_conversations()
{
    QVERIFY(start_bridge());
    QTest::qWait(1500);  // a tick of the bridge's timer: it opens nothing by itself
    QVERIFY(!m_server->conversation_open());
    WineProgram client(m_env);
    QVERIFY(start_client(client));
    QCOMPARE(client.ask("connect 0"), QStringLiteral("connected 0"));
    QCOMPARE(client.ask("connect 1"), QStringLiteral("connected 1"));
    QVERIFY(m_server->conversation_open());
    // One DDE client leaves, the other holds the guard.
    QCOMPARE(client.ask("disconnect 0"), QStringLiteral("disconnected 0"));
    QTest::qWait(1500);
    QVERIFY(m_server->conversation_open());
    // The last one leaves: the guard is free.
    QCOMPARE(client.ask("disconnect 1"), QStringLiteral("disconnected 1"));
    QVERIFY(QTest::qWaitFor([&] { return !m_server->conversation_open(); }, kAnswerMs));
    // And a new conversation takes it again.
    QCOMPARE(client.ask("connect 2"), QStringLiteral("connected 2"));
    QVERIFY(m_server->conversation_open());

    // A client killed says nothing; its conversation is let go all the same.
    QCOMPARE(client.ask("disconnect 2"), QStringLiteral("disconnected 2"));
    QVERIFY(QTest::qWaitFor([&] { return !m_server->conversation_open(); }, kAnswerMs));
    WineProgram killed(m_env);
    QVERIFY(start_client(killed));
    QCOMPARE(killed.ask("connect 0"), QStringLiteral("connected 0"));
    QCOMPARE(killed.ask("hot 0 Azimuth"), QStringLiteral("linked 0 Azimuth hot"));
    QVERIFY(m_server->conversation_open());
    killed.process().kill();
    QVERIFY(killed.process().waitForFinished(5000));
    QVERIFY(QTest::qWaitFor([&] { return !m_server->conversation_open(); }, kAnswerMs));
    // A client killed beside one that stays: the one that stays keeps
    // getting every publication.
    QCOMPARE(client.ask("connect 3"), QStringLiteral("connected 3"));
    QCOMPARE(client.ask("hot 3 Azimuth"), QStringLiteral("linked 3 Azimuth hot"));
    WineProgram second(m_env);
    QVERIFY(start_client(second));
    QCOMPARE(second.ask("connect 0"), QStringLiteral("connected 0"));
    QCOMPARE(second.ask("hot 0 Azimuth"), QStringLiteral("linked 0 Azimuth hot"));
    second.process().kill();
    QVERIFY(second.process().waitForFinished(5000));
    QTest::qWait(2500);  // the bridge's tick has seen it gone
    QVERIFY(m_server->conversation_open());
    for (int i = 0; i < 10; ++i)
        m_server->publish_text(QString::number(i));
    const bool last_came = client.wait_for(QStringLiteral("advise 3 Azimuth 39 0D 0A 00")) >= 0;
    QVERIFY2(last_came, qPrintable(client.matching(QStringLiteral("advise 3 ")).join(u'\n') + QLatin1Char('\n')
                                   + QString::fromLocal8Bit(m_bridge->process().readAllStandardError())));
    QTest::qWait(200);
    QCOMPARE(client.matching(QStringLiteral("advise 3 ")).size(), 10);
}

// Quarbel's own window, offscreen, with a station in JN18EU: a DX locator
// typed reaches the Windows client, and the window does not close while the
// client holds its conversation.
void TestDde::the_window_through_the_bridge()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Harness h;
    h.link = m_server.get();
    const QByteArray settings = "[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                                "LATTITUDE=N0.000\r\nLONGITUDE=E0.000\r\nUNIT=KM\r\n";
    h.start(&settings);
    h.window->TimerSeconde->stop();  // the test runs the tick itself
    QVERIFY(start_bridge());
    WineProgram client(m_env);
    QVERIFY(start_client(client));
    QCOMPARE(client.ask("connect 0"), QStringLiteral("connected 0"));
    QVERIFY(h.window->conversation_open());
    QCOMPARE(client.ask("request 0 Azimuth"), QStringLiteral("data 0 Azimuth 00"));
    QCOMPARE(client.ask("hot 0 Azimuth"), QStringLiteral("linked 0 Azimuth hot"));

    h.type_into(h.find<TEdit>("EditDXLocator"), QStringLiteral("FN42AA"));
    QVERIFY(client.wait_for(QStringLiteral("advise 0 Azimuth 32 39 32 0D 0A 00")) >= 0);
    QCOMPARE(client.ask("request 0 Azimuth"), QStringLiteral("data 0 Azimuth 32 39 32 0D 0A 00"));

    QVERIFY(!h.window->close());
    QCOMPARE(h.platform.messages.size(), 1);
    QCOMPARE(h.platform.messages[0].text,
             QStringLiteral("A DDE conversation is in progress ! Please, close the client "
                            "conversation before quitting !"));
    QCOMPARE(client.ask("disconnect 0"), QStringLiteral("disconnected 0"));
    QVERIFY(QTest::qWaitFor([&] { return !h.window->conversation_open(); }, kAnswerMs));
    QVERIFY(h.window->close());
    QCOMPARE(h.platform.messages.size(), 1);
}

// A second bridge in the same prefix stops at once and says why; the first
// one goes on serving.
void TestDde::one_bridge_a_prefix()
{
    QVERIFY(start_bridge());
    QProcess second;
    second.setProcessEnvironment(m_env);
    second.start(QStringLiteral(WINE_LOADER), {QStringLiteral(DDE_BRIDGE)});
    QVERIFY(second.waitForFinished(kStartMs));
    QCOMPARE(second.exitCode(), 1);
    // (Wine may say things of its own before.)
    QCOMPARE(QString::fromLocal8Bit(second.readAllStandardError()).trimmed().split(u'\n').last(),
             QStringLiteral("quarbel-dde: another quarbel-dde already serves Quarbel in this Wine prefix"));
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    m_server->publish_text(QStringLiteral("5"));
    WineProgram client(m_env);
    QVERIFY(start_client(client));
    QCOMPARE(client.ask("connect 0"), QStringLiteral("connected 0"));
    QCOMPARE(client.ask("request 0 Azimuth"), QStringLiteral("data 0 Azimuth 35 0D 0A 00"));
}

QTEST_MAIN(TestDde)
#include "tst_dde.moc"
