// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/azimuth_client.h"
#include "link/link_server.h"
#include "controls/help_window.h"
#include "pivotrak/heading_dial.h"
#include "pivotrak/main_window.h"
#include "pivotrak/settings_dialog.h"
#include "scripted_rotator.h"
#include "support/recording_platform.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <QTime>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <memory>
#include <cmath>
#include <vector>

using namespace quarbel;

namespace {

// Hamlib's own number for its dummy rotator, the same one turnsRotctld gives rotctld as "-m 1".
constexpr int hamlib_dummy_model = 1;

// Enough of an azimuth server for the client: the topic, the advise link,
// requests and publications.
class MiniServer : public QObject {
public:
    // Owns the sockets it accepts, so the plain pointers below need no deletion here.
    QLocalServer server;
    // Filled by the ADVISE line alone: a client that has merely connected gets no publications.
    QList<QLocalSocket *> advised;
    // The last published azimuth as digits. It is empty until the first publish(), and a REQUEST
    // before that is answered with an empty value.
    QByteArray text;

    // Returns false when the socket cannot be opened, so callers wrap it in QVERIFY. Clients are
    // served from the event loop: nothing is answered while a test blocks without running it.
    bool listen(const QString &service)
    {
        // Private, as the real server wants it.
        QDir().mkpath(azimuth_service_folder());
        QFile::setPermissions(azimuth_service_folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A socket file left by a run that died would make listen() fail with the address in use.
        QLocalServer::removeServer(azimuth_service_path(service));
        connect(&server, &QLocalServer::newConnection, this, [this] {
            // One signal may stand for several waiting clients, so the queue is emptied each time.
            while (QLocalSocket *s = server.nextPendingConnection())
                connect(s, &QLocalSocket::readyRead, this, [this, s] { answer(s); });
        });
        return server.listen(azimuth_service_path(service));
    }
    void answer(QLocalSocket *s)
    {
        // Takes whole lines only. Half a line stays in the socket's buffer until the next
        // readyRead, and several lines arriving together are answered in one call.
        while (s->canReadLine()) {
            const QByteArray line = s->readLine().trimmed();
            if (line == "CONNECT Data")
                s->write("OK CONNECT Data\r\n");
            else if (line == "ADVISE Azimuth") {
                // The acknowledgement carries no value: a client learns the current azimuth by
                // REQUEST, or waits for the next publication.
                s->write("OK ADVISE Azimuth\r\n");
                advised.append(s);
            } else if (line == "REQUEST Azimuth")
                s->write("DATA Azimuth " + text + "\r\n");
        }
    }
    void publish(int azimuth)
    {
        // Stored before sending, so that a client connecting later can still request it.
        // serverMenu publishes 77 before its window exists and relies on that.
        text = QByteArray::number(azimuth);
        for (QLocalSocket *s : advised)
            s->write("DATA Azimuth " + text + "\r\n");
    }
};

quint16 free_tcp_port()
{
    // Port 0 lets the system pick one. The probe closes on return, which leaves a port where a
    // test can start rotctld, or where a connection is refused because nobody listens. The result
    // is 0 when no port could be had.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// What `rotctl` itself reads from the rotator: the azimuth line of `p`.
std::optional<double> rotctl_azimuth(quint16 port)
{
    // Each call is a new process with a connection of its own, so the reading is independent of
    // the window's link. Model 2 is the network client that speaks to a rotctld. No value comes
    // back on a timeout, a failing exit code or output that is no number.
    QProcess rotctl;
    rotctl.start("rotctl", {"-m", "2", "-r", QString("127.0.0.1:%1").arg(port), "p"});
    if (!rotctl.waitForFinished(15000) || rotctl.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    // `p` prints the azimuth on the first line and the elevation after it, so only the first line
    // is parsed.
    const double az = rotctl.readAllStandardOutput().split('\n').value(0).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(az) : std::nullopt;
}

bool wait_rotctl_at(quint16 port, double azimuth, int ms)
{
    // Polls until the rotator is less than half a degree away: for 24, a reading of 23.6 is enough
    // and 23.5 is not. The time is checked between readings, so a slow last rotctl can carry the
    // call past `ms`.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        const std::optional<double> az = rotctl_azimuth(port);
        if (az && std::abs(*az - azimuth) < 0.5)
            return true;
        QTest::qWait(300);
    }
    return false;
}

// Hamlib's own rotctld with its dummy rotator on a free port, logging each
// command it carries out (-vvvv).
struct Rotctld {
    QProcess process;
    quint16 port = 0;
    QByteArray log;

    bool start(const QStringList &extra = {})
    {
        port = free_tcp_port();
        if (!port)
            return false;
        process.start("rotctld", QStringList{"-m", "1", "-vvvv", "-T", "127.0.0.1", "-t", QString::number(port)}
                                     + extra);
        if (!process.waitForStarted(5000))
            return false;
        return QTest::qWaitFor([this] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            return s.waitForConnected(200);
        }, 5000);
    }
    ~Rotctld()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    QString address() const { return QString("127.0.0.1:%1").arg(port); }
    // The turns carried out so far, as rotctld logs them.
    QStringList turns()
    {
        log += process.readAllStandardError();
        QStringList out;
        for (const QByteArray &line : log.split('\n'))
            if (line.startsWith("rot_set_position called"))
                out << QString::fromLatin1(line.trimmed());
        return out;
    }
};

QString turn_line(double az)
{
    return QString("rot_set_position called az=%1 el=0.00").arg(az, 0, 'f', 2);
}

// Records when a posted event reaches the window.
class Probe : public QObject {
public:
    // Lies in the range Qt leaves to programs, so Qt's own events are not mistaken for it.
    static constexpr QEvent::Type type = QEvent::Type(QEvent::User + 7);
    bool seen = false;
    // Returns false for the probe event too: the filter watches and holds nothing back from the
    // window.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == type)
            seen = true;
        return false;
    }
};

struct Program {
    // Serves as the folder the window keeps its settings in. It is declared before the window, so
    // it is destroyed after it and is still there while the window closes.
    QTemporaryDir folder;
    std::unique_ptr<PivotrakWindow> window;

