// SPDX-License-Identifier: GPL-3.0-or-later
#include "beam/beam_panel.h"
#include "core/language.h"
#include "link/follower.h"
#include "shell/follow_control.h"
#include "station/call_field.h"
#include "support/follow_fixtures.h"
#include "support/harness.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QUdpSocket>

using namespace quarbel;
using namespace quarbel::follow_fixtures;

namespace {

// A UDP port free a moment ago on loopback.
quint16 free_port()
{
    // Binding to port 0 lets the system pick a free port. The socket closes on return, which
    // releases the port for the window under test; a failed bind gives 0.
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0))
        return 0;
    return probe.localPort();
}

// A snapshot of the DX station's fields as they read on screen. The defaulted equality compares
// all eight members, so one QCOMPARE checks the whole panel against expected texts or against
// another window.
struct DxView {
    QString locator, latitude, longitude, call, azimuth, distance;
    bool north, west;
    friend bool operator==(const DxView &, const DxView &) = default;
};

// QCOMPARE finds this by argument-dependent lookup and prints both views on a mismatch, for
// example "FN31MM | N41.500 | W73.000 | call  | ...". QTest frees the returned string.
char *toString(const DxView &v)
{
    return QTest::toString(QStringLiteral("%1 | %2%3 | %4%5 | call %6 | %7 | %8")
                               .arg(v.locator, v.north ? "N" : "S", v.latitude, v.west ? "W" : "E", v.longitude,
                                    v.call, v.azimuth, v.distance));
}

// Adds to the harness a socket that plays the followed program and a spy on the azimuths the beam
// panel publishes. The spy is null until open() has run, so open() comes first in a test.
struct Window : Harness {
    QUdpSocket sender;
    std::unique_ptr<QSignalSpy> published;

