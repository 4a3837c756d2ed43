// SPDX-License-Identifier: GPL-3.0-or-later
// Random user actions on the real main window, checking after each what must
// always hold. One run with a fixed seed, and one with a seed drawn from the
// commit the tree is at (from its files where it is no git checkout): each
// commit tries paths of its own, and a run of the same tree is the same run,
// so that a test never passes or fails by chance. Each seed is printed.
// QUARBEL_MONKEY_SEED replays a printed seed; QUARBEL_MONKEY_FRESH_SEEDS=N
// adds N fresh random seeds, to explore beyond those; QUARBEL_MONKEY_ACTIONS
// sets the length of each run.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>

#include "desktop/platform.h"
#include "geodesy/numbers.h"
#include "beam/beam_panel.h"
#include "support/harness.h"

namespace {

// Texts a user may paste: long, odd, out of range, in other scripts.
const QStringList pastes = {
    QStringLiteral("JN18EU"), QStringLiteral("fn42aa"), QStringLiteral("48.854"),
    QStringLiteral("2,375"), QStringLiteral("-33.9"), QStringLiteral("1e200"),
    QStringLiteral("1e-99999"), QStringLiteral("1.18973e4932"), QStringLiteral("nan"),
    QStringLiteral("inf"), QStringLiteral("359.5"), QStringLiteral("  12  "),
    QStringLiteral("VK6\tPerth\t31.95S\t115.86E"), QStringLiteral("a\nb\r\nc"),
    QStringLiteral("\x01\x02\x1b[31m"), QString(5000, u'9'), QString(300, u'A'),
    QStringLiteral("ﬀ18EU"), QStringLiteral("日本語"), QStringLiteral("עברית"),
    QStringLiteral("😀😀"), QStringLiteral("1,2.3"), QStringLiteral("+.5e+3"),
    QStringLiteral("<b>x</b>"), QStringLiteral("%s%n"), QStringLiteral("W6XYZ"),
    QStringLiteral("KH6/W1AW"), QString(),
};

const Qt::Key keys[] = {
    Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
    Qt::Key_End, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Up, Qt::Key_Down,
    Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space,
};

// Characters typed one by one: what the fields expect, and what they must refuse.
const QString typed = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXabcdefghijklmnopqrx0123456789.,-+eE NSEW/\t");

bool has_control_character(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

class Monkey {
public:
    Monkey(Harness &h, quint32 seed) : m_h(h), m_random(seed) {}

    QString step()
    {
        const auto window = m_h.window.get();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        switch (m_random.bounded(9)) {
        case 0: {
            const QString text = random_text(1 + m_random.bounded(8));
            QTest::keyClicks(target, text);
            return QStringLiteral("type \"%1\" into %2").arg(text, target->objectName());
        }
        case 1: {
            const Qt::Key key = keys[m_random.bounded(int(std::size(keys)))];
            QTest::keyClick(target, key);
            return QStringLiteral("key %1 into %2").arg(int(key)).arg(target->objectName());
        }
        case 2: {
            QAbstractButton *b = pick<QAbstractButton>();
            if (!b)
                return QStringLiteral("no button");
            QTest::mouseClick(b, Qt::LeftButton);
            return QStringLiteral("click %1").arg(b->objectName());
        }
        case 3: {
            QComboBox *c = pick<QComboBox>();
            if (!c || c->count() == 0)
                return QStringLiteral("no list");
            c->setFocus();
            const int row = m_random.bounded(c->count());
            c->setCurrentIndex(row);
            emit c->activated(row);
            return QStringLiteral("pick row %1 of %2").arg(row).arg(c->objectName());
        }
        case 4: {
            QAction *a = pick_action();
            if (!a)
                return QStringLiteral("no action");
            a->trigger();
            if (!window->isVisible()) {
                window->show();
                m_h.activate_main();
            }
            return QStringLiteral("menu %1").arg(a->objectName());
        }
        case 5: {
            QLineEdit *e = pick<QLineEdit>();
            if (!e)
                return QStringLiteral("no field");
            e->window()->activateWindow();
            QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(m_random.bounded(qMax(1, e->width())), e->height() / 2));
            return QStringLiteral("click into %1").arg(e->objectName());
        }
        case 6: {
            const QString text = pastes[m_random.bounded(int(pastes.size()))];
            QApplication::clipboard()->setText(text);
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
            return QStringLiteral("paste %1 chars into %2").arg(text.size()).arg(target->objectName());
        }
        case 7:
            window->TimerSecondeTimer();
            return QStringLiteral("clock tick");
        default:
            m_h.activate_main();
            return QStringLiteral("activate the main window");
        }
    }

private:
    QString random_text(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += typed[m_random.bounded(int(typed.size()))];
        return s;
    }

    // A visible, enabled control of any of the program's windows.
    template <typename W> W *pick()
    {
        QList<W *> all;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                for (W *w : top->findChildren<W *>())
                    if (w->isVisible() && w->isEnabled())
                        all << w;
        return all.isEmpty() ? nullptr : all[m_random.bounded(int(all.size()))];
    }

    QAction *pick_action()
    {
        QList<QAction *> all;
        for (QAction *a : m_h.window->findChildren<QAction *>())
            if (a->isEnabled() && !a->objectName().isEmpty() && !a->menu())
                all << a;
        return all.isEmpty() ? nullptr : all[m_random.bounded(int(all.size()))];
    }

    Harness &m_h;
    QRandomGenerator m_random;
};

// What holds after any action; empty when all does.
QString broken_invariant(Harness &h)
{
    auto box = [&](const char *name) { return h.find<QCheckBox>(name)->isChecked(); };
    if (box("CheckBoxLattitudeNordDX") == box("CheckBoxLattitudeSudDX"))
        return QStringLiteral("DX latitude boxes not opposite");
    if (box("CheckBoxLongitudeEstDX") == box("CheckBoxLongitudeOuestDX"))
        return QStringLiteral("DX longitude boxes not opposite");
    if (auto *dialog = h.window->findChild<QWidget *>(QStringLiteral("TFormInit"))) {
        auto dbox = [&](const char *name) { return dialog->findChild<QCheckBox *>(QLatin1String(name))->isChecked(); };
        if (dbox("CheckBoxLattitudeNord") == dbox("CheckBoxLattitudeSud"))
            return QStringLiteral("local latitude boxes not opposite");
        if (dbox("CheckBoxLongitudeEst") == dbox("CheckBoxLongitudeOuest"))
            return QStringLiteral("local longitude boxes not opposite");
    }
    const ProgramState &s = h.window->state();
    const QString azimuth = h.find<QLineEdit>("EditAzimut")->text();
    // Without its title the field is either empty (the user selected the
    // whole text and deleted it) or holds a decimal mark alone, typed there
    // as the start of a new value (a typed comma is turned into the point).
    if (!azimuth.isEmpty() && !azimuth.startsWith(h.window->beam_panel()->azimuth_title())
        && azimuth != QString(decimal_separator()))
        return QStringLiteral("azimuth field lost its title: ") + h.find<QLineEdit>("EditAzimut")->text();
    if (!h.find<QLineEdit>("EditDistance")->text().startsWith(h.window->beam_panel()->range_title()))
        return QStringLiteral("distance field lost its title: ") + h.find<QLineEdit>("EditDistance")->text();
    const QString &published = h.window->beam_panel()->published_text();
    if (!published.isEmpty() && published != rounded_integer_text(s.beam.azimuth))
        return QStringLiteral("published %1 for azimuth %2")
            .arg(published, format_fixed(s.beam.azimuth, 6, u'.'));
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (has_control_character(top->windowTitle()))
            return QStringLiteral("control character in a window title");
        for (QLineEdit *e : top->findChildren<QLineEdit *>())
            if (has_control_character(e->text()))
                return QStringLiteral("control character in %1: %2")
                    .arg(e->objectName(), QString::fromLatin1(e->text().toUtf8().toPercentEncoding(" ")));
        // A label may break its text into lines; nothing else.
        for (QLabel *l : top->findChildren<QLabel *>())
            if (has_control_character(QString(l->text()).remove(u'\n')))
                return QStringLiteral("control character in ") + l->objectName();
    }
    return {};
}

} // namespace

