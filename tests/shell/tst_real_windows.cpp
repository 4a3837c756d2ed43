// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows on a real X display with a window manager (Xvfb and
// openbox, started here), driven with xdotool as a user would: where the
// keyboard goes, what comes back to the front, where dialogs open.
// Each case runs its own copy of the program from a folder of its own, with
// a private runtime folder so that its azimuth server meets no other copy.

#include "support/x_display.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Waits for a state the next steps count on, up to the ceiling; what checks
// the outcome comes after. A wait that runs out says so in the log.
template <typename Predicate>
void settle(const char *what, Predicate done)
{
    if (!QTest::qWaitFor(done, kDesktopWait))
        qWarning("still waiting after %d ms: %s", kDesktopWait, what);
}

const QString kInit = QStringLiteral("Quarbel - Initialisation");
// The main window, titled "Quarbel" until its first activation.
const QString kMainPattern = QStringLiteral("^Quarbel(  V1\\.5\\.7\\[DX\\])?$");
const QString kConverter = QStringLiteral("Convert Deg/Min/Sec => Decimal");
const QByteArray kStation = "[QUARBEL V1.5.7 DX]\r\nLANGUAGE=ENGLISH\r\nQRA_LOCATOR=JN18EU\r\n"
                            "LATTITUDE=N48.854\r\nLONGITUDE=E2.375\r\nUNIT=KM\r\n";

struct Desktop {
    XServer x;
    QTemporaryDir program, runtime;
    QProcess app;
    QProcess spy;                    // the window manager's changes of the active window
    QList<qulonglong> activations;   // one entry a change, in order
    int marks_set = 0, mark_seen = 0; // see settle_spy
    QString failure;                 // the step of the start that failed
    QHash<QString, QString> extra_environment;  // for the program, set before start()

    QString run(const QString &tool, const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(x.name));
        p.setProcessEnvironment(env);
        p.start(tool, args);
        if (!p.waitForFinished(kDesktopWait))
            p.kill();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QString xdo(const QStringList &args) { return run(QStringLiteral("xdotool"), args); }

