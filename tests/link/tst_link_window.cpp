// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with its azimuth server and its rotator launcher: what
// clients receive at each moment the azimuth is set, the close guard, and the
// start commands of the rotator program.
#include "link/clients.h"
#include "link/link_server.h"
#include "link/rotator_launcher.h"
#include "beam/beam_panel.h"
#include "controls/edit.h"
#include "controls/updown.h"
#include "support/harness.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace quarbel;

namespace {

// The settings file a test starts from. The coordinates are deliberately zero: the window derives
// N48.854 and E2.375 from JN18EU, so a file written by the program can be told from this one.
// `extra` is appended after the UNIT line and must hold complete lines with their own CRLF.
QByteArray settings(const QByteArray &extra = {})
{
    return "[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
           "LATTITUDE=N0.000\r\nLONGITUDE=E0.000\r\nUNIT=KM\r\n" + extra;
}

const QString kAlreadyRunning = QStringLiteral(
    "Caution ! Pivotrak is already open. To use it please check the server Quarbel in its Server menu");
const QString kStartFailed = QStringLiteral(
    "An error occured when running Pivotrak.\n"
    "Please verify that Pivotrak is in the same folder as Quarbel.");

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every case
// has its own runtime folder and listening server. The harness is not made there: a test calls
// start(), or builds the harness by hand when the server or the folder's contents must differ
// before the window exists.
class TestLinkWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_runtime;
    // Owned here and only lent to the harness as a plain pointer, so it has to outlive m_h.
    std::unique_ptr<LinkServer> m_server;
    // Declared last so that it is also destroyed first, should the members ever go without
    // cleanup().
    std::unique_ptr<Harness> m_h;

    // Where the server listens inside the test's own runtime folder; the last part is the service
    // name given in init(). Clients open it, and the message about another copy must quote it.
    QString address() const { return m_runtime->path() + QStringLiteral("/dde/Quarbel"); }

    // The window of a station in JN18EU with its server; the clock is
    // stopped so that a test runs the tick itself.
    void start(const QByteArray &extra = {})
    {
        // The link is set before the harness starts, so the window has its server from the
        // beginning. `file` is a named local because start() takes its address.
        m_h = std::make_unique<Harness>();
        m_h->link = m_server.get();
        const QByteArray file = settings(extra);
        m_h->start(&file);
        m_h->window->TimerSeconde->stop();
    }
    // Opens a conversation and, with `advise`, subscribes to the azimuth. Without the subscription
    // the client is only good for requests and for keeping a conversation open. The QVERIFY and
    // QCOMPARE here leave this helper only, so after a failure the calling test still runs on.
    void connect_client(LineClient &client, bool advise = true)
    {
        QVERIFY(client.open(address()));
        QCOMPARE(client.ask("CONNECT Data"), QByteArray("OK CONNECT Data\r\n"));
        QVERIFY(m_h->window->conversation_open());
        if (advise)
            QCOMPARE(client.ask("ADVISE Azimuth"), QByteArray("OK ADVISE Azimuth\r\n"));
    }
    // The next line is the answer to a request: no notification came before it.
    void expect_quiet(LineClient &client, const QByteArray &value)
    {
        QCOMPARE(client.ask("REQUEST Azimuth"), "DATA Azimuth " + value + "\r\n");
    }
    // Typing into the field computes the beam at once, and the azimuth goes out without any
    // confirming key or button.
    void type_dx_locator(const QString &locator)
    {
        m_h->type_into(m_h->find<TEdit>("EditDXLocator"), locator);
    }
    // This and the helpers below look their object up on each call and keep nothing, so they stay
    // right after a test replaces the harness or its window.
    RotatorLauncher *launcher() const { return m_h->window->launcher(); }
    QPushButton *start_button() const { return m_h->find<QPushButton>("BitBtnPivotrak"); }
    QLineEdit *path_field() const { return m_h->find<QLineEdit>("EditPivotrakpath"); }
    void click(const char *name) { QTest::mouseClick(m_h->find<QPushButton>(name), Qt::LeftButton); }

private slots:
    void init()
    {
        // The default locale is pinned so that results do not depend on the machine's regional
        // settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_runtime = std::make_unique<QTemporaryDir>();
        // The three names are the service, its topic and its one item. Clients use the last two on
        // the wire, in "CONNECT Data" and "ADVISE Azimuth".
        m_server = std::make_unique<LinkServer>(
            ServiceDescription {QStringLiteral("Quarbel"), QStringLiteral("Data"), {QStringLiteral("Azimuth")}},
            m_runtime->path());
        QVERIFY(m_server->start().listening());
    }
    void cleanup()
    {
        // Users go before what they use: the window in the harness points at the server, and the
        // server listens inside the runtime folder.
        m_h.reset();
        m_server.reset();
        m_runtime.reset();
    }

