// SPDX-License-Identifier: GPL-3.0-or-later
// Other programs' rotor commands: the N1MM rotor datagram and the PstRotator
// command datagram, read, answered and carried to the rotator.

#include "link/link_server.h"
#include "pivotrak/main_window.h"
#include "pivotrak/rotor_listener.h"
#include "pivotrak/settings_dialog.h"
#include "pivotrak/udp_link.h"
#include "scripted_rotator.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <memory>

using namespace quarbel;

Q_DECLARE_METATYPE(quarbel::RotorRequest)

namespace {

// The readers return no request at all for a refused datagram, so the tables need a number outside
// the real kinds to say so. The azimuth and the other columns of such a row are fillers that are
// not compared.
constexpr int refused = -1;  // the "kind" of a datagram that is refused

// Binding to port 0 lets the system choose a port, and the probe closes on return, so the listener
// under test can then bind it. A failed bind gives 0, which callers check before they go on.
quint16 free_udp_port()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::LocalHost, 0) ? probe.localPort() : 0;
}

quint16 free_tcp_port()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The values go in as raw text, neither checked nor escaped, so a row can pass "nan", "east" or
// "55,5" just as easily as a good number. The frequency band is the same in each datagram.
QByteArray n1mm_turn(const char *rotor, const char *goazi, const char *offset = "0.0", const char *bidirectional = "0")
{
    return QByteArray("<N1MMRotor><rotor>") + rotor + "</rotor><goazi>" + goazi + "</goazi><offset>" + offset
           + "</offset><bidirectional>" + bidirectional + "</bidirectional><freqband>14</freqband></N1MMRotor>";
}

// A logger on 127.0.0.1: sends from its own socket, which also takes the answers.
struct Logger {
    QUdpSocket socket;
    // Every datagram that reaches the socket, in order of arrival; the tests compare the whole
    // list, so an extra or repeated answer fails them too.
    QList<QByteArray> answers;

    bool open()
    {
        if (!socket.bind(QHostAddress::LocalHost, 0))
            return false;
        // The lambda holds this, so a Logger has to stay where it was when open() ran. The socket
        // is also the context object, which ends the connection with it.
        QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this] {
            // One readyRead can stand for several datagrams, and the signal does not come again
            // while some are left unread, so the queue is emptied each time.
            while (socket.hasPendingDatagrams())
                answers << socket.receiveDatagram().data();
        });
        return true;
    }
    quint16 port() const { return socket.localPort(); }
    void send(const QByteArray &datagram, quint16 to) { socket.writeDatagram(datagram, QHostAddress::LocalHost, to); }
};

// Pivotrak with its settings file in a folder of its own.
struct Program {
    // Declared before the window, so it is destroyed after it: the folder is still there while the
    // window closes.
    QTemporaryDir folder;
    std::unique_ptr<PivotrakWindow> window;

    void start(const PivotrakSettings &s)
    {
        QVERIFY(save_settings(folder.filePath("Pivotrak.ini"), s));
        // The window is given only the folder, so the settings have to be in the file before it is
        // built.
        window = std::make_unique<PivotrakWindow>(folder.path());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QString text(const char *label) const
    {
        // A label that is not found yields "(no LabelX)", so a comparison fails with the missing
        // name in its message instead of dereferencing null.
        auto *l = window->findChild<QLabel *>(QLatin1String(label));
        return l ? l->text() : QStringLiteral("(no %1)").arg(QLatin1String(label));
    }
    QString tip() const { return window->findChild<QLabel *>("LabelSource")->toolTip(); }
};

// Builds the expected tool tip. Each argument is either "off" or a count of refused datagrams; the
// two-argument arg() fills both places in one pass.
QString tip(const QString &n1mm, const QString &pst)
{
    return QString("Datagrams refused as malformed or larger than 1024 bytes: N1MM %1, PstRotator %2.").arg(n1mm, pst);
}

} // namespace