    // Starts the program; configuration: its settings file, or none.
    bool start(const QByteArray &configuration)
    {
        if (!x.start())
            return fail("Xvfb did not start");
        if (!x.start_window_manager())
            return fail("openbox did not start");
        // The window manager manages the screen before the program maps its
        // windows, or it would not give them the keyboard.
        const bool managing = QTest::qWaitFor([&] {
            return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QStringLiteral("window id"));
        }, kDesktopWait);
        if (!managing)
            return fail("openbox did not manage the screen");
        if (!start_spy())
            return fail("xprop -spy did not start");
        const QString executable = program.filePath(QStringLiteral("Quarbel"));
        if (!QFile::copy(QStringLiteral(QUARBEL_EXECUTABLE), executable))
            return fail("the program could not be copied");
        if (!configuration.isEmpty()) {
            QFile f(program.filePath(QStringLiteral("Quarbel.ini")));
            if (!f.open(QIODevice::WriteOnly))
                return fail("the settings file could not be written");
            f.write(configuration);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(x.name));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // No session bus: none is started for the X display behind the
        // test's back, whose services can keep the first window waiting.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        for (auto it = extra_environment.cbegin(); it != extra_environment.cend(); ++it)
            env.insert(it.key(), it.value());
        app.setProcessEnvironment(env);
        app.start(executable, {});
        if (!app.waitForStarted(kDesktopWait))
            return fail("the program did not start");
        return true;
    }
    bool fail(const char *step)
    {
        failure = QLatin1String(step);
        return false;
    }
    // Follows _NET_ACTIVE_WINDOW: every change is counted, also one that
    // polling would miss. xprop reads the value only when it gets to the
    // change, so the values of quick changes can all read as the last one.
    bool start_spy()
    {
        // xprop follows only a property whose name exists already.
        set_mark();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(x.name));
        spy.setProcessEnvironment(env);
        QObject::connect(&spy, &QProcess::readyReadStandardOutput, &spy, [this] {
            while (spy.canReadLine()) {
                const QByteArray line = spy.readLine();
                if (line.startsWith("QUARBEL_TEST_MARK(CARDINAL) = ")) {
                    mark_seen = line.mid(30).trimmed().toInt();
                    continue;
                }
                const int at = line.indexOf("# 0x");
                if (at >= 0)
                    activations << line.mid(at + 4).trimmed().toULongLong(nullptr, 16);
            }
        });
        spy.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-spy"),
                                           QStringLiteral("_NET_ACTIVE_WINDOW"), QStringLiteral("QUARBEL_TEST_MARK")});
        return spy.waitForStarted(kDesktopWait);
    }
    // Sets a mark of our own on the root window and waits until the spy
    // reports it: every change of the active window before it is then in
    // `activations`.
    bool settle_spy()
    {
        ++marks_set;
        set_mark();
        return QTest::qWaitFor([&] { return mark_seen == marks_set; }, kDesktopWait);
    }
    void set_mark()
    {
        run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("QUARBEL_TEST_MARK"),
                                      QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("QUARBEL_TEST_MARK"),
                                      QString::number(marks_set)});
    }

    // The visible window whose whole title matches the pattern, or 0.
    qulonglong window(const QString &titlePattern)
    {
        return xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    titlePattern})
            .section(u'\n', 0, 0)
            .toULongLong();
    }
    QString active_title()
    {
        return xdo({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
    }
    bool wait_active(const QString &title)
    {
        return QTest::qWaitFor([&] { return active_title() == title; }, kDesktopWait);
    }
    // The visible window whose title matches, once it shows, or 0.
    qulonglong wait_window(const QString &titlePattern)
    {
        qulonglong id = 0;
        settle("a window shown", [&] { return (id = window(titlePattern)) != 0; });
        return id;
    }
    bool wait_gone(const QString &titlePattern)
    {
        return QTest::qWaitFor([&] { return window(titlePattern) == 0; }, kDesktopWait);
    }
    // Closes the local dialog with the window manager's key, after the keys
    // typed into it: the program handles its X events in order, so once the
    // dialog is gone it has taken every key typed before. With a station the
    // dialog closes without a question.
    void close_init_after_typing()
    {
        keys(QStringLiteral("alt+F4"));
        settle("the local dialog closed", [&] { return window(QStringLiteral("^Quarbel - Initialisation$")) == 0; });
    }
    QPoint position(qulonglong id)
    {
        const QString shell = xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                   QString::number(id)});
        const auto value = [&](const char *name) {
            return QRegularExpression(QLatin1String(name) + QStringLiteral("=(-?\\d+)"))
                .match(shell).captured(1).toInt();
        };
        return {value("X"), value("Y")};
    }
    // Left and top borders of the window manager's frame around `id`.
    QPoint frame_inset(qulonglong id)
    {
        const QStringList extents = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id),
                                                                  QStringLiteral("_NET_FRAME_EXTENTS")})
                                        .section(u'=', 1)
                                        .split(u',');
        if (extents.size() != 4)
            return {};
        return {extents[0].trimmed().toInt(), extents[2].trimmed().toInt()};
    }
    // The window with the window manager's frame around it, from the X
    // server's own account of where the window lies (xdotool's position of
    // a framed window can be off by the frame).
    QRect frame(qulonglong id)
    {
        const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
        const auto value = [&](const char *name) {
            return QRegularExpression(QLatin1String(name) + QStringLiteral(":\\s+(-?\\d+)")).match(info).captured(1).toInt();
        };
        const QRect inner(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                          value("Height"));
        const QStringList extents = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id),
                                                                  QStringLiteral("_NET_FRAME_EXTENTS")})
                                        .section(u'=', 1)
                                        .split(u',');
        if (extents.size() != 4)
            return inner;
        return inner.adjusted(-extents[0].trimmed().toInt(), -extents[2].trimmed().toInt(),
                              extents[1].trimmed().toInt(), extents[3].trimmed().toInt());
    }
    QRect geometry(qulonglong id)
    {
        const QString shell = xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                   QString::number(id)});
        const auto value = [&](const char *name) {
            return QRegularExpression(QLatin1String(name) + QStringLiteral("=(-?\\d+)"))
                .match(shell).captured(1).toInt();
        };
        return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
    }
    void keys(const QString &keys) { xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), keys}); }
    void type(const QString &text)
    {
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), text});
    }
    // Ends the program as the session does; it writes its settings file.
    QByteArray stop_and_read_settings()
    {
        ::kill(pid_t(app.processId()), SIGTERM);
        if (!app.waitForFinished(kDesktopWait))
            app.kill();
        QFile f(program.filePath(QStringLiteral("Quarbel.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ~Desktop()
    {
        for (QProcess *p : {&app, &spy}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }
};

} // namespace

class TestRealWindows : public QObject {
    Q_OBJECT
private slots:
    void locator_typed_at_the_first_start_data()
    {
        QTest::addColumn<bool>("clickMain");
        QTest::newRow("first key") << false;
        QTest::newRow("after a click on the main window") << true;
    }
    void locator_typed_at_the_first_start()
    {
        QFETCH(bool, clickMain);
        Desktop d;
        QVERIFY2(d.start({}), qPrintable(d.failure));
        QVERIFY2(d.wait_active(kInit), qPrintable(d.active_title()));
        const qulonglong main = d.wait_window(kMainPattern);
        const qulonglong init = d.wait_window(QStringLiteral("^Quarbel - Initialisation$"));
        QVERIFY(main && init);
        // The dialog belongs to the main window.
        QVERIFY(d.run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(init),
                                                 QStringLiteral("WM_TRANSIENT_FOR")})
                    .endsWith(QStringLiteral("0x") + QString::number(main, 16)));
        if (clickMain) {
            // The start-up's activations are over (the main window was
            // active once, which gave it its full title, and the dialog is
            // in front again); counted from here.
            settle("the main window's first activation", [&] {
                return d.xdo({QStringLiteral("getwindowname"), QString::number(main)})
                       == QStringLiteral("Quarbel  V1.5.7[DX]");
            });
            QVERIFY2(d.wait_active(kInit), qPrintable(d.active_title()));
            QVERIFY(d.settle_spy());
            const qsizetype before = d.activations.size();
            // On the title panel, away from any control.
            d.xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(main),
                   QStringLiteral("420"), QStringLiteral("45"), QStringLiteral("click"), QStringLiteral("1")});
            // The click makes the main window active for a moment (at least
            // two changes: away from the dialog and back to it).
            settle("the main window activated by the click", [&] { return d.activations.size() >= before + 2; });
            QVERIFY2(d.wait_active(kInit), qPrintable(d.active_title()));
        }
        d.type(QStringLiteral("fn42aa"));
        d.close_init_after_typing();
        const QByteArray settings = d.stop_and_read_settings();
        QVERIFY2(settings.contains("QRA_LOCATOR=FN42AA\r\n"), settings.constData());
    }

    void minimised_dialog_comes_back_on_init()
    {
        Desktop d;
        QVERIFY2(d.start(kStation), qPrintable(d.failure));
        QVERIFY(d.wait_active(QStringLiteral("Quarbel  V1.5.7[DX]")));
        d.keys(QStringLiteral("alt+i"));
        QVERIFY2(d.wait_active(kInit), qPrintable(d.active_title()));
        const qulonglong init = d.wait_window(QStringLiteral("^Quarbel - Initialisation$"));
        QVERIFY(init);
        const qulonglong main = d.wait_window(kMainPattern);
        QVERIFY(main);
        d.xdo({QStringLiteral("windowminimize"), QString::number(init)});
        QVERIFY(d.wait_gone(QStringLiteral("^Quarbel - Initialisation$")));
        // The window manager may take the owner along; the user brings the
        // main window back, then asks for Init.
        d.xdo({QStringLiteral("windowactivate"), QString::number(main)});
        QVERIFY2(d.wait_active(QStringLiteral("Quarbel  V1.5.7[DX]")), qPrintable(d.active_title()));
        d.keys(QStringLiteral("alt+i"));
        QVERIFY2(d.wait_active(kInit), qPrintable(d.active_title()));
        // The keyboard is in the dialog's locator, its text selected.
        d.type(QStringLiteral("fn42aa"));
        d.close_init_after_typing();
        const QByteArray settings = d.stop_and_read_settings();
        QVERIFY2(settings.contains("QRA_LOCATOR=FN42AA\r\n"), settings.constData());
    }

    void converter_opens_over_the_window_then_where_it_was_left()
    {
        Desktop d;
        QVERIFY2(d.start(kStation), qPrintable(d.failure));
        QVERIFY(d.wait_active(QStringLiteral("Quarbel  V1.5.7[DX]")));
        const qulonglong main = d.wait_window(kMainPattern);
        QVERIFY(main);
        // The main window cannot be resized: its smallest and largest sizes agree.
        const QString hints = d.run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(main),
                                                              QStringLiteral("WM_NORMAL_HINTS")});
        const auto size = [&](const char *which) {
            return QRegularExpression(QLatin1String(which) + QStringLiteral(" size: (\\d+ by \\d+)"))
                .match(hints).captured(1);
        };
        QVERIFY2(!size("minimum").isEmpty() && size("minimum") == size("maximum"), qPrintable(hints));

        // From the directory list, back to the DX panel's "?" button.
        // Through the menu bar: Alt, then "?" (the last menu), its last item.
        const auto open_converter = [&] {
            for (const char *key : {"alt", "Left", "Down", "Up", "Return"}) {
                d.keys(QLatin1String(key));
                QTest::qWait(300);
            }
        };
        open_converter();
        QVERIFY2(d.wait_active(kConverter), qPrintable(d.active_title()));
        const qulonglong conv = d.wait_window(QStringLiteral("^Convert Deg/Min/Sec => Decimal$"));
        QVERIFY(conv);
        // Centred over the main window, once the window manager has shown it.
        const auto centred = [&] {
            const QPoint o = d.geometry(conv).center() - d.geometry(main).center();
            return qAbs(o.x()) <= 30 && qAbs(o.y()) <= 30;
        };
        settle("the converter centred", centred);
        const QRect first = d.geometry(conv);
        const QPoint offset = first.center() - d.geometry(main).center();
        QVERIFY2(qAbs(offset.x()) <= 30 && qAbs(offset.y()) <= 30,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));

        const QPoint target(first.x() + 70, first.y() + 50);
        d.xdo({QStringLiteral("windowmove"), QString::number(conv), QString::number(target.x()),
               QString::number(target.y())});
        QVERIFY(QTest::qWaitFor([&] { return d.position(conv) != first.topLeft(); }, kDesktopWait));
        // The frame goes where it was asked; the window read here lies inside
        // it by the frame's left and top borders. Once there, the move is done.
        const QPoint inside = d.frame_inset(conv);
        settle("the converter moved", [&] { return d.position(conv) == target + inside; });
        const QPoint moved = d.position(conv);
        d.keys(QStringLiteral("alt+F4"));
        QVERIFY(d.wait_gone(QStringLiteral("^Convert Deg")));
        QVERIFY2(d.wait_active(QStringLiteral("Quarbel  V1.5.7[DX]")), qPrintable(d.active_title()));

        open_converter();
        QVERIFY2(d.wait_active(kConverter), qPrintable(d.active_title()));
        const qulonglong again = d.wait_window(QStringLiteral("^Convert Deg/Min/Sec => Decimal$"));
        QVERIFY(again);
        settle("the converter back where it was left", [&] { return d.position(again) == moved; });
        QCOMPARE(d.position(again), moved);
    }

    void map_opens_inside_the_screen_beside_the_window_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::newRow("scale 1") << QStringLiteral("1");
        QTest::newRow("scale 2") << QStringLiteral("2");
    }

    // On the 640 x 480 screen the map fits only smaller than it would be:
    // still wholly on the screen, frame and all, and kept at the end.
    void map_opens_inside_the_screen_beside_the_window()
    {
        QFETCH(QString, scale);
        Desktop d;
        d.extra_environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        QVERIFY2(d.start(kStation), qPrintable(d.failure));
        QVERIFY(d.wait_active(QStringLiteral("Quarbel  V1.5.7[DX]")));
        // The menu bar: Quit, Init, then Map.
        for (const char *key : {"alt", "Right", "Right", "Return"}) {
            d.keys(QLatin1String(key));
            QTest::qWait(300);
        }
        const qulonglong map = d.wait_window(QStringLiteral("^Map – JN18EU$"));
        QVERIFY2(map, qPrintable(d.active_title()));
        const QRect screen(0, 0, 640, 480);
        settle("the map framed", [&] { return d.frame(map).size() != d.geometry(map).size(); });
        const QRect framed = d.frame(map);
        QVERIFY2(screen.contains(framed), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(framed.x()).arg(framed.y())
                                                          .arg(framed.width()).arg(framed.height())));
        const QByteArray settings = d.stop_and_read_settings();
        QVERIFY2(settings.contains("\r\nMAP_WINDOW="), settings.constData());
    }
};

QTEST_GUILESS_MAIN(TestRealWindows)
#include "tst_real_windows.moc"