    // One computation with the long path on notifies twice, short path
    // first; the tick then republishes the long-path value once.
    void publications_of_the_beam()
    {
        start();
        LineClient client;
        connect_client(client);
        QVERIFY(m_h->window->MenuPivotrak->isEnabled());
        type_dx_locator(QStringLiteral("FN42AA"));
        QCOMPARE(client.line(), QByteArray("DATA Azimuth 292\r\n"));
        // The long path is the opposite direction: 292 - 180 = 112. Switching it on publishes at
        // once, and the tick below sends the same value a second time.
        QTest::mouseClick(m_h->find<QPushButton>("BitBtnLP"), Qt::LeftButton);
        QCOMPARE(client.line(), QByteArray("DATA Azimuth 112\r\n"));
        m_h->window->TimerSecondeTimer();
        QCOMPARE(client.line(), QByteArray("DATA Azimuth 112\r\n"));

        // The long path is still on, so the one computation gives two lines: 33 for the short
        // path, then 33 + 180 = 213. Typing the locator must not notify at intermediate
        // characters, or the first line read would be a different one.
        type_dx_locator(QStringLiteral("PM95VQ"));
        QCOMPARE(client.line(), QByteArray("DATA Azimuth 33\r\n"));
        QCOMPARE(client.line(), QByteArray("DATA Azimuth 213\r\n"));
        m_h->window->TimerSecondeTimer();
        QCOMPARE(client.line(), QByteArray("DATA Azimuth 213\r\n"));
        // The tick before this one has already published 213, so this one must stay silent; the
        // request shows that the served value is still the long-path one.
        m_h->window->TimerSecondeTimer();
        expect_quiet(client, "213");
    }

    // An azimuth given by hand goes out as it is accepted: stepped, or typed
    // (359.6 rounds to 360).
    void manual_azimuth_published()
    {
        start();
        LineClient client;
        connect_client(client);
        // A widget gets the keyboard focus only in an active window, and the test waits for that
        // focus further down.
        m_h->activate_main();
        auto *updown = m_h->find<UpDown>("UpDownAzimut");
        // One step down on a fresh window gives 359: the value wraps round the circle and does not
        // go negative.
        QTest::mouseClick(updown->findChild<QToolButton *>(QStringLiteral("UpDownDown")), Qt::LeftButton);
        QCOMPARE(client.line(), QByteArray("DATA Azimuth 359\r\n"));

        TEdit *azimuth = m_h->find<TEdit>("EditAzimut");
        azimuth->setFocus();
        QTRY_VERIFY(azimuth->hasFocus());
        // The field holds its title followed by the value, here 359. With the caret at the end,
        // three backspaces remove just the digits, and the comparison proves that the title alone
        // is left.
        azimuth->caret_to_end();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(azimuth, Qt::Key_Backspace);
        QCOMPARE(azimuth->text(), m_h->window->beam_panel()->azimuth_title());
        QTest::keyClicks(azimuth, QStringLiteral("359.6"));
        // The state keeps the typed value unrounded; only the published text is rounded. The L
        // suffix matters: a plain 359.6 is a double and may differ from the long double in its
        // last bits.
        QCOMPARE(m_h->window->state().beam.azimuth, 359.6L);
        // The notifications of the keystrokes, the last one for the whole value.
        QByteArray last;
        // The wait runs the event loop so that the server's lines reach the client's socket. How
        // many come is left open, as each keystroke may give its own; canReadLine() keeps the loop
        // to complete lines.
        QTest::qWait(300);
        while (client.socket.canReadLine())
            last = client.socket.readLine();
        QCOMPARE(last, QByteArray("DATA Azimuth 360\r\n"));
        expect_quiet(client, "360");
    }