    // The spy is attached to the beam panel, which exists once start() has made the window. It
    // therefore counts from here on and misses what was published during start().
    void open(const QByteArray &configuration)
    {
        start(&configuration);
        published = std::make_unique<QSignalSpy>(window->beam_panel(), &BeamPanel::azimuth_published);
    }
    FollowControl *control() const { return window->follow_control(); }
    QString text(const char *name) const { return find<QLineEdit>(name)->text(); }
    QLabel *line() const { return find<QLabel>("LabelFollow"); }
    QAction *action(const char *name) const { return find<QAction>(name); }
    // The initialiser follows the order of DxView's members: six texts, then north, then west.
    // Changing the order in one place needs the same change in the other.
    DxView dx() const
    {
        return DxView{text("EditDXLocator"), text("EditDXLattitude"), text("EditDXLongitude"), text("EditCall"),
                      text("EditAzimut"), text("EditDistance"), find<QCheckBox>("CheckBoxLattitudeNordDX")->isChecked(),
                      find<QCheckBox>("CheckBoxLongitudeOuestDX")->isChecked()};
    }
    // Sends the datagrams to what the window follows, then waits until it
    // has read them (a datagram it refuses goes last).
    void send(const QList<QByteArray> &datagrams)
    {
        // Asked for again at each call, since there is no follower while following is off. A
        // failed check here marks the test as failed but returns from send() alone, so the calling
        // test runs on.
        Follower *f = control()->follower();
        QVERIFY(f && f->listening());
        // The count must rise by exactly one, for the marker. The datagrams passed in must
        // therefore be ones the follower accepts, or the wait below fails.
        const int refused = f->refused();
        for (const QByteArray &d : datagrams)
            QCOMPARE(sender.writeDatagram(d, QHostAddress::LocalHost, f->port()), d.size());
        // Sent last from the same socket, so once it has been counted as refused, the datagrams
        // ahead of it have been read too. Six is the length of "marker".
        QCOMPARE(sender.writeDatagram(QByteArray("marker"), QHostAddress::LocalHost, f->port()), qint64(6));
        // Runs the event loop while it waits, which is what lets the follower read its socket.
        QTRY_COMPARE(f->refused(), refused + 1);
    }
    // Gives an empty array when the file cannot be opened, so a test that looks for a line in it
    // fails there rather than here.
    QByteArray settings_file() const
    {
        QFile f(path(QStringLiteral("Quarbel.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The beam panel's fields as they read, their titles before the numbers.
QString azimuth(const char *value) { return english_texts().azimuth_title + QLatin1String(value); }
// Both helpers take the English titles, so they describe the fields while the interface is in
// English. A test that has switched to French must switch back before using them.
QString range(const char *value) { return english_texts().range_title + QLatin1String(value); }

// The age in seconds depends on how fast the test runs, so it is cut out. "WSJT-X: W1AW FN31, 3 s
// ago" gives "WSJT-X: W1AW FN31" as the first capture, and a tail such as ", silent" goes to the
// second. Without a match the capture is empty and the comparison fails.
const QRegularExpression kSecondsAgo(QStringLiteral("^(.*), \\d+ s ago(.*)$"));

} // namespace

// The Follow menu in the real window: a station from WSJT-X or a contest
// logger sets the DX station as typing does, repeats change nothing, the
// user's typing stands until another station comes, the line says what is
// followed, and the choice is kept in Quarbel.ini.
class TestFollowWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so the results do not depend on the locale of the
    // machine.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void menu_and_line();
    void wsjtx_sets_the_dx_station();
    void logger_through_the_dialog();
    void dialog_refuses_bad_addresses_data();
    void dialog_refuses_bad_addresses();
    void port_in_use();
    void new_settings_keep_the_last_station();
};

// The settings hold no FOLLOW line, so this starts from the default: Off is checked, the line is
// hidden and no follower exists.
void TestFollowWindow::menu_and_line()
{
    Window w;
    w.open("QRA_LOCATOR=JN18EU\r\n");
    QMenu *menu = w.find<QMenu>("MenuFollow");
    QCOMPARE(menu->title(), QStringLiteral("F&ollow"));
    QVERIFY(w.window->menuBar()->actions().contains(menu->menuAction()));
    QCOMPARE(w.action("MenuFollowOff")->text(), QStringLiteral("Off"));
    QCOMPARE(w.action("MenuFollowWsjtx")->text(), QStringLiteral("WSJT-X (JTDX, MSHV)"));
    QCOMPARE(w.action("MenuFollowLogger")->text(), QStringLiteral("Contest logger (N1MM, DXLog, not1mm)"));
    QVERIFY(w.action("MenuFollowOff")->isChecked());
    QVERIFY(!w.line()->isVisible());
    QVERIFY(!w.control()->follower());
    // Taken while the line is hidden. The window must be taller than this with the line shown and
    // come back to exactly this height when following is turned off.
    const int height = w.window->centralWidget()->height();

    // The same menu and actions are retitled in place, so the pointer taken above stays good
    // across the switch.
    w.window->MenuFrancais->trigger();
    QCOMPARE(menu->title(), QStringLiteral("S&uivre"));
    QCOMPARE(w.action("MenuFollowOff")->text(), QString::fromUtf8("Arrêt"));
    QCOMPARE(w.action("MenuFollowSettings")->text(), QString::fromUtf8("Réglages…"));
    // Back to English, as the line's text is compared in English below.
    w.window->MenuEnglish->trigger();

    // Turned on: the line shows where it listens, the window grows to hold it.
    w.window->state().follow.wsjtx_port = free_port();
    // The port has to be in the state before this, because triggering the action is what creates
    // the follower and has it listen.
    w.action("MenuFollowWsjtx")->trigger();
    QVERIFY(w.action("MenuFollowWsjtx")->isChecked());
    QVERIFY(!w.action("MenuFollowOff")->isChecked());
    QVERIFY(w.line()->isVisible());
    QCOMPARE(w.line()->text(),
             QStringLiteral("WSJT-X: listening on 127.0.0.1:%1").arg(w.window->state().follow.wsjtx_port));
    QVERIFY(w.window->centralWidget()->height() > height);
    w.action("MenuFollowOff")->trigger();
    QVERIFY(!w.line()->isVisible());
    QVERIFY(!w.control()->follower());
    QCOMPARE(w.window->centralWidget()->height(), height);
}

void TestFollowWindow::wsjtx_sets_the_dx_station()
{
    // Chosen before the window opens because it goes into the settings text. Following then starts
    // from the settings, without a menu command.
    const quint16 port = free_port();
    Window w;
    w.open("QRA_LOCATOR=JN18EU\r\nFOLLOW=WSJTX\r\nFOLLOW_WSJTX_PORT=" + QByteArray::number(port) + "\r\n");
    QVERIFY(w.action("MenuFollowWsjtx")->isChecked());
    QVERIFY(w.control()->follower());
    QCOMPARE(w.control()->follower()->port(), port);
    // Opening the window may already have published an azimuth for the station; the counts below
    // start from zero.
    w.published->clear();

    // W1AW FN31: the centre of the square (41.5 N, 73 W), its six-character
    // locator, the beam qrb gives for JN18EU FN31, published.
    w.send({kHeartbeat, kStatus});
    // FN gives 80 W and 40 N; 31 adds 6 and 1 degrees, which makes the corner 74 W, 41 N. Half a
    // square of 2 by 1 degrees more is 73 W, 41.5 N, where the subsquare MM begins. The call field
    // stays empty, although the line below names W1AW.
    QCOMPARE(w.dx(), (DxView{"FN31MM", "41.500", "73.000", "", azimuth("292.1"), range("5715.4"), true, true}));
    QCOMPARE(w.published->size(), 1);
    // The panel shows 292.1, while the published azimuth is a text in whole degrees.
    QCOMPARE(w.published->at(0).at(0).toString(), QStringLiteral("292"));
    QVERIFY2(kSecondsAgo.match(w.line()->text()).captured(1) == QStringLiteral("WSJT-X: W1AW FN31"),
             qPrintable(w.line()->text()));

    // Repeated: nothing changes, nothing is published.
    w.send({kStatus, kStatus, kHeartbeat});
    QCOMPARE(w.published->size(), 1);
    QCOMPARE(w.dx().locator, QStringLiteral("FN31MM"));

    // The user types another station: it stands while the same one repeats.
    w.type_into(w.find<QLineEdit>("EditDXLocator"), QStringLiteral("PM95"));
    // Four typed characters stay as they are, whereas the followed FN31 was completed to FN31MM.
    QCOMPARE(w.text("EditDXLocator"), QStringLiteral("PM95"));
    w.type_into(w.find<QLineEdit>("EditDXLocator"), QStringLiteral("PM95TQ"));
    const DxView typed = w.dx();
    // Counted after the typing, which may itself publish, so that the comparison below concerns
    // the repeated datagrams alone.
    const qsizetype published = w.published->size();
    w.send({kStatus, kStatus});
    QCOMPARE(w.dx(), typed);
    QCOMPARE(w.published->size(), published);

    // A call without a grid: what typing it into the call field gives.
    w.send({status3("VK6ABC", "")});
    const DxView followed = w.dx();
    QCOMPARE(followed.call, QStringLiteral("VK6ABC"));
    QCOMPARE(followed.locator, QStringLiteral("OF78WB"));
    QCOMPARE(followed.azimuth, azimuth("96.9"));
    // The name at the head of the line goes with the datagram: status3 gives JTDX where kStatus
    // gave WSJT-X.
    QVERIFY2(kSecondsAgo.match(w.line()->text()).captured(1) == QStringLiteral("JTDX: VK6ABC"),
             qPrintable(w.line()->text()));
    // A second window without a FOLLOW line, so it does not compete for the port. Typing the call
    // there must give the same eight fields as following did.
    Window typing;
    typing.open("QRA_LOCATOR=JN18EU\r\n");
    typing.type_into(typing.find<ChangeEdit>("EditCall"), QStringLiteral("VK6ABC"));
    QCOMPARE(followed, typing.dx());

    // Silence, in French too; a Status brings the line back.
    w.control()->follower()->set_silence_ms(10);
    QTRY_VERIFY(w.line()->text().endsWith(QStringLiteral(", silent")));
    QCOMPARE(w.line()->palette().color(QPalette::WindowText), QColor(Qt::red));
    w.window->MenuFrancais->trigger();
    QVERIFY2(QRegularExpression(QStringLiteral("^JTDX : VK6ABC, il y a \\d+ s, muet$")).match(w.line()->text()).hasMatch(),
             qPrintable(w.line()->text()));
    w.window->MenuEnglish->trigger();
    // The usual limit is restored first. The silence expected after kClose then comes from that
    // datagram and not from time gone by.
    w.control()->follower()->set_silence_ms(Follower::silence_ms);
    w.send({kClose});
    QVERIFY(w.line()->text().endsWith(QStringLiteral(", silent")));
    // A Heartbeat is enough to end the silence and turn the line black again, with no new station
    // in it.
    w.send({kHeartbeat});
    QVERIFY(!w.line()->text().endsWith(QStringLiteral(", silent")));
    QCOMPARE(w.line()->palette().color(QPalette::WindowText), QColor(Qt::black));
    // One refused marker for each of the six send() calls above. Adding or removing a call changes
    // this number.
    QCOMPARE(w.line()->toolTip(), QStringLiteral("Datagrams refused: 6"));

    // Kept for the next start.
    w.window->close();
    // The two lines must follow each other in this order, with CR LF endings.
    QVERIFY(w.settings_file().contains("\r\nFOLLOW=WSJTX\r\nFOLLOW_WSJTX_PORT=" + QByteArray::number(port) + "\r\n"));
}

void TestFollowWindow::logger_through_the_dialog()
{
    const quint16 port = free_port();
    Window w;
    w.open("QRA_LOCATOR=JN18EU\r\n");
    w.action("MenuFollowSettings")->trigger();
    FollowDialog *dialog = w.control()->dialog();
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->objectName(), QStringLiteral("FollowDialog"));
    auto *spin = dialog->findChild<QSpinBox *>("SpinFollowLoggerPort");
    // The settings name no port, so both spin boxes show their defaults.
    QCOMPARE(spin->value(), 12060);
    QCOMPARE(dialog->findChild<QSpinBox *>("SpinFollowWsjtxPort")->value(), 2237);
    spin->setFocus();
    // Selects the old number so that the typed digits replace it instead of being added to it.
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(port));
    QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtnFollowOk"), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    // OK stores the port in the state but does not turn following on; that takes the menu command
    // below.
    QCOMPARE(w.window->state().follow.logger_port, int(port));
    QVERIFY(!w.control()->follower());  // still off

    w.action("MenuFollowLogger")->trigger();
    QVERIFY(w.control()->follower());
    QCOMPARE(w.control()->follower()->port(), port);
    w.send({n1mm_lookup("G4A", ""), kContactInfo});
    QCOMPARE(w.dx().locator, QStringLiteral("FN31PR"));
    QCOMPARE(w.dx().azimuth, azimuth("292.1"));
    // The six-character grid places the station more finely than the centre of FN31 does: 5680.9
    // here against 5715.4 in the WSJT-X test, with the same azimuth to a tenth of a degree.
    QCOMPARE(w.dx().distance, range("5680.9"));
    QVERIFY2(kSecondsAgo.match(w.line()->text()).captured(1) == QStringLiteral("Logger: W1AW FN31pr"),
             qPrintable(w.line()->text()));
    // A 6-character grid is what typing the locator gives.
    Window typing;
    typing.open("QRA_LOCATOR=JN18EU\r\n");
    typing.type_into(typing.find<QLineEdit>("EditDXLocator"), QStringLiteral("FN31PR"));
    QCOMPARE(w.dx(), typing.dx());

    w.window->close();
    const QByteArray saved = w.settings_file();
    QVERIFY(saved.contains("\r\nFOLLOW=LOGGER\r\nFOLLOW_LOGGER_PORT=" + QByteArray::number(port) + "\r\n"));
    // The WSJT-X port was left at its default, and nothing about it is written.
    QVERIFY(!saved.contains("FOLLOW_WSJTX"));

    // Read again at the next start.
    w.window.reset();
    Window again;
    again.open(saved);
    QVERIFY(again.action("MenuFollowLogger")->isChecked());
    QCOMPARE(again.control()->follower()->port(), port);
}

void TestFollowWindow::dialog_refuses_bad_addresses_data()
{
    // One row for each address field of the dialog: a valid address outside the multicast range,
    // an address with three parts, and an interface name with a space in it.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::newRow("unicast group") << "EditFollowWsjtxGroup" << "192.168.1.10"
                                   << "192.168.1.10 is not a multicast group (224.0.0.0 to 239.255.255.255).";
    QTest::newRow("no address") << "EditFollowLoggerGroup" << "239.255.0"
                                << "239.255.0 is not a multicast group (224.0.0.0 to 239.255.255.255).";
    QTest::newRow("interface") << "EditFollowInterface" << "eth 0"
                               << "eth 0 is not an interface name or an IPv4 address.";
}

void TestFollowWindow::dialog_refuses_bad_addresses()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, problem);
    Window w;
    w.open("QRA_LOCATOR=JN18EU\r\n");
    // A copy, not a reference, so that it still holds the old settings when the dialog has closed.
    const FollowSettings before = w.window->state().follow;
    w.action("MenuFollowSettings")->trigger();
    FollowDialog *dialog = w.control()->dialog();
    QTRY_VERIFY(dialog->isVisible());
    auto *edit = dialog->findChild<QLineEdit *>(field);
    edit->setFocus();
    // Typed without selecting first. The expected message quotes exactly the typed text, so the
    // field has to start empty.
    QTest::keyClicks(edit, text);
    QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtnFollowOk"), Qt::LeftButton);
    // OK with a bad entry leaves the dialog open and shows the reason; the dialog is then left
    // through Cancel, and the settings must be unchanged.
    QVERIFY(dialog->isVisible());
    auto *label = dialog->findChild<QLabel *>("LabelFollowProblem");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), problem);
    QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtnFollowCancel"), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(w.window->state().follow == before);
}

