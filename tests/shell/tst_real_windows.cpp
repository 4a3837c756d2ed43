// The program's windows on a real X display with a window manager (Xvfb and
// openbox, started here), driven with xdotool as a user would: where the
// keyboard goes, what comes back to the front, where dialogs open.
// Each case runs its own copy of the program from a folder of its own, with
// a private runtime folder so that its azimuth server meets no other copy.

#include "support/x_display.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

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

    QString run(const QString &tool, const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(x.name));
        p.setProcessEnvironment(env);
        p.start(tool, args);
        if (!p.waitForFinished(10000))
            p.kill();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QString xdo(const QStringList &args) { return run(QStringLiteral("xdotool"), args); }

    // Starts the program; configuration: its settings file, or none.
    bool start(const QByteArray &configuration)
    {
        if (!x.start() || !x.start_window_manager())
            return false;
        // The window manager manages the screen before the program maps its
        // windows, or it would not give them the keyboard.
        const bool managing = QTest::qWaitFor([&] {
            return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QStringLiteral("window id"));
        }, 10000);
        if (!managing)
            return false;
        const QString executable = program.filePath(QStringLiteral("Quarbel"));
        if (!QFile::copy(QStringLiteral(QUARBEL_EXECUTABLE), executable))
            return false;
        if (!configuration.isEmpty()) {
            QFile f(program.filePath(QStringLiteral("Quarbel.ini")));
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(configuration);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(x.name));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        app.setProcessEnvironment(env);
        app.start(executable, {});
        return app.waitForStarted(5000);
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
        return QTest::qWaitFor([&] { return active_title() == title; }, 10000);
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
        if (!app.waitForFinished(10000))
            app.kill();
        QFile f(program.filePath(QStringLiteral("Quarbel.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ~Desktop()
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(3000);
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
        QVERIFY(d.start({}));
        QVERIFY2(d.wait_active(kInit), qPrintable(d.active_title()));
        const qulonglong main = d.window(kMainPattern);
        const qulonglong init = d.window(QStringLiteral("^Quarbel - Initialisation$"));
        QVERIFY(main && init);
        // The dialog belongs to the main window.
        QVERIFY(d.run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(init),
                                                 QStringLiteral("WM_TRANSIENT_FOR")})
                    .endsWith(QStringLiteral("0x") + QString::number(main, 16)));
        if (clickMain) {
            // On the title panel, away from any control.
            d.xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(main),
                   QStringLiteral("420"), QStringLiteral("45"), QStringLiteral("click"), QStringLiteral("1")});
            QTest::qWait(500);
            QVERIFY2(d.wait_active(kInit), qPrintable(d.active_title()));
        }
        d.type(QStringLiteral("fn42aa"));
        QTest::qWait(300);
        const QByteArray settings = d.stop_and_read_settings();
        QVERIFY2(settings.contains("QRA_LOCATOR=FN42AA\r\n"), settings.constData());
    }

    void minimised_dialog_comes_back_on_init()
    {
        Desktop d;
        QVERIFY(d.start(kStation));
        QVERIFY(d.wait_active(QStringLiteral("Quarbel  V1.5.7[DX]")));
        d.keys(QStringLiteral("alt+i"));
        QVERIFY2(d.wait_active(kInit), qPrintable(d.active_title()));
        const qulonglong init = d.window(QStringLiteral("^Quarbel - Initialisation$"));
        QVERIFY(init);
        const qulonglong main = d.window(kMainPattern);
        QVERIFY(main);
        d.xdo({QStringLiteral("windowminimize"), QString::number(init)});
        QVERIFY(QTest::qWaitFor([&] { return d.window(QStringLiteral("^Quarbel - Initialisation$")) == 0; },
                                5000));
        // The window manager may take the owner along; the user brings the
        // main window back, then asks for Init.
        d.xdo({QStringLiteral("windowactivate"), QString::number(main)});
        QVERIFY2(d.wait_active(QStringLiteral("Quarbel  V1.5.7[DX]")), qPrintable(d.active_title()));
        d.keys(QStringLiteral("alt+i"));
        QVERIFY2(d.wait_active(kInit), qPrintable(d.active_title()));
        // The keyboard is in the dialog's locator, its text selected.
        d.type(QStringLiteral("fn42aa"));
        QTest::qWait(300);
        const QByteArray settings = d.stop_and_read_settings();
        QVERIFY2(settings.contains("QRA_LOCATOR=FN42AA\r\n"), settings.constData());
    }

    void converter_opens_over_the_window_then_where_it_was_left()
    {
        Desktop d;
        QVERIFY(d.start(kStation));
        QVERIFY(d.wait_active(QStringLiteral("Quarbel  V1.5.7[DX]")));
        const qulonglong main = d.window(kMainPattern);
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
        const qulonglong conv = d.window(QStringLiteral("^Convert Deg/Min/Sec => Decimal$"));
        QVERIFY(conv);
        const QRect first = d.geometry(conv);
        const QPoint offset = first.center() - d.geometry(main).center();
        QVERIFY2(qAbs(offset.x()) <= 30 && qAbs(offset.y()) <= 30,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));

        d.xdo({QStringLiteral("windowmove"), QString::number(conv), QString::number(first.x() + 70),
               QString::number(first.y() + 50)});
        QVERIFY(QTest::qWaitFor([&] { return d.position(conv) != first.topLeft(); }, 5000));
        QTest::qWait(300);
        const QPoint moved = d.position(conv);
        d.keys(QStringLiteral("alt+F4"));
        QVERIFY(QTest::qWaitFor([&] { return d.window(QStringLiteral("^Convert Deg")) == 0; }, 5000));
        QVERIFY2(d.wait_active(QStringLiteral("Quarbel  V1.5.7[DX]")), qPrintable(d.active_title()));

        open_converter();
        QVERIFY2(d.wait_active(kConverter), qPrintable(d.active_title()));
        QTest::qWait(300);
        QCOMPARE(d.position(d.window(QStringLiteral("^Convert Deg/Min/Sec => Decimal$"))), moved);
    }
};

QTEST_GUILESS_MAIN(TestRealWindows)
#include "tst_real_windows.moc"