    // The tick republishes a change that keeps the text, and nothing when
    // the azimuth is the one it published last.
    void tick_republishes_an_unchanged_text()
    {
        start();
        LineClient client;
        connect_client(client);
        // Nothing published yet, and the tick finds nothing to publish.
        m_h->window->TimerSecondeTimer();
        // Before the first publication the answer is the item name alone, with no value and no
        // trailing space.
        QCOMPARE(client.ask("REQUEST Azimuth"), QByteArray("DATA Azimuth\r\n"));
        // Written straight into the state, past the panel, so no notification is made on the way
        // and only the tick can find the change.
        m_h->window->state().beam.azimuth = 123.4L;
        m_h->window->TimerSecondeTimer();
        QCOMPARE(client.line(), QByteArray("DATA Azimuth 123\r\n"));
        // 123.4 and 123.45 both give the text 123. A second line arrives all the same, which shows
        // that the tick compares the numbers and not the texts.
        m_h->window->state().beam.azimuth = 123.45L;
        m_h->window->TimerSecondeTimer();
        QCOMPARE(client.line(), QByteArray("DATA Azimuth 123\r\n"));
        // What is remembered is the full value, not the rounded 123; otherwise 123.45 would look
        // new at every tick.
        QCOMPARE(m_h->window->state().beam.last_published, 123.45L);
    }

    // Closing is refused while a conversation is open; the first of two
    // clients leaving clears the flag, and the window closes.
    void close_guard()
    {
        start();
        LineClient first, second;
        // Neither client subscribes: an open conversation is enough to hold the window.
        connect_client(first, false);
        connect_client(second, false);
        // A mark to recognise a save by. The starting settings have no PIVOTRAKPATH line, so it
        // can reach the file only when the window writes its configuration.
        m_h->window->state().launcher.path = QStringLiteral("/opt/p");
        const QString ini = m_h->path(QStringLiteral("Quarbel.ini"));
        QVERIFY(!m_h->window->close());
        QVERIFY(m_h->window->isVisible());
        QCOMPARE(m_h->platform.messages.size(), 1);
        QCOMPARE(m_h->platform.messages[0].kind, Platform::MessageKind::Warning);
        QCOMPARE(m_h->platform.messages[0].text,
                 QStringLiteral("A DDE conversation is in progress ! Please, close the client "
                                "conversation before quitting !"));
        // A file that cannot be opened counts as not saved. The refused close must leave the file
        // as it was, and the accepted one must write it.
        auto saved = [&ini] {
            QFile f(ini);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("PIVOTRAKPATH=/opt/p\r\n");
        };
        QVERIFY(!saved());

        first.socket.disconnectFromServer();
        // The disconnection is noticed in the event loop, hence the wait. `second` is still
        // connected at this point, yet the flag is cleared and the close goes through.
        QVERIFY(QTest::qWaitFor([&] { return !m_h->window->conversation_open(); }, 3000));
        QCOMPARE(m_server->conversation_open(), false);
        QVERIFY(m_h->window->close());
        // Still the one message of the refused attempt: the second close shows no box.
        QCOMPARE(m_h->platform.messages.size(), 1);
        QVERIFY(saved());
    }