// The first tests call the two readers and the answer functions directly, the next ones cover the
// settings file and the dialog, and the rest run a whole window with real sockets on loopback. A
// slot ending in _data fills the table for the slot of the same name, which then runs once per
// row.
class TestRotorListeners : public QObject {
    Q_OBJECT
    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // Set before any server or window exists, so that whatever asks for the runtime directory
        // gets this temporary one and not that of the user's session.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        // Sends the standard writable locations to test folders, away from the user's own settings
        // and data.
        QStandardPaths::setTestModeEnabled(true);
    }

    void readN1mm_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("azimuth");
        QTest::addColumn<bool>("bidirectional");
        QTest::addColumn<QString>("rotor");
        using R = RotorRequest;
        QTest::newRow("turn") << n1mm_turn("Tower", "55.0") << int(R::Turn) << 55 << false << "Tower";
        QTest::newRow("as Pivotrak's own link sends it")
            << n1mm_datagram("Rotor", 123) << int(R::Turn) << 123 << false << "Rotor";
        QTest::newRow("laid out, with a declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<N1MMRotor>\r\n  <rotor>Tower</rotor>\r\n"
                          "  <goazi>55.0</goazi>\r\n  <offset>0.0</offset>\r\n  <bidirectional>0</bidirectional>\r\n"
                          "  <freqband>14</freqband>\r\n</N1MMRotor>\r\n")
            << int(R::Turn) << 55 << false << "Tower";
        // The antenna points 30° right of the rotator's reading.
        QTest::newRow("offset") << n1mm_turn("Tower", "10.0", "30.0") << int(R::Turn) << 340 << false << "Tower";
        // 360 stays 360 and does not become 0, although other results are wrapped into the circle.
        QTest::newRow("north at 360") << n1mm_turn("Tower", "360.0") << int(R::Turn) << 360 << false << "Tower";
        // The offset is subtracted: 350 - (-20) = 370, which wraps to 10.
        QTest::newRow("negative offset") << n1mm_turn("Tower", "350", "-20") << int(R::Turn) << 10 << false << "Tower";
        // The azimuth is rounded to whole degrees, 200.4 to 200, and the flag is handed on without
        // changing it.
        QTest::newRow("bidirectional") << n1mm_turn("Dipole", "200.4", "0", "1") << int(R::Turn) << 200 << true
                                       << "Dipole";
        // Only goazi is required for a turn. Without the other elements the offset counts as 0,
        // the flag as false and the rotor name as empty; 7.6 rounds up to 8.
        QTest::newRow("only goazi") << QByteArray("<N1MMRotor><goazi>7.6</goazi></N1MMRotor>") << int(R::Turn) << 8
                                    << false << "";
        // In a stop the rotor name sits inside the stop element and must still be found there. The
        // azimuth keeps its 0.
        QTest::newRow("stop")
            << QByteArray("<N1MMRotor><stop><rotor>YaesuCom9</rotor><freqband>21.0</freqband></stop></N1MMRotor>")
            << int(R::Stop) << 0 << false << "YaesuCom9";
        QTest::newRow("not XML") << QByteArray("goazi 55") << refused << 0 << false << "";
        QTest::newRow("empty") << QByteArray() << refused << 0 << false << "";
        // A datagram in the other program's format is refused, not recognised: each reader takes
        // its own root element only.
        QTest::newRow("another format") << pst_datagram(55) << refused << 0 << false << "";
        QTest::newRow("no goazi") << QByteArray("<N1MMRotor><rotor>Tower</rotor></N1MMRotor>") << refused << 0
                                  << false << "";
        QTest::newRow("goazi no number") << n1mm_turn("Tower", "east") << refused << 0 << false << "";
        // Qt's number conversion accepts "nan", so a successful conversion is not enough. NaN also
        // compares false with both ends of a range, which a check written as "below 0 or above
        // 360" would let through.
        QTest::newRow("goazi nan") << n1mm_turn("Tower", "nan") << refused << 0 << false << "";
        // Together with the row for 360 this fixes the upper end of the range: 360 is the last
        // value taken.
        QTest::newRow("goazi beyond 360") << n1mm_turn("Tower", "361") << refused << 0 << false << "";
        QTest::newRow("goazi with a comma") << n1mm_turn("Tower", "55,5") << refused << 0 << false << "";
        QTest::newRow("offset no number") << n1mm_turn("Tower", "55", "x") << refused << 0 << false << "";
        QTest::newRow("bidirectional 2") << n1mm_turn("Tower", "55", "0", "2") << refused << 0 << false << "";
        // Neither the first nor the last of two azimuths wins; a datagram that contradicts itself
        // turns nothing.
        QTest::newRow("two goazi")
            << QByteArray("<N1MMRotor><goazi>55</goazi><goazi>90</goazi></N1MMRotor>") << refused << 0 << false << "";
        // Here N1MM differs from PstRotator: a stop together with a turn is refused, whereas the
        // PstRotator reader takes the stop.
        QTest::newRow("stop and turn")
            << QByteArray("<N1MMRotor><goazi>55</goazi><stop><rotor>T</rotor></stop></N1MMRotor>") << refused << 0
            << false << "";
        // The first 40 bytes end right after the 55 in goazi, so the azimuth is complete but no
        // element after it is closed. A reader that acted before reaching the end of the document
        // would turn on this.
        QTest::newRow("cut short") << n1mm_turn("Tower", "55").left(40) << refused << 0 << false << "";
        QTest::newRow("two roots") << n1mm_turn("Tower", "55") + n1mm_turn("Tower", "90") << refused << 0 << false
                                   << "";
        // Expanded, the entity would give a valid 55. The datagram is refused for declaring it.
        QTest::newRow("entity declared")
            << QByteArray("<!DOCTYPE N1MMRotor [<!ENTITY a \"55\">]><N1MMRotor><goazi>&a;</goazi></N1MMRotor>")
            << refused << 0 << false << "";
        QByteArray padded = n1mm_turn("Tower", "55");
        // Position 11 is just behind the opening root tag, where spaces do not change the meaning.
        // The datagram has 135 bytes, so 1024 + 1 - 135 = 890 spaces bring it to 1025, one over
        // the limit.
        padded.insert(11, QByteArray(maximum_rotor_datagram + 1 - padded.size(), ' '));
        QTest::newRow("1025 bytes") << padded << refused << 0 << false << "";
        // One space less gives exactly 1024 bytes, which is still accepted. The row above keeps
        // its own 1025 bytes, since the table holds a copy.
        padded.remove(11, 1);
        QTest::newRow("1024 bytes") << padded << int(R::Turn) << 55 << false << "Tower";
    }
    void readN1mm()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(int, kind);
        QFETCH(int, azimuth);
        QFETCH(bool, bidirectional);
        QFETCH(QString, rotor);
        const std::optional<RotorRequest> read = read_n1mm_request(datagram);
        if (kind == refused) {
            // Returns here because there is no request to look into; the comparisons below
            // dereference it.
            QCOMPARE(read, std::nullopt);
            return;
        }
        QVERIFY(read);
        QCOMPARE(int(read->kind), kind);
        QCOMPARE(read->azimuth, azimuth);
        QCOMPARE(read->bidirectional, bidirectional);
        QCOMPARE(read->rotor, rotor);
    }

    void readPst_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("azimuth");
        using R = RotorRequest;
        QTest::newRow("turn") << QByteArray("<PST><AZIMUTH>85</AZIMUTH></PST>") << int(R::Turn) << 85;
        QTest::newRow("as Pivotrak's own link sends it") << pst_datagram(307) << int(R::Turn) << 307;
        // Rounded to the nearest degree, as for N1MM: 85.6 gives 86.
        QTest::newRow("decimal") << QByteArray("<PST><AZIMUTH>85.6</AZIMUTH></PST>") << int(R::Turn) << 86;
        QTest::newRow("with tracking and elevation")
            << QByteArray("<PST><TRACK>0</TRACK><AZIMUTH>85.0</AZIMUTH><ELEVATION>10.0</ELEVATION></PST>")
            << int(R::Turn) << 85;
        QTest::newRow("line end after") << QByteArray("<PST><AZIMUTH>85</AZIMUTH></PST>\r\n") << int(R::Turn) << 85;
        QTest::newRow("stop") << QByteArray("<PST><STOP>1</STOP></PST>") << int(R::Stop) << 0;
        QTest::newRow("park") << QByteArray("<PST><PARK>1</PARK></PST>") << int(R::Park) << 0;
        // Stopping is the cautious reading of a mixed datagram, so the azimuth is dropped and
        // reported as 0.
        QTest::newRow("stop wins") << QByteArray("<PST><AZIMUTH>85</AZIMUTH><STOP>1</STOP></PST>") << int(R::Stop)
                                   << 0;
        QTest::newRow("position") << QByteArray("<PST>AZ?</PST>") << int(R::Position) << 0;
        // Well-formed commands that Pivotrak does not act on give Nothing, which is a request and
        // not a refusal. Keep the two apart: refusals are counted and shown to the user.
        QTest::newRow("elevation asked") << QByteArray("<PST>EL?</PST>") << int(R::Nothing) << 0;
        QTest::newRow("another command") << QByteArray("<PST><QRA>JN18EU</QRA></PST>") << int(R::Nothing) << 0;
        QTest::newRow("negative") << QByteArray("<PST><AZIMUTH>-5</AZIMUTH></PST>") << refused << 0;
        // An empty element is not read as 0, which would turn the antenna to north.
        QTest::newRow("no number") << QByteArray("<PST><AZIMUTH></AZIMUTH></PST>") << refused << 0;
        QTest::newRow("inf") << QByteArray("<PST><AZIMUTH>inf</AZIMUTH></PST>") << refused << 0;
        QTest::newRow("two azimuths") << QByteArray("<PST><AZIMUTH>5</AZIMUTH><AZIMUTH>9</AZIMUTH></PST>") << refused
                                      << 0;
        QTest::newRow("lower case root") << QByteArray("<pst>AZ?</pst>") << refused << 0;
        QTest::newRow("not XML") << QByteArray("AZ?") << refused << 0;
        QTest::newRow("unclosed") << QByteArray("<PST><AZIMUTH>85</AZIMUTH>") << refused << 0;
        // The digits are there but buried in further elements; an azimuth must be plain text
        // directly inside its element.
        QTest::newRow("too deep") << QByteArray("<PST><AZIMUTH><A><B>85</B></A></AZIMUTH></PST>") << refused << 0;
        // The literal is split because "\05" would be read as one octal escape. The length of 33
        // is given because the constructor would otherwise end the text at the NUL, leaving an
        // unclosed datagram that is refused for a different reason.
        QTest::newRow("NUL inside") << QByteArray("<PST><AZIMUTH>8\0" "5</AZIMUTH></PST>", 33) << refused << 0;
    }
    void readPst()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(int, kind);
        QFETCH(int, azimuth);
        const std::optional<RotorRequest> read = read_pst_request(datagram);
        if (kind == refused) {
            QCOMPARE(read, std::nullopt);
            return;
        }
        QVERIFY(read);
        QCOMPARE(int(read->kind), kind);
        QCOMPARE(read->azimuth, azimuth);
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        // The status carries tenths of a degree without a decimal point: 24.0 becomes 240.
        QTest::newRow("status") << n1mm_status("Tower", 24.0) << QByteArray("Tower @ 240");
        QTest::newRow("status, tenths") << n1mm_status("Tower", 245.06) << QByteArray("Tower @ 2451");
        // 359.96 is 3599.6 tenths, which rounds to 3600 and must come out as 0. Wrapping only
        // before the rounding would send 3600.
        QTest::newRow("status, nearly north") << n1mm_status("Tower", 359.96) << QByteArray("Tower @ 0");
        // Headings outside the circle are brought into it first: -90 is 270, sent as 2700, and 370
        // below is 10, sent as 100.
        QTest::newRow("status, below 0") << n1mm_status("Tower", -90) << QByteArray("Tower @ 2700");
        QTest::newRow("status, past 360") << n1mm_status("Tower", 370) << QByteArray("Tower @ 100");
        // The position reply has whole degrees and ends in a carriage return. It wraps after
        // rounding as well, so 359.6 gives 0 and not 360.
        QTest::newRow("position") << pst_position_reply(85.4) << QByteArray("AZ:85\r");
        QTest::newRow("position, nearly north") << pst_position_reply(359.6) << QByteArray("AZ:0\r");
        QTest::newRow("position, below 0") << pst_position_reply(-90) << QByteArray("AZ:270\r");
    }
    void answers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QCOMPARE(bytes, expected);
    }

    // The listeners' keys: off and on loopback by default, read back as
    // written, and a file without them (as older versions wrote it) gives the
    // defaults.
    void listenSettings()
    {
        const PivotrakSettings defaults;
        // The four values are: on or off, the address listened on, the port listened on, and the
        // port the answers are sent to.
        QCOMPARE(defaults.n1mm_listen, (ListenSettings{false, "127.0.0.1", 12040, 13010}));
        QCOMPARE(defaults.pst_listen, (ListenSettings{false, "127.0.0.1", 12000, 12001}));
        QCOMPARE(read_settings_lines({"SERVER=Quarbel", "LINK=PST"}).n1mm_listen, defaults.n1mm_listen);

        PivotrakSettings s;
        s.n1mm_listen = {true, "0.0.0.0", 12050, 13011};
        s.pst_listen = {true, "192.168.1.5", 12002, 12003};
        const QStringList lines = settings_lines(s);
        // Skips the 13 lines of the other settings. A setting added before the listeners' keys
        // shifts this, and the order of the eight lines is part of the check.
        QCOMPARE(lines.mid(13), (QStringList{"N1MM_LISTEN=1", "N1MM_LISTEN_ADDRESS=0.0.0.0", "N1MM_LISTEN_PORT=12050",
                                             "N1MM_STATUS_PORT=13011", "PST_LISTEN=1",
                                             "PST_LISTEN_ADDRESS=192.168.1.5", "PST_LISTEN_PORT=12002",
                                             "PST_REPLY_PORT=12003"}));
        QCOMPARE(read_settings_lines(lines), s);
        // Values that do not read leave the default.
        const PivotrakSettings bad = read_settings_lines({"N1MM_LISTEN=yes", "PST_LISTEN_PORT=0",
                                                          "N1MM_STATUS_PORT=65536", "PST_LISTEN=1"});
        // Each key fails by itself: "yes" does not switch the listener on and 65536 exceeds a port
        // number, yet below PST_LISTEN=1 still takes effect beside the port 0 that was dropped.
        QCOMPARE(bad.n1mm_listen, defaults.n1mm_listen);
        QCOMPARE(bad.pst_listen, (ListenSettings{true, "127.0.0.1", 12000, 12001}));
    }

    void dialog_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("message");  // empty: accepted
        const QString own = "The link sends to the port Pivotrak listens on: it would take its own datagrams for "
                            "commands. Give one of them another port.";
        QTest::newRow("accepted") << int(PivotrakSettings::Pst) << "0.0.0.0" << 12005 << "";
        // Host names are not looked up, so even localhost is turned down.
        QTest::newRow("no IP address")
            << int(PivotrakSettings::Pst) << "localhost" << 12005
            << "Give the address to listen on as an IP address, such as 127.0.0.1 (0.0.0.0 for every network).";
        QTest::newRow("own datagrams, loopback") << int(PivotrakSettings::Pst) << "127.0.0.1" << 12000 << own;
        QTest::newRow("own datagrams, every network") << int(PivotrakSettings::Pst) << "0.0.0.0" << 12000 << own;
        // The N1MM link sends to port 12040, so a PstRotator listener on 12000 gets none of its
        // datagrams. Only the link in use counts.
        QTest::newRow("same port, other link") << int(PivotrakSettings::N1mm) << "127.0.0.1" << 12000 << "";
    }
    // The listener's controls in the settings dialog, through the widgets.
    void dialog()
    {
        QFETCH(int, link);
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(QString, message);
        PivotrakSettings s;
        s.link = PivotrakSettings::Link(link);  // PstRotator UDP to 127.0.0.1:12000, N1MM to 127.0.0.1:12040
        SettingsDialog dialog(s);
        dialog.show();
        auto *on = dialog.findChild<QCheckBox *>("CheckListenPst");
        auto *edit = dialog.findChild<QLineEdit *>("EditListenPstAddress");
        auto *spin = dialog.findChild<QSpinBox *>("SpinListenPstPort");
        QVERIFY(on && edit && spin && dialog.findChild<QSpinBox *>("SpinListenPstReplyPort"));
        QVERIFY(!on->isChecked());
        // The address can be edited only while the listener is switched on, so the click has to
        // come before the typing.
        QVERIFY(!edit->isEnabled());
        // Clicks near the left edge, where the box itself is drawn; the middle of a wide check box
        // may lie outside the part that reacts.
        QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(4, on->height() / 2));
        QVERIFY(on->isChecked() && edit->isEnabled());
        edit->selectAll();
        QTest::keyClicks(edit, address);
        spin->setValue(port);
        // With a message to show, accept() leaves the dialog open and its result at Rejected,
        // which is also the value before anything was decided.
        dialog.accept();
        QCOMPARE(dialog.findChild<QLabel *>("LabelMessage")->text(), message);
        QCOMPARE(dialog.result(), message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (message.isEmpty()) {
            QCOMPARE(dialog.settings().pst_listen, (ListenSettings{true, address, port, 12001}));
            QCOMPARE(dialog.settings().n1mm_listen, s.n1mm_listen);
        }
    }

    // Off by default: nothing listens, and the tool tip says so.
    void offByDefault()
    {
        Program p;
        PivotrakSettings s;
        // Model 1 is Hamlib's dummy rotator, so the window can start with no device attached.
        s.hamlib = {1, QString(), 9600};
        p.start(s);
        // A format that is switched off has no listener object at all. One that is on but could
        // not bind does have one, with listening() false, as the next test shows.
        QCOMPARE(p.window->listener(RotorListener::N1mm), nullptr);
        QCOMPARE(p.window->listener(RotorListener::Pst), nullptr);
        QCOMPARE(p.text("LabelSource"), QString("none yet"));
        QCOMPARE(p.tip(), tip("off", "off"));
    }

    // A port taken by another program is said under the buttons.
    void portTaken()
    {
        // Keeps its port bound until the test ends, so the window's own bind has to fail.
        QUdpSocket other;
        QVERIFY(other.bind(QHostAddress::LocalHost, 0));
        Program p;
        PivotrakSettings s;
        s.hamlib = {1, QString(), 9600};
        s.pst_listen = {true, "127.0.0.1", other.localPort(), 12001};
        s.n1mm_listen = {true, "localhost", 12040, 13010};
        p.start(s);
        QVERIFY(!p.window->listener(RotorListener::Pst)->listening());
        // Both failures are shown, one to a line with N1MM first; the second does not replace the
        // first.
        QCOMPARE(p.text("LabelMessage"),
                 QString("Cannot listen for N1MM rotor datagrams: \"localhost\" is no IP address.\n"
                         "Cannot listen for PstRotator datagrams on 127.0.0.1 port %1: "
                         "The bound address is already in use.")
                     .arg(other.localPort()));
    }

    // Each format from a logger on this computer, against a rotator server:
    // the turn, the answers, stop and park, and datagrams refused and counted.
    // A command holds against a new link until the azimuth server publishes
    // again.
    void fromALogger_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("turn");        // to 85°
        QTest::addColumn<QByteArray>("stop");
        QTest::addColumn<QByteArray>("park");        // empty: the format has none
        QTest::addColumn<QByteArray>("ask");         // a datagram that asks for the heading
        QTest::addColumn<QList<QByteArray>>("answers");  // at the turn, at the new heading
        QTest::addColumn<QString>("who");
        // The N1MM logger is never asked: it gets the heading once when the turn arrives, 24.0,
        // and once at the end, 85.0. The PstRotator client below hears only the reply to its
        // question, hence a single answer.
        QTest::newRow("N1MM") << int(RotorListener::N1mm) << n1mm_turn("Tower", "85.0")
                              << QByteArray("<N1MMRotor><stop><rotor>Tower</rotor><freqband>14</freqband></stop>"
                                            "</N1MMRotor>")
                              << QByteArray() << QByteArray()
                              << QList<QByteArray>{"Tower @ 240", "Tower @ 850"} << "N1MM logger at 127.0.0.1";
        QTest::newRow("PstRotator") << int(RotorListener::Pst) << QByteArray("<PST><AZIMUTH>85</AZIMUTH></PST>")
                                    << QByteArray("<PST><STOP>1</STOP></PST>")
                                    << QByteArray("<PST><PARK>1</PARK></PST>") << QByteArray("<PST>AZ?</PST>")
                                    << QList<QByteArray>{"AZ:85\r"} << "PstRotator client at 127.0.0.1";
    }
    void fromALogger()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, turn);
        QFETCH(QByteArray, stop);
        QFETCH(QByteArray, park);
        QFETCH(QByteArray, ask);
        QFETCH(QList<QByteArray>, answers);
        QFETCH(QString, who);
        const bool n1mm = format == RotorListener::N1mm;
        ScriptedRotator rotator;
        QVERIFY(rotator.listen());
        LinkServer quarbel({"Quarbel", "Data", {"Azimuth"}});
        QVERIFY(quarbel.start().listening());
        // Published before the window starts, so the rotator first turns to 24 and the later move
        // to 85 can be told from it.
        quarbel.publish(24.0L);
        Logger logger;
        QVERIFY(logger.open());
        const quint16 port = free_udp_port();
        QVERIFY(port);
        Program p;
        PivotrakSettings s;
        s.server = "Quarbel";
        s.hamlib = {hamlib_network_model, rotator.address(), 9600};
        (n1mm ? s.n1mm_listen : s.pst_listen) = {true, "127.0.0.1", port, logger.port()};
        p.start(s);
        RotorListener *listener = p.window->listener(RotorListener::Format(format));
        QVERIFY(listener && listener->listening());
        QCOMPARE(listener->port(), port);
        QCOMPARE(p.text("LabelMessage"), QString());
        // Wait for 24.0° before sending anything; the first N1MM answer reports the heading at the
        // time of the turn and would otherwise vary.
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("24.0°"), 10000);
        QCOMPARE(p.text("LabelSource"), QString("Quarbel"));
        QCOMPARE(rotator.log.count("P 24.00 0.00"), 1);

        logger.send(turn, port);
        QTRY_COMPARE(rotator.log.count("P 85.00 0.00"), 1);
        QCOMPARE(p.text("LabelTarget"), QString("85°"));
        QCOMPARE(p.text("LabelSource"), who);
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("85.0°"), 10000);
        if (!ask.isEmpty())
            logger.send(ask, port);
        // Compares the complete list, so headings sent in between or sent twice would fail.
        QTRY_COMPARE(logger.answers, answers);

        // A new link turns to the logger's azimuth, not to the server's.
        p.window->apply_settings(p.window->settings());
        QTRY_COMPARE(rotator.connections(), 2);
        QTRY_COMPARE(rotator.log.count("P 85.00 0.00"), 2);
        QCOMPARE(rotator.log.count("P 24.00 0.00"), 1);
        // Looked up again because applying the settings may replace the listeners; the earlier
        // pointer must not be relied on after that.
        listener = p.window->listener(RotorListener::Format(format));

        logger.send(stop, port);
        QTRY_COMPARE(rotator.log.count("S"), 1);
        QCOMPARE(p.text("LabelSource"), who + " (stop)");
        if (!park.isEmpty()) {
            logger.send(park, port);
            QTRY_COMPARE(rotator.log.count("K"), 1);
            QCOMPARE(p.text("LabelSource"), who + " (park)");
        }

        // Malformed and oversized: refused, counted, and nothing turns; more
        // than are read at once all come through.
        const qsizetype commands = rotator.log.size();
        // Three bytes short, the closing root tag is broken in both formats. These 70 and the
        // oversized one make the 71 expected below.
        for (int i = 0; i < 70; ++i)
            logger.send(turn.left(turn.size() - 3), port);
        logger.send(QByteArray(4000, ' ') + turn, port);
        QTRY_COMPARE(listener->refused(), 71);
        QCOMPARE(p.tip(), n1mm ? tip("71", "off") : tip("off", "71"));
        // Other commands, such as position queries, may go on meanwhile; only a turn, which starts
        // with "P ", is wrong here.
        for (const QByteArray &line : rotator.log.mid(commands))
            QVERIFY2(!line.startsWith("P "), line.constData());

        // The server's next publication takes over again.
        quarbel.publish(30.0L);
        QTRY_COMPARE(rotator.log.count("P 30.00 0.00"), 1);
        QCOMPARE(p.text("LabelSource"), QString("Quarbel"));
        QCOMPARE(p.text("LabelTarget"), QString("30°"));
    }

    // A logger's turn goes out on a UDP link as well; a stop that link cannot
    // make is said, not pretended.
    void throughAUdpLink()
    {
        // A Logger serves as the receiving end here, so its answers are the datagrams the link
        // sent out.
        Logger program;  // the rotator program the link sends to
        QVERIFY(program.open());
        Logger logger;
        QVERIFY(logger.open());
        const quint16 port = free_udp_port();
        QVERIFY(port);
        Program p;
        PivotrakSettings s;
        s.link = PivotrakSettings::Pst;
        s.pst_port = program.port();
        s.n1mm_listen = {true, "127.0.0.1", port, logger.port()};
        p.start(s);
        QCOMPARE(p.text("LabelLinkState"), QString("sending"));
        logger.send(n1mm_turn("Tower", "85.0"), port);
        // The request came in as N1MM and leaves in the format of the link, since it is turned
        // into an azimuth in between.
        QTRY_COMPARE(program.answers, QList<QByteArray>{"<PST><AZIMUTH>85</AZIMUTH></PST>"});
        QCOMPARE(p.text("LabelSource"), QString("N1MM logger at 127.0.0.1"));
        logger.send("<N1MMRotor><stop><rotor>Tower</rotor></stop></N1MMRotor>", port);
        QTRY_COMPARE(p.text("LabelSource"), QString("N1MM logger at 127.0.0.1 (stop refused: the link cannot stop)"));
        // Still just the turn: nothing was sent in place of the stop.
        QCOMPARE(program.answers.size(), 1);
        // No heading is read on this link, so the logger hears none.
        QCOMPARE(logger.answers, QList<QByteArray>{});
    }

    // A datagram through Hamlib's own rotctld (its dummy rotator): one turn,
    // to the azimuth asked.
    void turnsRotctld()
    {
        const quint16 tcp = free_tcp_port();
        QVERIFY(tcp);
        QProcess rotctld;
        // Model 1 is the dummy. The high verbosity makes rotctld write each call to its error
        // output, from which the turns are counted at the end.
        rotctld.start("rotctld", {"-m", "1", "-vvvv", "-T", "127.0.0.1", "-t", QString::number(tcp)});
        QVERIFY2(rotctld.waitForStarted(5000), "rotctld (Debian libhamlib-utils) is needed");
        // Runs on every way out, including the early return of a failed check, so no rotctld is
        // left behind.
        auto cleanup = qScopeGuard([&] {
            rotctld.kill();
            rotctld.waitForFinished(5000);
        });
        // A started process need not be listening yet, so connections are tried, up to 200 ms
        // each, until one succeeds or 5 s have passed.
        QVERIFY(QTest::qWaitFor([&] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, tcp);
            return s.waitForConnected(200);
        }, 5000));
        Logger logger;
        QVERIFY(logger.open());
        const quint16 port = free_udp_port();
        QVERIFY(port);
        Program p;
        PivotrakSettings s;
        s.hamlib = {hamlib_network_model, QString("127.0.0.1:%1").arg(tcp), 9600};
        s.n1mm_listen = {true, "127.0.0.1", port, logger.port()};
        p.start(s);
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("0.0°"), 10000);
        logger.send(n1mm_turn("Tower", "85.0"), port);
        // A longer wait than for the first reading, because the dummy has to travel from 0 to 85
        // degrees.
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("85.0°"), 30000);
        // Only the first and last answers are fixed, as headings on the way may be reported too.
        // value() gives an empty array for a missing index, so an empty list fails the comparison
        // instead of stopping the program.
        QTRY_COMPARE(logger.answers.value(logger.answers.size() - 1), QByteArray("Tower @ 850"));
        QCOMPARE(logger.answers.value(0), QByteArray("Tower @ 0"));
        QStringList turns;
        for (const QByteArray &line : rotctld.readAllStandardError().split('\n'))
            if (line.startsWith("rot_set_position called"))
                turns << QString::fromLatin1(line.trimmed());
        // The whole list is compared, so a repeated command fails even if it goes to the same
        // azimuth.
        QCOMPARE(turns, QStringList{"rot_set_position called az=85.00 el=0.00"});
    }
};

// Provides main() with an application object, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestRotorListeners)
#include "tst_rotor_listeners.moc"