class tst_monkey : public QObject {
    Q_OBJECT
private slots:
    void random_actions_data();
    void random_actions();
};

namespace {

// The first four bytes of a digest of the tree the test was built from: the
// commit it is at, else the content of its source files.
quint32 tree_seed()
{
    const QString source = QStringLiteral(QUARBEL_SOURCE_DIR);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    QProcess git;
    git.start(QStringLiteral("git"), {QStringLiteral("-C"), source, QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    const bool committed = git.waitForFinished(30000) && git.exitStatus() == QProcess::NormalExit
                           && git.exitCode() == 0;
    if (committed) {
        digest.addData(git.readAllStandardOutput().trimmed());
    } else {
        QStringList files;
        QDirIterator it(source + QStringLiteral("/src"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        files.sort();
        for (const QString &path : files) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                digest.addData(QFileInfo(path).fileName().toUtf8());
                digest.addData(file.readAll());
            }
        }
    }
    const QByteArray bytes = digest.result();
    return quint32(quint8(bytes[0])) << 24 | quint32(quint8(bytes[1])) << 16 | quint32(quint8(bytes[2])) << 8
           | quint32(quint8(bytes[3]));
}

} // namespace

void tst_monkey::random_actions_data()
{
    QTest::addColumn<quint32>("seed");
    const QByteArray replay = qgetenv("QUARBEL_MONKEY_SEED");
    if (!replay.isEmpty()) {
        QTest::newRow("replayed seed") << quint32(replay.toULong());
        return;
    }
    QTest::newRow("fixed seed") << quint32(20261220);
    QTest::newRow("seed of the commit") << tree_seed();
    const int fresh = qEnvironmentVariableIntValue("QUARBEL_MONKEY_FRESH_SEEDS");
    for (int i = 0; i < fresh; ++i)
        QTest::addRow("fresh seed %d", i + 1) << QRandomGenerator::global()->generate();
}

void tst_monkey::random_actions()
{
    QFETCH(quint32, seed);
    const int actions = qEnvironmentVariableIntValue("QUARBEL_MONKEY_ACTIONS") > 0
                            ? qEnvironmentVariableIntValue("QUARBEL_MONKEY_ACTIONS")
                            : 50000;
    qInfo("seed %u, %d actions (replay with QUARBEL_MONKEY_SEED=%u)", seed, actions, seed);

    Harness h;
    const QByteArray settings = "[QUARBEL V1.5.7 DX]\r\nQRA_LOCATOR=JN18EU\r\nLATTITUDE=N48.854\r\n"
                                "LONGITUDE=E2.375\r\n";
    h.start(&settings);
    QVERIFY(QApplication::activeWindow() == h.window.get());
    QCOMPARE(broken_invariant(h), QString());

    Monkey monkey(h, seed);
    QStringList recent;
    for (int n = 0; n < actions; ++n) {
        recent << monkey.step();
        if (recent.size() > 8)
            recent.removeFirst();
        const QString broken = broken_invariant(h);
        if (!broken.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1, action %2: %3\nlast actions:\n  %4")
                                 .arg(seed).arg(n).arg(broken, recent.join(QStringLiteral("\n  ")))));
    }
}

QTEST_MAIN(tst_monkey)
#include "tst_monkey.moc"