    // A termination signal saves at once. With a client connected the close
    // guard answers the first one and keeps the window; the next one closes
    // it, without another box or save.
    void termination_with_a_client()
    {
        start();
        LineClient client;
        connect_client(client, false);
        // Changing the unit makes the state differ from the file. A save then shows as UNIT=MILE,
        // together with the coordinates worked out from the locator in place of the zeros.
        m_h->window->MenuMile->trigger();
        QVERIFY(m_h->window->MenuMile->isChecked());
        const QByteArray shown = "[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                                 "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nUNIT=MILE\r\n";
        auto saved = [this] {
            QFile f(m_h->path(QStringLiteral("Quarbel.ini")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // The menu command alone writes nothing; the file is still the one the test supplied.
        QCOMPARE(saved(), settings());

        m_h->window->termination_signalled(1);
        // Read straight after the call, without running the event loop, so the save has to be
        // finished before termination_signalled() returns. The box may come later, which is why
        // its check below retries.
        QCOMPARE(saved(), shown);
        QVERIFY(m_h->window->isVisible());
        QTRY_COMPARE(m_h->platform.messages.size(), 1);
        QCOMPARE(m_h->platform.messages[0].kind, Platform::MessageKind::Warning);
        QCOMPARE(m_h->platform.messages[0].text,
                 QStringLiteral("A DDE conversation is in progress ! Please, close the client "
                                "conversation before quitting !"));

        m_h->window->termination_signalled(1);
        QVERIFY(!m_h->window->isVisible());
        QCOMPARE(saved(), shown);
        // Gives a late box time to appear before the messages are counted again.
        QTest::qWait(50);
        QCOMPARE(m_h->platform.messages.size(), 1);
    }

    // A copy started while another serves says so in its interface's language.
    void other_copy_told_in_the_language_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << QByteArray("LANGUAGE=ENGLISH\r\n")
            << QStringLiteral("Another copy of Quarbel already serves the azimuth at %1. This copy runs "
                              "without the azimuth server.");
        QTest::newRow("French") << QByteArray("LANGUAGE=FRENCH\r\n")
            << QString::fromUtf8("Une autre copie de Quarbel sert déjà l'azimut à %1. Cette copie "
                                 "fonctionne sans le serveur d'azimut.");
    }
    void other_copy_told_in_the_language()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, text);
        // Same service name and same folder give the same address, which the server from init()
        // already holds, so this one reports OtherCopy instead of listening.
        LinkServer second({QStringLiteral("Quarbel"), QStringLiteral("Data"), {QStringLiteral("Azimuth")}},
                          m_runtime->path());
        QCOMPARE(second.start().outcome, LinkStart::Outcome::OtherCopy);
        m_h = std::make_unique<Harness>();
        m_h->link = &second;
        const QByteArray file = settings(language);
        m_h->start(&file);
        // Starting the window says nothing by itself; the notice comes only from
        // tell_link_start(). By then the settings have been read, so the language is known.
        QVERIFY(m_h->platform.messages.isEmpty());
        m_h->window->tell_link_start();
        QCOMPARE(m_h->platform.messages.size(), 1);
        QCOMPARE(m_h->platform.messages[0].kind, Platform::MessageKind::Warning);
        QCOMPARE(m_h->platform.messages[0].text, text.arg(address()));
        // The harness points at `second`, a local that is gone when this function returns. It is
        // therefore released here and not left to cleanup(), which runs later.
        m_h.reset();
    }

    // The start commands of the rotator program.
    void first_start_asks_for_the_path()
    {
        start();
        LineClient client;
        connect_client(client);
        type_dx_locator(QStringLiteral("FN42AA"));
        QCOMPARE(client.line(), QByteArray("DATA Azimuth 292\r\n"));
        // The client ends the conversation itself, and the test waits until the window has
        // noticed. A client still connected would stop the start command that follows.
        client.send("DISCONNECT");
        QVERIFY(client.closed_by_server());
        QVERIFY(QTest::qWaitFor([&] { return !m_h->window->conversation_open(); }, 3000));

        m_h->window->MenuPivotrak->trigger();
        QVERIFY(launcher()->isVisible());
        // With no path stored, the command opens the panel and notes that a start is wanted; OK
        // then carries it out. Cancelling, or an OK that starts nothing, drops the note.
        QVERIFY(m_h->window->state().launcher.start_pending);
        QVERIFY(m_h->platform.started.isEmpty());

        // Typed path, OK: stored, panel closed, started at once without the
        // checks (a window of that title and a client would stop a normal start).
        LineClient watcher;
        connect_client(watcher);
        m_h->platform.existing_windows << QStringLiteral("Pivotrak");
        m_h->type_into(path_field(), QStringLiteral("/opt/rotator/pivotrak"));
        click("ButtonOKPivotrak");
        QVERIFY(!launcher()->isVisible());
        QCOMPARE(m_h->platform.started, QStringList {QStringLiteral("/opt/rotator/pivotrak")});
        QCOMPARE(m_h->window->state().launcher.path, QStringLiteral("/opt/rotator/pivotrak"));
        QVERIFY(!m_h->window->state().launcher.start_pending);
        // The successful start publishes the azimuth again, unchanged.
        QCOMPARE(watcher.line(), QByteArray("DATA Azimuth 292\r\n"));
        QVERIFY(m_h->platform.messages.isEmpty());
    }