    void settings(const PivotrakSettings &s) { QVERIFY(save_settings(folder.filePath("Pivotrak.ini"), s)); }
    // Lines added to the settings file as a user would write them.
    void add_lines(const QByteArray &lines)
    {
        QFile f(folder.filePath("Pivotrak.ini"));
        QVERIFY(f.open(QIODevice::Append));
        QCOMPARE(f.write(lines), lines.size());
    }
    void start()
    {
        // Without settings of its own a test drives Hamlib's dummy rotator,
        // in the process: the default link would turn whatever rotator a
        // rotctld on this machine's default port drives.
        if (!QFile::exists(folder.filePath("Pivotrak.ini"))) {
            PivotrakSettings s;
            s.hamlib = {hamlib_dummy_model, QString(), 9600};
            settings(s);
        }
        window = std::make_unique<PivotrakWindow>(folder.path());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    template <typename W>
    W *find(const char *name) const
    {
        W *w = window->findChild<W *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QString text(const char *label) const { return find<QLabel>(label)->text(); }
    // Opens the settings dialog from the menu and waits for Hamlib's models
    // in it; null when it does not come.
    SettingsDialog *open_settings() const
    {
        window->findChild<QAction *>("MenuSettings")->trigger();
        auto *dialog = window->findChild<SettingsDialog *>();
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->isVisible() && dialog->models_loaded(); }))
            return nullptr;
        return dialog;
    }
    QByteArray file() const
    {
        QFile f(folder.filePath("Pivotrak.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

class TestPivotrakWindow : public QObject {
    Q_OBJECT
    QTemporaryDir m_runtime;

private slots:
    // Runs once before the tests. Both settings have to be made before anything asks for a
    // standard path: the first redirects the runtime directory, the second moves the configuration
    // folders away from the user's own.
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        QStandardPaths::setTestModeEnabled(true);
    }

    void titleAndStart()
    {
        Program p;
        p.start();
        QCOMPARE(p.window->windowTitle(), QString("Pivotrak"));
        // Its own icon, the picture the package installs for its menu entry:
        // one drawing, made a bitmap for the menu by another renderer, so
        // alike but for the smoothing of edges. (Drawn at the screen's
        // ratio: tst_pivotrak_ratio.)
        const QImage shown = p.window->windowIcon().pixmap(QSize(128, 128)).toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), QSize(128, 128));
        const QImage installed = QImage(PIVOTRAK_INSTALLED_ICON).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(installed.size(), QSize(128, 128));
        double total = 0;
        int clearly = 0;  // pixels off by more than a quarter of the range
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const QColor a = shown.pixelColor(x, y), b = installed.pixelColor(x, y);
                const double d = (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                                  + std::abs(a.blue() - b.blue()) + std::abs(a.alpha() - b.alpha())) / 4.0;
                total += d;
                clearly += d > 64;
            }
        }
        qInfo("window icon against the menu's: mean difference %.2f of 255, %d pixels clearly apart",
              total / (128 * 128), clearly);
        QVERIFY(total / (128 * 128) < 1.5);
        QCOMPARE(clearly, 0);
        QCOMPARE(p.text("LabelServer"), QString("none (pick one in the Server menu)"));
        QCOMPARE(p.text("LabelTarget"), QString("none yet"));
        // Line under line: no blank row while the server has nothing to say.
        QCOMPARE(p.find<QLabel>("LabelServerState")->text(), QString());
        const auto gap = [&](const char *upper, const char *lower) {
            const QRect a = p.find<QLabel>(upper)->geometry(), b = p.find<QLabel>(lower)->geometry();
            return b.top() - a.bottom();
        };
        QCOMPARE(gap("LabelServer", "LabelTarget"), gap("LabelTarget", "LabelSource"));
    }

    // Help opens the rotator program's section of the help page through the
    // desktop; About names the program and its version.
    void helpMenu()
    {
        Program p;
        p.start();
        RecordingPlatform platform;
        p.window->set_platform(&platform);
        QStringList menus;
        for (QAction *a : p.window->menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList{"&Server", "&Rotator", "&Help"}));
        QAction *help = p.window->findChild<QAction *>("MenuHelpContents");
        QVERIFY(help);
        QCOMPARE(help->text(), QString("Pivotrak &Help"));
        QCOMPARE(help->shortcut(), QKeySequence(QKeySequence::HelpContents));
        const QString page = QCoreApplication::applicationDirPath() + "/Quarbel_EN.htm";
        QVERIFY2(QFileInfo(page).isFile(), qPrintable(page));  // copied beside the programs by the build
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("Quarbel_EN.htm")));
        help->trigger();
        QCOMPARE(platform.opened, QStringList{QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded) + "#pivotrak"});
        QCOMPARE(p.window->help_window(), nullptr);  // the desktop showed it

        // A desktop that cannot show it: the program's own window, at the
        // program's section, over the main window.
        platform.shell_open_result = false;
        QTest::keyClick(p.window.get(), Qt::Key_F1);
        QCOMPARE(platform.opened.size(), 2);
        QCOMPARE(platform.opened.last(), platform.opened.first());
        TFormHelp *own = p.window->help_window();
        QVERIFY(own);
        QCOMPARE(own->objectName(), QString("TFormHelp"));
        QVERIFY(own->isVisible());
        QCOMPARE(own->windowTitle(), QString("Pivotrak - Help"));
        QCOMPARE(own->page(), page);
        QCOMPARE(own->section(), QString("pivotrak"));
        QTRY_VERIFY(own->TextBrowserHelp->verticalScrollBar()->value() > 0);
        // The section's heading, not its line in the contents.
        QTextCursor heading = own->TextBrowserHelp->document()->find("Pivotrak, the rotator program");
        while (!heading.isNull() && heading.blockFormat().headingLevel() != 2)
            heading = own->TextBrowserHelp->document()->find("Pivotrak, the rotator program", heading);
        QVERIFY(!heading.isNull());
        const int top = own->TextBrowserHelp->cursorRect(heading).top();
        QVERIFY2(top >= 0 && top < own->TextBrowserHelp->viewport()->height() / 4, qPrintable(QString::number(top)));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(own));
        QVERIFY(own->screen()->availableGeometry().contains(own->frameGeometry()));
        QTest::keyClick(own, Qt::Key_Escape);
        QVERIFY(!own->isVisible());
        QVERIFY(p.window->isVisible());

        QAction *about = p.window->findChild<QAction *>("MenuAbout");
        QVERIFY(about);
        QCOMPARE(about->text(), QString("&About Pivotrak"));
        about->trigger();
        auto *box = p.window->findChild<QMessageBox *>("AboutBox");
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QString("About Pivotrak"));
        QCOMPARE(box->text(), QString("<p><b>Pivotrak " QUARBEL_VERSION "</b></p>"
                                      "<p>Turns the antenna rotator to the azimuth Quarbel gives, "
                                      "through Hamlib or a rotator program's UDP port.</p>"
                                      "<p>Licence: GNU GPL, version 3 or later</p>"
                                      "<p>Part of Quarbel. Help: F1.</p>"));
        QCOMPARE(box->iconPixmap().size(), QSize(48, 48));
        // A second opening shows the same box.
        about->trigger();
        QCOMPARE(p.window->findChildren<QMessageBox *>("AboutBox").size(), 1);
    }

    // Both needles pointing at a point of the compass leave its letter
    // whole, at the smallest size of the dial and at its usual one.
    void dialNeedlesLeaveLetters_data()
    {
        QTest::addColumn<int>("quarter");
        QTest::addColumn<int>("side");
        const char *names[] = {"N", "E", "S", "W"};
        for (int side : {120, 160, 240})
            for (int quarter = 0; quarter < 4; ++quarter)
                QTest::addRow("%s %d px", names[quarter], side) << quarter << side;
    }
    void dialNeedlesLeaveLetters()
    {
        QFETCH(int, quarter);
        QFETCH(int, side);
        HeadingDial dial;
        dial.resize(side, side);
        const auto draw = [&dial] {
            QImage image(dial.size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            dial.render(&image);
            return image;
        };
        const QImage plain = draw();
        dial.set_target(quarter * 90);
        dial.set_heading(quarter * 90);
        const QImage needles = draw();
        const QRect letter = dial.point_label_rect(quarter).toAlignedRect();
        QVERIFY(QRect(QPoint(0, 0), dial.size()).contains(letter));
        QVERIFY(!letter.isEmpty());
        // Precondition: the needles are drawn, and reach towards the letter.
        QVERIFY(plain != needles);
        int changed = 0;
        for (int y = letter.top(); y <= letter.bottom(); ++y)
            for (int x = letter.left(); x <= letter.right(); ++x)
                changed += plain.pixel(x, y) != needles.pixel(x, y);
        QCOMPARE(changed, 0);
    }

    // The menu lists the services running when it opens; the one checked is
    // followed at once and kept for the next start.
    void serverMenu()
    {
        MiniServer quarbel, other;
        QVERIFY(quarbel.listen("Quarbel"));
        QVERIFY(other.listen("Zeta"));
        quarbel.publish(77);
        Program p;
        p.start();
        QVERIFY(running_azimuth_services().contains("Pivotrak"));  // its own, left out of the menu
        QMenu *menu = p.find<QMenu>("MenuServer");
        menu->popup(p.window->mapToGlobal(QPoint(0, 0)));
        QTRY_VERIFY(menu->isVisible());
        QStringList names;
        for (QAction *a : menu->actions())
            names << a->text() + (a->isChecked() ? "*" : "");
        QCOMPARE(names, (QStringList{"Quarbel", "Zeta"}));
        menu->hide();

        // A service started later appears at the next opening.
        MiniServer late;
        QVERIFY(late.listen("Alpha"));
        menu->popup(p.window->mapToGlobal(QPoint(0, 0)));
        QTRY_VERIFY(menu->isVisible());
        QAction *pick = p.window->findChild<QAction *>("MenuServer_Quarbel");
        QVERIFY(pick);
        QCOMPARE(menu->actions().first()->text(), QString("Alpha"));
        pick->trigger();
        menu->hide();

        QTRY_COMPARE(p.text("LabelServer"), QString("Quarbel, connected"));
        QTRY_COMPARE(p.text("LabelTarget"), QString("77°"));
        QCOMPARE(p.find<HeadingDial>("Dial")->target(), std::optional<double>(77));
        QVERIFY(p.file().startsWith("SERVER=Quarbel\n"));
        quarbel.publish(80);
        QTRY_COMPARE(p.text("LabelTarget"), QString("80°"));

        // Kept: a new start follows it and shows it checked.
        p.window.reset();
        p.start();
        QTRY_COMPARE(p.text("LabelServer"), QString("Quarbel, connected"));
        emit p.find<QMenu>("MenuServer")->aboutToShow();
        QVERIFY(p.window->findChild<QAction *>("MenuServer_Quarbel")->isChecked());

        // Unchecking follows nothing.
        p.window->findChild<QAction *>("MenuServer_Quarbel")->trigger();
        QCOMPARE(p.text("LabelServer"), QString("none (pick one in the Server menu)"));
        QVERIFY(p.file().startsWith("SERVER=\n"));
    }

    // The settings dialog refuses an address without a port and keeps a good one.
    void settingsDialog()
    {
        Program p;
        PivotrakSettings s;
        s.link = PivotrakSettings::Pst;
        p.settings(s);
        p.start();
        QCOMPARE(p.text("LabelLink"), QString("PstRotator UDP to 127.0.0.1:12000"));
        // A datagram link cannot know whether anyone receives.
        QCOMPARE(p.text("LabelLinkState"), QString("sending"));
        QCOMPARE(p.text("LabelPosition"), QString("not reported by this link"));
        SettingsDialog *dialog = p.open_settings();
        QVERIFY(dialog);
        auto *link = dialog->findChild<QComboBox *>("ComboLink");
        link->setCurrentIndex(link->findText("Hamlib"));
        auto *model = dialog->findChild<QComboBox *>("ComboModel");
        const int network = model->findData(hamlib_network_model);
        QVERIFY(network >= 0);
        QVERIFY(model->count() > 20);  // Hamlib's own list, not a fixed one
        model->setCurrentIndex(network);
        auto *port = dialog->findChild<QLineEdit *>("EditPort");
        port->setFocus();
        port->selectAll();
        QTest::keyClicks(port, "localhost");
        QPushButton *ok = dialog->findChild<QDialogButtonBox *>("Buttons")->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dialog->findChild<QLabel *>("LabelMessage")->text(),
                 QString("Give the rotator's address as host:port, such as 127.0.0.1:4533."));
        QVERIFY(dialog->isVisible());

        QTest::keyClicks(port, ":4533");
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!p.window->findChild<SettingsDialog *>());
        QVERIFY(p.file().contains("LINK=HAMLIB\nHAMLIB_MODEL=2\nHAMLIB_PORT=localhost:4533\n"));
        QTRY_VERIFY(p.text("LabelLink").startsWith("Hamlib "));
        QVERIFY(p.text("LabelLink").endsWith(" on localhost:4533"));
    }

    // The port field holds a device for a serial rotator and host:port for
    // rotctld; picking a model of the other kind with the keyboard shows what
    // was typed for that kind, never the other's text.
    void portFollowsModelKind()
    {
        Program p;
        PivotrakSettings s;  // Hamlib NET rotctl, at an address where nothing listens
        const QString nowhere = QString("127.0.0.1:%1").arg(free_tcp_port());
        s.hamlib.port = nowhere;
        p.settings(s);
        p.start();
        SettingsDialog *dialog = p.open_settings();
        QVERIFY(dialog);
        // Keyboard focus takes effect only in an active window, and the picks below set it on the
        // model box and the port field.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto *model = dialog->findChild<QComboBox *>("ComboModel");
        auto *port = dialog->findChild<QLineEdit *>("EditPort");
        QCOMPARE(model->currentData().toInt(), hamlib_network_model);
        QCOMPARE(port->text(), nowhere);
        const QString serial = model->itemText(model->findData(603));
        const QString network = model->itemText(model->findData(hamlib_network_model));
        QCOMPARE(serial, QString("Yaesu GS-232B (603)"));
        // The maker's name typed (a blank would open the list), then the
        // down arrow to the model.
        auto pick = [&](const QString &text) {
            // Typing "Yaesu" from "Yaesu GS-232B (603)" jumps to that maker, and the arrow then
            // walks down to the model. The steps are limited by the number of entries, so a text
            // that is never met ends the loop and fails the next comparison. Without the pause at
            // the end, the letters of the next pick would be added to this search.
            model->setFocus();
            QTest::keyClicks(model, text.section(u' ', 0, 0));
            for (int i = 0; i < model->count() && model->currentText() != text; ++i)
                QTest::keyClick(model, Qt::Key_Down);
            QTest::qWait(QApplication::keyboardInputInterval() + 100);  // type-ahead forgotten
        };

        pick(serial);
        QCOMPARE(model->currentText(), serial);
        // No device has been typed yet, so the field must be empty instead of still showing the
        // network address.
        QCOMPARE(port->text(), QString());
        QCOMPARE(port->placeholderText(), QString("/dev/ttyUSB0"));
        port->setFocus();
        QTest::keyClicks(port, "/dev/ttyS0");
        pick(network);
        QCOMPARE(model->currentText(), network);
        QCOMPARE(port->text(), nowhere);
        pick(serial);
        QCOMPARE(port->text(), QString("/dev/ttyS0"));

        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>("Buttons")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QTRY_VERIFY(!p.window->findChild<SettingsDialog *>());
        QVERIFY2(p.file().contains("HAMLIB_MODEL=603\nHAMLIB_PORT=/dev/ttyS0\n"), p.file().constData());
    }

    // Every model name shows whole in the closed box, its number included,
    // whether Hamlib's list is there when the dialog opens or comes after.
    void modelNamesFit_data()
    {
        QTest::addColumn<bool>("late");
        QTest::newRow("list there at opening") << false;
        QTest::newRow("list after opening") << true;
    }
    void modelNamesFit()
    {
        QFETCH(bool, late);
        QList<HamlibModel> models;
        // The list arrives later through the callback, so it has to be waited for. Loading it here
        // lets each row decide when the dialog gets it.
        load_hamlib_models(this, [&models](const QList<HamlibModel> &list) { models = list; });
        QTRY_VERIFY(!models.isEmpty());
        QWidget owner;
        // The dialog is on the stack although it has a parent. It has to be declared after the
        // owner, so that it is destroyed first and the owner does not delete it.
        SettingsDialog dialog(PivotrakSettings{}, &owner);
        if (!late)
            dialog.set_models(models);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (late)
            dialog.set_models(models);
        auto *model = dialog.findChild<QComboBox *>("ComboModel");
        // Finds the widest name in pixels, not the one with the most letters: in a proportional
        // font a shorter name can need more room.
        int longest = 0;
        for (int row = 1; row < model->count(); ++row)
            if (model->fontMetrics().horizontalAdvance(model->itemText(row))
                > model->fontMetrics().horizontalAdvance(model->itemText(longest)))
                longest = row;
        model->setFocus();
        // Home selects row 0, so exactly `longest` steps down end on the wanted row. The
        // comparison after the loop confirms that no step was lost.
        QTest::keyClick(model, Qt::Key_Home);
        for (int i = 0; i < longest; ++i)
            QTest::keyClick(model, Qt::Key_Down);
        QCOMPARE(model->currentIndex(), longest);
        // Asks the style for the text area alone, without frame and arrow, as the whole width of
        // the box would promise too much. It is measured anew at each retry, because the layout
        // may settle after the list has come.
        auto field_width = [model] {
            QStyleOptionComboBox option;
            option.initFrom(model);
            option.editable = false;
            option.currentText = model->currentText();
            return model->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, model)
                .width();
        };
        const int needed = model->fontMetrics().horizontalAdvance(model->currentText());
        QTRY_VERIFY2(field_width() >= needed, qPrintable(QString("%1 needs %2 px, has %3")
                                                             .arg(model->currentText())
                                                             .arg(needed)
                                                             .arg(field_width())));
    }

    // What is at the settings file's name and no readable settings file holds
    // up nothing and is said in the window; Pivotrak starts with its defaults,
    // and its first save keeps a regular file aside and replaces the rest.
    void refusedSettingsFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("keptAs");  // empty: nothing kept
        QTest::newRow("a pipe") << "fifo" << "it is not a regular file" << "";
        QTest::newRow("too large") << "large" << "it is larger than 64 KiB" << "Pivotrak.ini.bak";
        QTest::newRow("a link to itself") << "loop" << "it is a symbolic link that leads back to itself" << "";
    }
    void refusedSettingsFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QFETCH(QString, keptAs);
        Program p;
        const QString ini = p.folder.filePath("Pivotrak.ini");
        const QByteArray name = QFile::encodeName(ini);
        const QByteArray large = "SERVER=Quarbel\n" + QByteArray(64 * 1024, 'x');
        if (kind == "fifo")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        if (kind == "large") {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(large), large.size());
        }
        if (kind == "loop")
            QCOMPARE(::symlink("Pivotrak.ini", name.constData()), 0);

        // Should the window block opening the pipe, a writer comes after a
        // while and lets it go on, so that the test fails instead of hanging.
        std::atomic<bool> started = false;
        std::thread release([&] {
            for (int n = 0; n < 100 && !started; ++n)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!started && kind == "fifo")
                ::close(::open(name.constData(), O_WRONLY | O_NONBLOCK));
        });
        p.window = std::make_unique<PivotrakWindow>(p.folder.path());
        started = true;
        release.join();

        QString expected = QString("The settings file %1 was not read: %2.\n"
                                   "Pivotrak starts with its default settings")
                               .arg(ini, why);
        expected += keptAs.isEmpty() ? QString(".")
                                     : QString(" and keeps that file as %1 when it saves them.").arg(keptAs);
        QCOMPARE(p.text("LabelMessage"), expected);
        QCOMPARE(p.window->settings(), PivotrakSettings{});

        PivotrakSettings s;
        s.hamlib = {hamlib_dummy_model, QString(), 9600};
        p.window->apply_settings(s);
        QCOMPARE(p.text("LabelMessage"), QString());
        QVERIFY(QFileInfo(ini).isFile() && !QFileInfo(ini).isSymLink());
        QVERIFY(p.file().startsWith("SERVER=\nLINK=HAMLIB\nHAMLIB_MODEL=1\n"));
        QStringList expectedFiles{"Pivotrak.ini"};
        if (!keptAs.isEmpty()) {
            QFile kept(p.folder.filePath(keptAs));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), large);
            expectedFiles << keptAs;
        }
        QCOMPARE(QDir(p.folder.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), expectedFiles);
    }

    // A save killed before its rename leaves its temporary file, cut and
    // write-protected: the next start removes it and reads the settings file.
    void leftoverTemporaryGoesAtStart()
    {
        Program p;
        PivotrakSettings s;
        s.hamlib = {hamlib_dummy_model, QString(), 9600};
        s.server = "Zeta";
        p.settings(s);
        const QByteArray old = p.file();
        const QString temporary = p.folder.filePath("Pivotrak.ini.tmp");
        {
            QFile f(temporary);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write("SERVER=Quar"), 11);
        }
        QVERIFY(QFile::setPermissions(temporary, QFile::ReadOwner));
        p.start();
        QVERIFY(!QFileInfo::exists(temporary));
        QCOMPARE(p.file(), old);
        QCOMPARE(p.window->settings().server, QString("Zeta"));
    }

    // Typing into Quarbel publishes every keystroke's azimuth; the rotator
    // turns once, to the value that held, however the values came.
    void turnsOnceToWhatHeld_data()
    {
        QTest::addColumn<QList<int>>("published");
        QTest::addColumn<QList<int>>("gaps");  // ms before each value after the first
        QTest::newRow("45 typed by hand") << QList<int>{4, 45} << QList<int>{200};
        QTest::newRow("prefix VK6") << QList<int>{262, 156, 97} << QList<int>{42, 42};
        QTest::newRow("call KH6/W1AW") << QList<int>{299, 340, 299, 340} << QList<int>{150, 150, 150};
        QTest::newRow("long path after the short path") << QList<int>{45, 225} << QList<int>{1};
    }
    void turnsOnceToWhatHeld()
    {
        QFETCH(QList<int>, published);
        QFETCH(QList<int>, gaps);
        Rotctld rotctld;
        QVERIFY2(rotctld.start({"-C", "min_az=0,max_az=360"}), "rotctld (Debian libhamlib-utils) is needed");
        LinkServer quarbel({"Quarbel", "Data", {"Azimuth"}});
        QVERIFY(quarbel.start().listening());
        Program p;
        PivotrakSettings s;
        s.server = "Quarbel";
        s.hamlib = {hamlib_network_model, rotctld.address(), 9600};
        p.settings(s);
        p.add_lines("TURN_SETTLE_MS=2000\n");
        p.start();
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("0.0°"), 10000);
        QTRY_COMPARE(p.text("LabelServer"), QString("Quarbel, connected"));
        QCOMPARE(rotctld.turns(), QStringList());

        for (int i = 0; i < published.size(); ++i) {
            if (i > 0)
                QTest::qWait(gaps.at(i - 1));
            quarbel.publish(published.at(i));
        }
        const QString last = turn_line(published.last());
        QTRY_VERIFY_WITH_TIMEOUT(rotctld.turns().contains(last), 15000);
        QCOMPARE(rotctld.turns(), QStringList{last});
        QTRY_COMPARE(p.text("LabelTarget"), QString("%1°").arg(published.last()));
    }

    // Enter or "Turn now" sends the target that waits to settle at once;
    // Stop drops it.
    void turnNow_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("Enter") << true;
        QTest::newRow("button") << false;
    }
    void turnNow()
    {
        QFETCH(bool, enter);
        Rotctld rotctld;
        QVERIFY2(rotctld.start({"-C", "min_az=0,max_az=360"}), "rotctld (Debian libhamlib-utils) is needed");
        LinkServer quarbel({"Quarbel", "Data", {"Azimuth"}});
        QVERIFY(quarbel.start().listening());
        Program p;
        PivotrakSettings s;
        s.server = "Quarbel";
        s.hamlib = {hamlib_network_model, rotctld.address(), 9600};
        p.settings(s);
        p.add_lines("TURN_SETTLE_MS=10000\n");
        p.start();
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("0.0°"), 10000);
        QCOMPARE(p.text("LabelTurning"), QString("offset 0°, dead band 2°, settle 10 s"));
        auto *turn = p.find<QPushButton>("ButtonTurn");
        QVERIFY(!turn->isEnabled());
        QTRY_COMPARE(p.text("LabelServer"), QString("Quarbel, connected"));

        quarbel.publish(45);
        QTRY_COMPARE(p.text("LabelTarget"), QString("45° (settling)"));
        QVERIFY(turn->isEnabled());
        if (enter)
            QTest::keyClick(p.window.get(), Qt::Key_Return);
        else
            QTest::mouseClick(turn, Qt::LeftButton);
        QCOMPARE(p.text("LabelTarget"), QString("45°"));
        QVERIFY(!turn->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(rotctld.turns().contains(turn_line(45)), 10000);
        QCOMPARE(rotctld.turns(), QStringList{turn_line(45)});

        quarbel.publish(100);
        QTRY_COMPARE(p.text("LabelTarget"), QString("100° (settling)"));
        // Stop drops the waiting target and holds the rotator until Resume.
        QTest::mouseClick(p.find<QPushButton>("ButtonStop"), Qt::LeftButton);
        QCOMPARE(p.text("LabelTarget"), QString("stopped"));
        QVERIFY(!turn->isEnabled());
        QTest::qWait(500);
        QCOMPARE(rotctld.turns(), QStringList{turn_line(45)});
    }

    // A rotator that turns more than a whole circle goes the shorter way
    // round from where it was read to be. Each row first turns the dummy to
    // its starting position, then publishes the target; the rows run side by
    // side, as the dummy turns a few degrees a second.
    void shorterWayRound()
    {
        struct Row {
            const char *name;
            double min_az, max_az;
            int from;      // published first; the rotator turns there
            double start;  // where that leaves it
            int target;
            double turn;   // the value sent for the target
        };
        const QList<Row> rows{
            {"0..450, from 350 to 10", 0, 450, 350, 350, 10, 370},
            {"0..450, from 170 to 10", 0, 450, 170, 170, 10, 10},
            {"0..450, from 190 to 10, equally near", 0, 450, 190, 190, 10, 370},
            {"0..450, from 270 to 90, equally near", 0, 450, 270, 270, 90, 90},
            {"-180..180, from 0 to 270", -180, 180, 0, 0, 270, -90},
            {"-180..180, from 270 to 180", -180, 180, 270, -90, 180, -180},
            {"-180..180, from 90 to 180", -180, 180, 90, 90, 180, 180},
        };
        struct Run {
            std::unique_ptr<Rotctld> rotctld;
            std::unique_ptr<LinkServer> quarbel;
            std::unique_ptr<Program> p;
        };
        std::vector<Run> runs;
        for (const Row &row : rows) {
            Run r;
            r.rotctld = std::make_unique<Rotctld>();
            QVERIFY2(r.rotctld->start({"-C", QString("min_az=%1,max_az=%2").arg(row.min_az).arg(row.max_az)}),
                     "rotctld (Debian libhamlib-utils) is needed");
            const QString service = QString("Q%1").arg(runs.size());
            r.quarbel = std::make_unique<LinkServer>(ServiceDescription{service, "Data", {"Azimuth"}});
            QVERIFY(r.quarbel->start().listening());
            r.quarbel->publish(row.from);
            r.p = std::make_unique<Program>();
            PivotrakSettings s;
            s.server = service;
            s.hamlib = {hamlib_network_model, r.rotctld->address(), 9600};
            r.p->settings(s);
            r.p->window = std::make_unique<PivotrakWindow>(r.p->folder.path(), service + "Heading");
            runs.push_back(std::move(r));
        }
        auto shown = [](double az) { return QString("%1°").arg(std::fmod(az + 360, 360), 0, 'f', 1); };
        for (size_t i = 0; i < runs.size(); ++i) {
            const Row &row = rows[int(i)];
            Run &r = runs[i];
            QTRY_VERIFY_WITH_TIMEOUT(r.rotctld->turns().contains(turn_line(row.start)), 15000);
            QTRY_COMPARE_WITH_TIMEOUT(r.p->text("LabelPosition"), shown(row.start), 90000);
            QTRY_COMPARE_WITH_TIMEOUT(r.p->text("LabelLinkState"), QString("connected"), 5000);
            r.quarbel->publish(row.target);
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            const Row &row = rows[int(i)];
            Run &r = runs[i];
            QStringList expected{turn_line(row.start)};
            if (row.turn != row.start)
                expected << turn_line(row.turn);
            QTRY_VERIFY2_WITH_TIMEOUT(r.rotctld->turns().size() >= expected.size(), row.name, 15000);
            QVERIFY2(r.rotctld->turns() == expected,
                     qPrintable(QString("%1: %2").arg(row.name, r.rotctld->turns().join(", "))));
        }
    }

    // The antenna offset and the dead band, set in the dialog and kept: the
    // offset comes off each command and onto each reading, and a target
    // within the dead band of the last one sent turns nothing.
    void offsetAndDeadBand()
    {
        Rotctld rotctld;
        QVERIFY2(rotctld.start({"-C", "min_az=0,max_az=360"}), "rotctld (Debian libhamlib-utils) is needed");
        LinkServer quarbel({"Quarbel", "Data", {"Azimuth"}});
        QVERIFY(quarbel.start().listening());
        Program p;
        PivotrakSettings s;
        s.server = "Quarbel";
        s.hamlib = {hamlib_network_model, rotctld.address(), 9600};
        p.settings(s);
        p.start();
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("0.0°"), 10000);
        QCOMPARE(p.text("LabelTurning"), QString("offset 0°, dead band 2°, settle 0.5 s"));

        SettingsDialog *dialog = p.open_settings();
        QVERIFY(dialog);
        auto *settle = dialog->findChild<QDoubleSpinBox *>("SpinSettle");
        auto *offset = dialog->findChild<QSpinBox *>("SpinOffset");
        auto *deadBand = dialog->findChild<QSpinBox *>("SpinDeadBand");
        QVERIFY(settle && offset && deadBand);
        QCOMPARE(settle->value(), 0.5);
        QCOMPARE(offset->value(), 0);
        QCOMPARE(deadBand->value(), 2);
        settle->setValue(0.2);
        offset->setValue(10);
        deadBand->setValue(3);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>("Buttons")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QTRY_VERIFY(!p.window->findChild<SettingsDialog *>());
        QVERIFY2(p.file().contains("\nTURN_SETTLE_MS=200\nANTENNA_OFFSET=10\nDEAD_BAND=3\n"), p.file().constData());
        QCOMPARE(p.text("LabelTurning"), QString("offset 10°, dead band 3°, settle 0.2 s"));
        // The rotator reads 0: the antenna points 10° east of north.
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("10.0°"), 10000);
        QCOMPARE(p.window->heading_server().item_text(PivotrakWindow::heading_item), QString("10"));

        quarbel.publish(100);
        QTRY_VERIFY_WITH_TIMEOUT(rotctld.turns().contains(turn_line(90)), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("100.0°"), 30000);
        QTRY_COMPARE(p.window->heading_server().item_text(PivotrakWindow::heading_item), QString("100"));
        quarbel.publish(102);
        QTRY_COMPARE(p.text("LabelTarget"), QString("102° (less than 3° from 100°: not sent)"));
        quarbel.publish(103);
        QTRY_VERIFY_WITH_TIMEOUT(rotctld.turns().contains(turn_line(93)), 10000);
        QCOMPARE(p.text("LabelTarget"), QString("103°"));
        // North lies at 350 on the rotator's own scale.
        quarbel.publish(0);
        QTRY_VERIFY_WITH_TIMEOUT(rotctld.turns().contains(turn_line(350)), 10000);
        QCOMPARE(rotctld.turns(), (QStringList{turn_line(90), turn_line(93), turn_line(350)}));

        // Kept for the next start.
        p.window.reset();
        p.start();
        QCOMPARE(p.window->settings().offset, 10);
        QCOMPARE(p.window->settings().dead_band, 3);
        QCOMPARE(p.window->settings().settle_ms, 200);
        QCOMPARE(p.text("LabelTurning"), QString("offset 10°, dead band 3°, settle 0.2 s"));
    }

    // Bad rotator settings are said in the window; nothing hangs.
    void linkErrors_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("link");  // the link as the window names it, by Hamlib's name
        // One port for the whole row: the address, the error text and the label have to name the
        // same number.
        const quint16 closed = free_tcp_port();
        QTest::newRow("unknown model") << 99999 << QString("/dev/ttyS0")
                                       << QString("error: Hamlib knows no rotator model 99999.")
                                       << QString("Hamlib model 99999 on /dev/ttyS0");
        QTest::newRow("missing serial device")
            << 603 << QString("/dev/ttyNOPE") << QString("error: The serial device /dev/ttyNOPE does not exist.")
            << QString("Hamlib: Yaesu GS-232B on /dev/ttyNOPE");
        QTest::newRow("no serial device given")
            << 603 << QString("") << QString("error: No serial device is set for the rotator.")
            << QString("Hamlib: Yaesu GS-232B");
        QTest::newRow("nobody at the address")
            << 2 << QString("127.0.0.1:%1").arg(closed)
            << QString("error: Cannot reach the rotator at 127.0.0.1:%1: IO error.").arg(closed)
            << QString("Hamlib NET rotctl on 127.0.0.1:%1").arg(closed);
    }
    void linkErrors()
    {
        QFETCH(int, model);
        QFETCH(QString, port);
        QFETCH(QString, expected);
        QFETCH(QString, link);
        Program p;
        PivotrakSettings s;
        s.hamlib = {model, port, 9600};
        p.settings(s);
        p.start();
        // The link works while the event loop runs, so both labels are waited for. An attempt that
        // blocked or never ended would show as a timeout here.
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelLinkState"), expected, 10000);
        QTRY_COMPARE(p.text("LabelLink"), link);
    }

    // Each kind of answer from a rotator server: the state line, the
    // position shown and the heading served. Rows "from the start" answer so
    // from the first command; the others first turn to 24° and read it back,
    // then answer badly, so that the last reading shows as stale.
    void rotatorAnswers_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<QString>("state");
        using R = ScriptedRotator;
        const QString silent = "error: The rotator does not answer: no reply within 2 s.";
        QTest::newRow("silent from the start") << QByteArray("\\dump_state") << int(R::Silent) << QByteArray()
                                               << true << silent;
        QTest::newRow("range that is no number")
            << QByteArray("\\dump_state") << int(R::Raw) << QByteArray("1\n2\nmin_az=nan\nmax_az=360\ndone\n")
            << true << "error: The rotator's answer \"min_az=nan\" is not its range.";
        QTest::newRow("garbage to the first position request")
            << QByteArray("p") << int(R::Raw) << QByteArray("hello\nworld\n") << true
            << "error: The rotator's answer \"hello\" is not a position.";
        QTest::newRow("position request unanswered") << QByteArray("p") << int(R::Silent) << QByteArray() << false
                                                     << silent;
        QTest::newRow("position answered after 4 s") << QByteArray("p") << int(R::Late) << QByteArray() << false
                                                     << silent;
        QTest::newRow("garbage position") << QByteArray("p") << int(R::Raw) << QByteArray("hello\nworld\n")
                                          << false << "error: The rotator's answer \"hello\" is not a position.";
        QTest::newRow("nan") << QByteArray("p") << int(R::Raw) << QByteArray("nan\n0.00\n") << false
                             << "error: The rotator's answer \"nan\" is not a position.";
        QTest::newRow("inf") << QByteArray("p") << int(R::Raw) << QByteArray("inf\n0.00\n") << false
                             << "error: The rotator's answer \"inf\" is not a position.";
        QTest::newRow("1e308") << QByteArray("p") << int(R::Raw) << QByteArray("1e308\n0.00\n") << false
                               << "error: The rotator's answer \"1e308\" is not a position.";
        QTest::newRow("garbage elevation") << QByteArray("p") << int(R::Raw) << QByteArray("24.00\nworld\n")
                                           << false << "error: The rotator's answer \"world\" is not a position.";
        QTest::newRow("outside the range") << QByteArray("p") << int(R::Raw) << QByteArray("500.00\n0.00\n")
                                           << false
                                           << "error: The rotator reports 500°, outside its range of -180° to 450°.";
        QTest::newRow("position refused") << QByteArray("p") << int(R::Raw) << QByteArray("RPRT -1\n") << false
                                          << "error: The rotator refused to report its position: Invalid parameter.";
        QTest::newRow("turn answered RPRT banana") << QByteArray("P") << int(R::Raw) << QByteArray("RPRT banana\n")
                                                   << false
                                                   << "error: The rotator's answer \"RPRT banana\" is not a status.";
        QTest::newRow("turn refused") << QByteArray("P") << int(R::Raw) << QByteArray("RPRT -1\n") << false
                                      << "error: The rotator refused to turn to 30°: Invalid parameter.";
        QTest::newRow("turn unanswered") << QByteArray("P") << int(R::Silent) << QByteArray() << false << silent;
    }
    void rotatorAnswers()
    {
        QFETCH(QByteArray, command);
        QFETCH(int, kind);
        QFETCH(QByteArray, raw);
        QFETCH(bool, fromStart);
        QFETCH(QString, state);
        ScriptedRotator rotator;
        QVERIFY(rotator.listen());
        rotator.azimuth = 10;
        const ScriptedRotator::Answer bad{ScriptedRotator::Kind(kind), raw, 4000, -1};
        if (fromStart)
            rotator.script.insert(command, bad);
        LinkServer quarbel({"Quarbel", "Data", {"Azimuth"}});
        QVERIFY(quarbel.start().listening());
        quarbel.publish(24.0L);
        Program p;
        PivotrakSettings s;
        s.server = "Quarbel";
        s.hamlib = {hamlib_network_model, rotator.address(), 9600};
        p.settings(s);
        const QTime started = QTime::currentTime();
        p.start();
        auto served = [&p] { return p.window->heading_server().item_text(PivotrakWindow::heading_item); };
        if (!fromStart) {
            QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("24.0°"), 10000);
            QTRY_COMPARE(p.text("LabelLinkState"), QString("connected"));
            QCOMPARE(served(), QString("24"));
            QCOMPARE(p.find<HeadingDial>("Dial")->heading(), std::optional<double>(24));
            rotator.script.insert(command, bad);
            if (command == "P")
                quarbel.publish(30.0L);
        }
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelLinkState"), state, 10000);
        if (fromStart) {
            QCOMPARE(p.text("LabelPosition"), QString("not read yet"));
            // Nothing was read, so the rotator is never turned.
            QTRY_VERIFY_WITH_TIMEOUT(rotator.connections() >= 2, 15000);
            for (const QByteArray &line : rotator.log)
                QVERIFY2(!line.startsWith("P "), line.constData());
        } else {
            const QString shown = p.text("LabelPosition");
            QVERIFY2(shown.startsWith("24.0°, last read "), qPrintable(shown));
            const QTime read = QTime::fromString(shown.mid(QString("24.0°, last read ").size()), "HH:mm:ss");
            QVERIFY2(read.isValid() && shown.size() == QString("24.0°, last read 00:00:00").size(),
                     qPrintable(shown));
            QVERIFY(read >= started.addMSecs(-started.msec()) && read <= QTime::currentTime());
        }
        QCOMPARE(p.find<HeadingDial>("Dial")->heading(), std::nullopt);
        QCOMPARE(served(), QString());
    }

    // A turn lost to a silent rotator is sent again only on a fresh
    // connection, once the rotator has answered a position request there.
    void resendsAfterAReading()
    {
        ScriptedRotator rotator;
        QVERIFY(rotator.listen());
        LinkServer quarbel({"Quarbel", "Data", {"Azimuth"}});
        QVERIFY(quarbel.start().listening());
        quarbel.publish(24.0L);
        Program p;
        PivotrakSettings s;
        s.server = "Quarbel";
        s.hamlib = {hamlib_network_model, rotator.address(), 9600};
        p.settings(s);
        p.start();
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("24.0°"), 10000);
        rotator.script.insert("P", {ScriptedRotator::Silent, {}, 0, 1});
        quarbel.publish(30.0L);
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelLinkState"),
                                  QString("error: The rotator does not answer: no reply within 2 s."), 10000);
        QVERIFY2(rotator.azimuth == 24.0, rotator.log.join(' ').constData());
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("30.0°"), 20000);
        QTRY_COMPARE(p.text("LabelLinkState"), QString("connected"));
        QCOMPARE(rotator.last_connection().mid(0, 3),
                 (QList<QByteArray>{"\\dump_state", "p", "P 30.00 0.00"}));
        QCOMPARE(rotator.log.count("P 30.00 0.00"), 2);
        QCOMPARE(p.window->heading_server().item_text(PivotrakWindow::heading_item), QString("30"));
    }

    // A rotator already at its parking position is parked at the first
    // reading; a new link while parking leaves the rotator held, and says
    // so rather than waiting for a park the new link never sent.
    void parkedWhereItStands()
    {
        ScriptedRotator rotator;
        QVERIFY(rotator.listen());
        LinkServer quarbel({"Quarbel", "Data", {"Azimuth"}});
        QVERIFY(quarbel.start().listening());
        quarbel.publish(24.0L);
        Program p;
        PivotrakSettings s;
        s.server = "Quarbel";
        s.hamlib = {hamlib_network_model, rotator.address(), 9600};
        p.settings(s);
        p.start();
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("24.0°"), 10000);
        QTRY_VERIFY(p.find<QPushButton>("ButtonPark")->isEnabled());
        QTest::mouseClick(p.find<QPushButton>("ButtonPark"), Qt::LeftButton);
        QCOMPARE(p.text("LabelTarget"), QString("parking"));
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelTarget"), QString("parked"), 10000);
        QVERIFY(rotator.log.contains("K"));
        QTest::mouseClick(p.find<QPushButton>("ButtonResume"), Qt::LeftButton);
        QCOMPARE(p.text("LabelTarget"), QString("24°"));

        QTest::mouseClick(p.find<QPushButton>("ButtonPark"), Qt::LeftButton);
        p.window->apply_settings(p.window->settings());  // a new link before any answer
        QCOMPARE(p.text("LabelTarget"), QString("stopped"));
        QVERIFY(p.find<QPushButton>("ButtonResume")->isEnabled());
        quarbel.publish(30.0L);
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelLinkState"), QString("connected"), 10000);
        QCOMPARE(rotator.log.count("P 30.00 0.00"), 0);
    }

    // From a published azimuth to a turned rotator, with Hamlib's own rotctld
    // (its dummy rotator) at the far end; then a rotctld that stops answering
    // leaves the window responsive, is reported, and is followed again once
    // it answers.
    void turnsRotctld()
    {
        const quint16 port = free_tcp_port();
        QVERIFY(port);
        QProcess rotctld;
        // -vvvv: rotctld logs each command it carries out.
        rotctld.start("rotctld", {"-m", "1", "-vvvv", "-T", "127.0.0.1", "-t", QString::number(port)});
        QVERIFY2(rotctld.waitForStarted(5000), "rotctld (Debian libhamlib-utils) is needed");
        auto cleanup = qScopeGuard([&] {
            ::kill(pid_t(rotctld.processId()), SIGCONT);
            rotctld.kill();
            rotctld.waitForFinished(5000);
        });
        QVERIFY(QTest::qWaitFor([&] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            return s.waitForConnected(200);
        }, 5000));
        QCOMPARE(rotctl_azimuth(port), std::optional<double>(0));

        // Quarbel's own server, as Quarbel runs it.
        LinkServer quarbel({"Quarbel", "Data", {"Azimuth"}});
        QVERIFY(quarbel.start().listening());
        quarbel.publish(24.4L);
        Program p;
        PivotrakSettings s;
        s.server = "Quarbel";
        s.hamlib = {hamlib_network_model, QString("127.0.0.1:%1").arg(port), 9600};
        p.settings(s);
        p.start();
        QTRY_COMPARE(p.text("LabelTarget"), QString("24°"));
        QVERIFY(wait_rotctl_at(port, 24, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("24.0°"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelLinkState"), QString("connected"), 5000);
        QCOMPARE(p.find<HeadingDial>("Dial")->heading(), std::optional<double>(24));
        QVERIFY(p.find<QPushButton>("ButtonStop")->isEnabled());

        // The heading the rotator reports is served under Pivotrak's name.
        AzimuthClient heading(nullptr, "Heading");
        QSignalSpy headings(&heading, &AzimuthClient::value_received);
        heading.follow("Pivotrak");
        QTRY_COMPARE(headings.size(), 1);
        QCOMPARE(headings.at(0).at(0).toInt(), 24);
        QCOMPARE(p.text("LabelMessage"), QString());
        // One turn for the one target, however often the position was read.
        QStringList turns;
        for (const QByteArray &line : rotctld.readAllStandardError().split('\n'))
            if (line.startsWith("rot_set_position called"))
                turns << QString::fromLatin1(line.trimmed());
        QCOMPARE(turns, QStringList{"rot_set_position called az=24.00 el=0.00"});

        // rotctld frozen; a new target comes in meanwhile.
        QCOMPARE(::kill(pid_t(rotctld.processId()), SIGSTOP), 0);
        quarbel.publish(11.5L);
        QTRY_COMPARE(p.text("LabelTarget"), QString("12°"));
        Probe probe;
        p.window->installEventFilter(&probe);
        qint64 worst = 0;
        int probes = 0;
        QElapsedTimer outage;
        outage.start();
        while (!p.text("LabelLinkState").startsWith("error: ") && outage.elapsed() < 60000) {
            probe.seen = false;
            QElapsedTimer latency;
            latency.start();
            QCoreApplication::postEvent(p.window.get(), new QEvent(Probe::type));
            while (!probe.seen)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            worst = std::max(worst, latency.elapsed());
            ++probes;
            QTest::qWait(20);
        }
        QVERIFY(probes > 10);  // the outage was probed while it lasted
        QVERIFY2(worst < 50, qPrintable(QString("an event waited %1 ms").arg(worst)));
        QVERIFY2(p.text("LabelLinkState").startsWith("error: The rotator does not answer: "),
                 qPrintable(p.text("LabelLinkState")));

        // Thawed: the link comes back by itself and sends the target it missed.
        QCOMPARE(::kill(pid_t(rotctld.processId()), SIGCONT), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!p.text("LabelLinkState").startsWith("error"), 30000);
        QVERIFY(wait_rotctl_at(port, 12, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("12.0°"), 5000);
        QTRY_COMPARE(heading.value(), std::optional<int>(12));
        QCOMPARE(p.text("LabelLink"), QString("Hamlib NET rotctl on 127.0.0.1:%1").arg(port));

        // Stop halts a turn half way. The dummy turns -180..450, so 200° is
        // reached the shorter way round, at -160.
        quarbel.publish(200.0L);
        QTRY_COMPARE(p.text("LabelTarget"), QString("200°"));
        QVERIFY(QTest::qWaitFor([&] { return rotctl_azimuth(port).value_or(12) < 10; }, 10000));
        QVERIFY(rotctld.readAllStandardError().contains("rot_set_position called az=-160.00 el=0.00"));
        QCOMPARE(p.text("LabelLinkState"), QString("moving"));
        QVERIFY(!p.find<QPushButton>("ButtonResume")->isEnabled());
        QTest::mouseClick(p.find<QPushButton>("ButtonStop"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelLinkState"), QString("connected"), 5000);
        QCOMPARE(p.text("LabelTarget"), QString("stopped"));
        QVERIFY(p.find<QPushButton>("ButtonResume")->isEnabled());
        const std::optional<double> stopped = rotctl_azimuth(port);
        QVERIFY(stopped && *stopped > -80 && *stopped < 10);
        // Held until Resume: a new azimuth meanwhile turns nothing.
        quarbel.publish(150.0L);
        QTest::qWait(1500);
        const std::optional<double> later = rotctl_azimuth(port);
        QVERIFY(later);
        QCOMPARE(*later, *stopped);
        QCOMPARE(p.text("LabelTarget"), QString("stopped"));
        // Resume follows again, from the azimuth served now.
        QTest::mouseClick(p.find<QPushButton>("ButtonResume"), Qt::LeftButton);
        QCOMPARE(p.text("LabelTarget"), QString("150°"));
        QVERIFY(!p.find<QPushButton>("ButtonResume")->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return rotctl_azimuth(port).value_or(0) > *stopped + 2; }, 10000));

        // Park sends it to its parking position (the dummy's is north),
        // says so until it is there, and holds it there.
        QVERIFY(p.find<QPushButton>("ButtonPark")->isEnabled());
        QTest::mouseClick(p.find<QPushButton>("ButtonPark"), Qt::LeftButton);
        QCOMPARE(p.text("LabelTarget"), QString("parking"));
        QCOMPARE(p.find<HeadingDial>("Dial")->target(), std::nullopt);
        QVERIFY(wait_rotctl_at(port, 0, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelPosition"), QString("0.0°"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(p.text("LabelTarget"), QString("parked"), 5000);
        QCOMPARE(p.text("LabelLinkState"), QString("connected"));
        quarbel.publish(40.0L);
        QTest::qWait(1500);
        QCOMPARE(rotctl_azimuth(port), std::optional<double>(0));
        QCOMPARE(p.text("LabelTarget"), QString("parked"));
        QTest::mouseClick(p.find<QPushButton>("ButtonResume"), Qt::LeftButton);
        QCOMPARE(p.text("LabelTarget"), QString("40°"));
        QVERIFY(wait_rotctl_at(port, 40, 30000));
    }
};

// Creates a QApplication, which the widgets need. The moc include has to follow because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPivotrakWindow)
#include "tst_pivotrak_window.moc"