void TestFollowWindow::port_in_use()
{
    // Holds its port until the test ends, so the follower started from the settings cannot bind
    // it. The window must open all the same and tell of the failure in red.
    QUdpSocket taken;
    QVERIFY(taken.bind(QHostAddress::LocalHost, 0));
    Window w;
    w.open("QRA_LOCATOR=JN18EU\r\nFOLLOW=WSJTX\r\nFOLLOW_WSJTX_PORT=" + QByteArray::number(taken.localPort()) + "\r\n");
    QCOMPARE(w.line()->text(), QStringLiteral("WSJT-X: cannot listen on 127.0.0.1:%1: Address already in use")
                                   .arg(taken.localPort()));
    QCOMPARE(w.line()->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// Another port through the dialog makes a new socket, not a new story: the
// line still gives the last station and its age, and that station sent
// again on the new port is no news. Another kind of program starts afresh.
void TestFollowWindow::new_settings_keep_the_last_station()
{
    const quint16 first = free_port();
    Window w;
    w.open("QRA_LOCATOR=JN18EU\r\nFOLLOW=WSJTX\r\nFOLLOW_WSJTX_PORT=" + QByteArray::number(first) + "\r\n");
    w.published->clear();
    w.send({kHeartbeat, status3("W1AW", "FN31")});
    QCOMPARE(w.published->size(), 1);
    QCOMPARE(kSecondsAgo.match(w.line()->text()).captured(1), QStringLiteral("JTDX: W1AW FN31"));
    QCOMPARE(w.line()->toolTip(), QStringLiteral("Datagrams refused: 1"));

    const quint16 second = free_port();
    // With equal ports the dialog would change nothing, and the checks below would pass without a
    // new socket.
    QVERIFY(second != first);
    w.action("MenuFollowSettings")->trigger();
    FollowDialog *dialog = w.control()->dialog();
    QTRY_VERIFY(dialog->isVisible());
    auto *spin = dialog->findChild<QSpinBox *>("SpinFollowWsjtxPort");
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(second));
    QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtnFollowOk"), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(w.control()->follower()->port(), second);
    QCOMPARE(kSecondsAgo.match(w.line()->text()).captured(1), QStringLiteral("JTDX: W1AW FN31"));
    // The count of refused datagrams is carried over to the new port along with the station,
    // instead of starting at zero.
    QCOMPARE(w.line()->toolTip(), QStringLiteral("Datagrams refused: 1"));

    w.send({status3("W1AW", "FN31")});
    // Still the one azimuth from the first port: the same station arriving on the new one
    // publishes nothing.
    QCOMPARE(w.published->size(), 1);
    QCOMPARE(w.dx().locator, QStringLiteral("FN31MM"));
    QCOMPARE(w.line()->toolTip(), QStringLiteral("Datagrams refused: 2"));

    // The logger is another program: nothing of WSJT-X's is its.
    w.window->state().follow.logger_port = free_port();
    w.action("MenuFollowLogger")->trigger();
    // Switching to the logger drops the station from the line and sets the refused count back to
    // zero, unlike the change of port above.
    QCOMPARE(w.line()->text(),
             QStringLiteral("Logger: listening on 127.0.0.1:%1").arg(w.window->state().follow.logger_port));
    QCOMPARE(w.line()->toolTip(), QStringLiteral("Datagrams refused: 0"));
}

QTEST_MAIN(TestFollowWindow)
#include "tst_follow_window.moc"