    // The start hands the rotator program the azimuth only once one has been
    // computed or given by hand: from no data it gets nothing to turn to.
    void start_publishes_only_a_given_azimuth_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QStringList>("published");
        QTest::addColumn<QByteArray>("served");
        // `given` is empty, "locator" or "hand" and selects the action in the test. `published`
        // lists the texts sent during the start itself, and `served` is the answer to a request
        // afterwards.
        QTest::newRow("nothing given") << "" << QStringList {} << QByteArray("DATA Azimuth\r\n");
        QTest::newRow("DX station typed") << "locator" << QStringList {QStringLiteral("292")}
                                          << QByteArray("DATA Azimuth 292\r\n");
        QTest::newRow("azimuth stepped by hand") << "hand" << QStringList {QStringLiteral("359")}
                                                 << QByteArray("DATA Azimuth 359\r\n");
    }
    void start_publishes_only_a_given_azimuth()
    {
        QFETCH(QString, given);
        QFETCH(QStringList, published);
        QFETCH(QByteArray, served);
        // The path comes with the settings, so the button starts the program at once without
        // opening the panel.
        start("PIVOTRAKPATH=/opt/rotator/run\r\n");
        if (given == u"locator") {
            type_dx_locator(QStringLiteral("FN42AA"));
        } else if (given == u"hand") {
            m_h->activate_main();
            auto *updown = m_h->find<UpDown>("UpDownAzimut");
            QTest::mouseClick(updown->findChild<QToolButton *>(QStringLiteral("UpDownDown")),
                              Qt::LeftButton);
        }
        QCOMPARE(m_h->window->beam_panel()->published_text().isEmpty(), given.isEmpty());
        // The spy is made after the azimuth has been given, so it sees only what the start
        // publishes and not the notification of the typing or the step.
        QSignalSpy publications(m_h->window->beam_panel(), &BeamPanel::azimuth_published);
        click("BitBtnPivotrak");
        QCOMPARE(m_h->platform.started, QStringList {QStringLiteral("/opt/rotator/run")});
        QStringList texts;
        // Each recorded signal is a list of its arguments, and the text is the first. as_const
        // keeps the loop from detaching the spy's list.
        for (const QList<QVariant> &p : std::as_const(publications))
            texts << p.at(0).toString();
        QCOMPARE(texts, published);
        // The client comes only now because a conversation open earlier would have prevented the
        // start. The server keeps the last value, so a late client can still request it.
        LineClient client;
        connect_client(client, false);
        QCOMPARE(client.ask("REQUEST Azimuth"), served);
        QVERIFY(m_h->platform.messages.isEmpty());
    }

    void browse_then_ok_starts_nothing()
    {
        start();
        click("BitBtnPivotrak");
        QVERIFY(launcher()->isVisible());
        QTRY_VERIFY(path_field()->hasFocus());
        // The queued answer of the file dialog: the harness's platform returns it in place of
        // showing one.
        m_h->platform.chosen_files << QStringLiteral("/home/op/bin/pivotrak");
        click("ButtonParcourirPivotrak");
        // With no path yet the dialog opens beside the program, where
        // Pivotrak is built and installed.
        QCOMPARE(m_h->platform.open_folders, QStringList {m_h->platform.directory});
        QCOMPARE(path_field()->text(), QStringLiteral("/home/op/bin/pivotrak"));
        // Picking a file stores the path immediately, before OK.
        QCOMPARE(m_h->window->state().launcher.path, QStringLiteral("/home/op/bin/pivotrak"));
        // The field now equals the stored path, so OK sees no change and just closes the panel. It
        // takes a new start command to run the program.
        click("ButtonOKPivotrak");
        QVERIFY(!launcher()->isVisible());
        QVERIFY(m_h->platform.started.isEmpty());
        click("BitBtnPivotrak");
        QCOMPARE(m_h->platform.started, QStringList {QStringLiteral("/home/op/bin/pivotrak")});
    }

    // A second start command before any path: the empty path fails, the
    // panel stays open with an empty field.
    void second_press_with_no_path()
    {
        start();
        // From here the platform reports that starting fails. It still records the attempt in
        // `started`, which is how the empty path can be seen below.
        m_h->platform.start_result = false;
        m_h->window->MenuPivotrak->trigger();
        QVERIFY(launcher()->isVisible());
        click("BitBtnPivotrak");
        // The first command only opened the panel. The second, given while the panel is open, goes
        // on to try the stored path, empty as it is.
        QCOMPARE(m_h->platform.started, QStringList {QString()});
        QCOMPARE(m_h->platform.messages.size(), 1);
        QCOMPARE(m_h->platform.messages[0].kind, Platform::MessageKind::Error);
        QCOMPARE(m_h->platform.messages[0].text, kStartFailed);
        QVERIFY(launcher()->isVisible());
        QVERIFY(path_field()->text().isEmpty());
        QVERIFY(!m_h->window->state().launcher.start_pending);
    }

    void right_click_opens_the_panel()
    {
        start("PIVOTRAKPATH=/opt/rotator/run\r\n");
        // Only the right button opens the panel; the middle one does nothing.
        QTest::mouseClick(start_button(), Qt::MiddleButton);
        QVERIFY(!launcher()->isVisible());
        QTest::mouseClick(start_button(), Qt::RightButton);
        QVERIFY(launcher()->isVisible());
        QCOMPARE(path_field()->text(), QStringLiteral("/opt/rotator/run"));
        QTRY_VERIFY(path_field()->hasFocus());
        QVERIFY(m_h->window->state().launcher.start_pending);
        QVERIFY(m_h->platform.started.isEmpty());   // the press is no click

        // OK with the path unchanged: closed, nothing started, no longer pending.
        click("ButtonOKPivotrak");
        QVERIFY(!launcher()->isVisible());
        QVERIFY(m_h->platform.started.isEmpty());
        QVERIFY(!m_h->window->state().launcher.start_pending);

        // A changed path starts at once.
        QTest::mouseClick(start_button(), Qt::RightButton);
        // The field now differs from the stored path, and that is what makes OK start the program.
        // The same button with the path unchanged only closed the panel.
        m_h->type_into(path_field(), QStringLiteral("/opt/rotator/run2"));
        click("ButtonOKPivotrak");
        QCOMPARE(m_h->platform.started, QStringList {QStringLiteral("/opt/rotator/run2")});
        QCOMPARE(m_h->window->state().launcher.path, QStringLiteral("/opt/rotator/run2"));
    }

    // Enter in the path field does what OK does, Escape what Annuler does.
    void keys_on_the_panel()
    {
        start();
        QTest::mouseClick(start_button(), Qt::RightButton);
        QVERIFY(launcher()->isVisible());
        QTRY_VERIFY(path_field()->hasFocus());
        QTest::keyClick(path_field(), Qt::Key_Escape);
        QVERIFY(!launcher()->isVisible());
        QVERIFY(!m_h->window->state().launcher.start_pending);
        QVERIFY(m_h->platform.started.isEmpty());

        // Opened again after Escape, to show that a cancelled panel leaves nothing behind that
        // blocks the next use.
        QTest::mouseClick(start_button(), Qt::RightButton);
        QTRY_VERIFY(path_field()->hasFocus());
        QTest::keyClick(path_field(), Qt::Key_Return);  // an empty field: nothing, as OK
        QVERIFY(launcher()->isVisible());
        QTest::keyClicks(path_field(), QStringLiteral("/opt/rotator/run"));
        QTest::keyClick(path_field(), Qt::Key_Return);
        QVERIFY(!launcher()->isVisible());
        QCOMPARE(m_h->platform.started, QStringList {QStringLiteral("/opt/rotator/run")});
        QCOMPARE(m_h->window->state().launcher.path, QStringLiteral("/opt/rotator/run"));
    }

    void cancel_keeps_a_picked_path()
    {
        start();
        QTest::mouseClick(start_button(), Qt::RightButton);
        m_h->platform.chosen_files << QStringLiteral("/opt/p");
        click("ButtonParcourirPivotrak");
        click("ButtonAnnuler");
        QVERIFY(!launcher()->isVisible());
        QVERIFY(!m_h->window->state().launcher.start_pending);
        // Cancel closes the panel and drops the pending start, but does not undo the path that the
        // file dialog has already stored.
        QCOMPARE(m_h->window->state().launcher.path, QStringLiteral("/opt/p"));
        QVERIFY(m_h->platform.started.isEmpty());
        // An empty field on OK does nothing.
        QTest::mouseClick(start_button(), Qt::RightButton);
        path_field()->clear();
        click("ButtonOKPivotrak");
        QVERIFY(launcher()->isVisible());
    }

    // Where the settings name no rotator program, the one beside Quarbel is
    // taken, and not written into the settings (it is found there again);
    // a path the settings give, or give empty, stays as it is.
    void companion_beside_the_program_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("companion");   // 0 none, 1 a program, 2 a file that is no program
        QTest::addColumn<QString>("path");    // "@": the companion's own path
        QTest::addColumn<QByteArray>("saved");
        // `saved` is the PIVOTRAKPATH line expected in the written file, or nothing. A companion
        // that was merely found leaves no line.
        QTest::newRow("none named, one beside") << QByteArray() << 1 << "@" << QByteArray();
        QTest::newRow("none named, none beside") << QByteArray() << 0 << "" << QByteArray();
        QTest::newRow("none named, a file beside") << QByteArray() << 2 << "" << QByteArray();
        QTest::newRow("a path named") << QByteArray("PIVOTRAKPATH=/opt/p\r\n") << 1 << "/opt/p"
                                      << QByteArray("PIVOTRAKPATH=/opt/p\r\n");
        // An empty line is a decision and not a gap: the companion beside the program is not
        // taken, and the empty line is written back so that the next run does not take it either.
        QTest::newRow("named empty") << QByteArray("PIVOTRAKPATH=\r\n") << 1 << ""
                                     << QByteArray("PIVOTRAKPATH=\r\n");
        // With no companion to hold off, the empty line has no purpose and is left out of the
        // saved file.
        QTest::newRow("named empty, none beside") << QByteArray("PIVOTRAKPATH=\r\n") << 0 << ""
                                                  << QByteArray();
    }
    void companion_beside_the_program()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, companion);
        QFETCH(QString, path);
        QFETCH(QByteArray, saved);
        // Built by hand because the companion has to be in the folder before the window starts and
        // looks for it.
        m_h = std::make_unique<Harness>();
        m_h->link = m_server.get();
        const QString beside = m_h->path(QStringLiteral("Pivotrak"));
        if (companion > 0) {
            m_h->write_file(QStringLiteral("Pivotrak"), "#!/bin/sh\n");
            // Only the execute permission separates the two kinds of file: without it, the file
            // beside the program is not taken as one.
            QVERIFY(QFile::setPermissions(beside, companion == 1 ? QFile::ReadOwner | QFile::ExeOwner
                                                                 : QFile::ReadOwner));
        }
        const QByteArray file = settings(line);
        m_h->start(&file);
        // The harness's folder is not known when the data rows are made, so the mark is replaced
        // by the real path here.
        if (path == u"@")
            path = beside;
        QCOMPARE(m_h->window->state().launcher.path, path);

        m_h->window->save_configuration();
        QFile ini(m_h->path(QStringLiteral("Quarbel.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The whole file is compared, so the place of the line counts too: after LONGITUDE and
        // before UNIT.
        QCOMPARE(ini.readAll(), "[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                                "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\n" + saved + "UNIT=KM\r\n");

        // The path decides what the button does: with one the program starts and the panel stays
        // hidden, without one the panel opens and nothing is started.
        click("BitBtnPivotrak");
        QCOMPARE(m_h->platform.started, path.isEmpty() ? QStringList {} : QStringList {path});
        QCOMPARE(launcher()->isVisible(), path.isEmpty());
    }

    // The companion that fails to start is forgotten for good: the next run
    // asks for the path instead of trying it again.
    void failed_companion_stays_forgotten()
    {
        m_h = std::make_unique<Harness>();
        m_h->link = m_server.get();
        m_h->write_file(QStringLiteral("Pivotrak"), "#!/bin/sh\n");
        QVERIFY(QFile::setPermissions(m_h->path(QStringLiteral("Pivotrak")),
                                      QFile::ReadOwner | QFile::ExeOwner));
        const QByteArray file = settings();
        m_h->start(&file);
        QCOMPARE(m_h->window->state().launcher.path, m_h->path(QStringLiteral("Pivotrak")));
        m_h->platform.start_result = false;
        click("BitBtnPivotrak");
        QCOMPARE(m_h->platform.messages.size(), 1);
        QCOMPARE(m_h->platform.messages[0].text, kStartFailed);
        // The failure clears the path in memory. Closing the window then writes it as an empty
        // PIVOTRAKPATH line, the form that keeps the companion from being taken again.
        QVERIFY(m_h->window->state().launcher.path.isEmpty());
        QVERIFY(m_h->window->close());
        QFile ini(m_h->path(QStringLiteral("Quarbel.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), QByteArray("[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                                           "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nPIVOTRAKPATH=\r\n"
                                           "UNIT=KM\r\n"));
        ini.close();

        // The next run, in the same folder.
        m_h->window.reset();
        m_h->platform.messages.clear();
        m_h->platform.started.clear();
        m_h->start();
        QVERIFY(m_h->window->state().launcher.path.isEmpty());
        click("BitBtnPivotrak");
        QVERIFY(m_h->platform.started.isEmpty());
        QVERIFY(launcher()->isVisible());
    }

    // Checks of a start command with a stored path, in both languages.
    void start_checks_data()
    {
        QTest::addColumn<bool>("french");
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("client");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("message");
        // The two obstacles differ: a window titled Pivotrak gives an error message, a connected
        // client stops the start silently. With both present the message appears, so the window is
        // what gets reported.
        QTest::newRow("running") << false << true << false << false << kAlreadyRunning;
        QTest::newRow("running, French") << true << true << false << false
            << QString::fromUtf8("Attention ! Pivotrak est déjà ouvert. Pour l'utiliser choisissez "
                                 "le serveur Quarbel dans son menu Serveur");
        QTest::newRow("running and a client") << false << true << true << false << kAlreadyRunning;
        QTest::newRow("a client connected") << false << false << true << false << QString();
        QTest::newRow("free to start") << false << false << false << true << QString();
    }
    void start_checks()
    {
        QFETCH(bool, french);
        QFETCH(bool, window);
        QFETCH(bool, client);
        QFETCH(bool, starts);
        QFETCH(QString, message);
        start("PIVOTRAKPATH=/opt/rotator/run\r\n");
        // The language is switched in the running window, so the message must follow the current
        // language and not the one in the settings file.
        if (french)
            m_h->window->MenuFrancais->trigger();
        if (window)
            m_h->platform.existing_windows << QStringLiteral("Pivotrak");
        LineClient connected;
        if (client)
            connect_client(connected, false);
        click("BitBtnPivotrak");
        QCOMPARE(m_h->platform.started,
                 starts ? QStringList {QStringLiteral("/opt/rotator/run")} : QStringList {});
        QCOMPARE(m_h->platform.messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(m_h->platform.messages[0].kind, Platform::MessageKind::Error);
            QCOMPARE(m_h->platform.messages[0].text, message);
        }
        // A refused start is not a failed one: the path is kept and the panel stays closed, so the
        // same command works once the obstacle is gone.
        QVERIFY(!launcher()->isVisible());
        QCOMPARE(m_h->window->state().launcher.path, QStringLiteral("/opt/rotator/run"));
    }

    // A failed start forgets the path: the next command asks for it again.
    void failed_start_forgets_the_path()
    {
        start("PIVOTRAKPATH=/opt/missing/pivotrak\r\n");
        m_h->window->MenuFrancais->trigger();
        m_h->platform.start_result = false;
        m_h->window->MenuPivotrak->trigger();
        QCOMPARE(m_h->platform.messages.size(), 1);
        QCOMPARE(m_h->platform.messages[0].text,
                 QString::fromUtf8("Une erreur est survenue à l'ouverture de Pivotrak.\n"
                                   "Veuillez vérifier que Pivotrak est dans le même dossier "
                                   "que Quarbel."));
        QVERIFY(m_h->window->state().launcher.path.isEmpty());
        // The failure shows its message only. The panel opens with the next command, which finds
        // no path.
        QVERIFY(!launcher()->isVisible());
        m_h->window->MenuPivotrak->trigger();
        QVERIFY(launcher()->isVisible());
        // Still one attempt: the second command asked for a path and did not try to start
        // anything.
        QCOMPARE(m_h->platform.started.size(), 1);
        // The panel's label is French as well, though the settings said English: the switch made
        // earlier from the menu reaches it.
        QCOMPARE(launcher()->StaticTextPivotrakPath->text(),
                 QStringLiteral("Chemin complet du programme Pivotrak.exe"));
    }
};

// Supplies main() with an application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLinkWindow)
#include "tst_link_window.moc"
