// SPDX-License-Identifier: GPL-3.0-or-later
// The follow settings as lines of Quarbel.ini: what is read, what is
// written, and that the other settings read as before beside them.

#include "core/follow_settings.h"
#include "core/settings_lines.h"
#include "support/settings_examples.h"

#include <QtTest>

using namespace quarbel;
using namespace quarbel::examples;

Q_DECLARE_METATYPE(quarbel::FollowSettings)

namespace {

FollowSettings make(FollowSettings::Source source, int wsjtx_port, const QString &wsjtx_group, int logger_port,
                    const QString &logger_group, const QString &interface_name)
{
    FollowSettings s;
    s.source = source;
    s.wsjtx_port = wsjtx_port;
    s.wsjtx_group = wsjtx_group;
    s.logger_port = logger_port;
    s.logger_group = logger_group;
    s.interface_name = interface_name;
    return s;
}

} // namespace

// What QCOMPARE prints of two settings that differ; found by argument-
// dependent lookup, so in the type's own namespace.
namespace quarbel {
char *toString(const FollowSettings &s)
{
    return QTest::toString(QStringLiteral("source %1, wsjtx %2 %3, logger %4 %5, interface %6")
                               .arg(int(s.source))
                               .arg(s.wsjtx_port)
                               .arg(s.wsjtx_group)
                               .arg(s.logger_port)
                               .arg(s.logger_group, s.interface_name));
}
} // namespace quarbel

namespace {

using Source = FollowSettings::Source;

} // namespace

class TestFollowSettings : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void written_data();
    void written();
    void other_settings_read_as_before();
};

void TestFollowSettings::read_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<FollowSettings>("expected");
    const FollowSettings defaults;
    QTest::newRow("none") << QStringList{"[QUARBEL V1.5.7 DX]", "UNIT=KM"} << defaults;
    QTest::newRow("all") << QStringList{"FOLLOW=LOGGER", "FOLLOW_WSJTX_PORT=2238", "FOLLOW_WSJTX_GROUP=239.255.0.1",
                                        "FOLLOW_LOGGER_PORT=12061", "FOLLOW_LOGGER_GROUP= 239.1.2.3 ",
                                        "FOLLOW_INTERFACE=eth0"}
                         << make(Source::Logger, 2238, "239.255.0.1", 12061, "239.1.2.3", "eth0");
    QTest::newRow("last wins") << QStringList{"FOLLOW=WSJTX", "FOLLOW=OFF", "FOLLOW_WSJTX_PORT=1", "FOLLOW_WSJTX_PORT=2"}
                               << make(Source::Off, 2, "", 12060, "", "");
    // Values no program wrote leave the setting as it was.
    QTest::newRow("unusable values")
        << QStringList{"FOLLOW=WSJTX", "FOLLOW=yes", "FOLLOW_WSJTX_PORT=0", "FOLLOW_LOGGER_PORT=65536",
                       "FOLLOW_LOGGER_PORT=port", "FOLLOW_INTERFACE=" + QString(65, u'e'),
                       QStringLiteral("FOLLOW_WSJTX_GROUP=239.0.0.1\t2")}
        << make(Source::Wsjtx, 2237, "", 12060, "", "");
    QTest::newRow("keys in another case") << QStringList{"follow=WSJTX", "FOLLOW=wsjtx"} << defaults;
}

void TestFollowSettings::read()
{
    QFETCH(QStringList, lines);
    QFETCH(FollowSettings, expected);
    FollowSettings s;
    read_follow_configuration(lines, s);
    QCOMPARE(s, expected);
}

void TestFollowSettings::written_data()
{
    QTest::addColumn<FollowSettings>("settings");
    QTest::addColumn<QStringList>("lines");
    // A program that never followed writes the file as before.
    QTest::newRow("defaults") << FollowSettings() << QStringList();
    QTest::newRow("wsjtx") << make(Source::Wsjtx, 2237, "", 12060, "", "") << QStringList{"FOLLOW=WSJTX"};
    QTest::newRow("all") << make(Source::Logger, 2238, "239.255.0.1", 12061, "239.1.2.3", "eth0")
                         << QStringList{"FOLLOW=LOGGER", "FOLLOW_WSJTX_PORT=2238", "FOLLOW_WSJTX_GROUP=239.255.0.1",
                                        "FOLLOW_LOGGER_PORT=12061", "FOLLOW_LOGGER_GROUP=239.1.2.3",
                                        "FOLLOW_INTERFACE=eth0"};
    // Turned off again, the addresses stay for the next time.
    QTest::newRow("off with a group") << make(Source::Off, 2237, "239.255.0.1", 12060, "", "")
                                      << QStringList{"FOLLOW_WSJTX_GROUP=239.255.0.1"};
    QTest::newRow("a line end in a name") << make(Source::Off, 2237, "239.0.0.1\r\nQRA_LOCATOR=AA00AA", 12060, "", "")
                                          << QStringList();
}

void TestFollowSettings::written()
{
    QFETCH(FollowSettings, settings);
    QFETCH(QStringList, lines);
    QCOMPARE(follow_configuration_lines(settings), lines);
    FollowSettings back;
    read_follow_configuration(lines, back);
    if (follow_text_storable(settings.wsjtx_group))
        QCOMPARE(back, settings);
}

// A file written by this version, read by the reader of the other settings:
// every setting it knew reads as from the same file without the new keys.
// That reader is the one of the versions before this one, unchanged, so
// they read such a file as they always did.
void TestFollowSettings::other_settings_read_as_before()
{
    const QStringList old_lines{"[QUARBEL V1.5.7 DX]", "LANGUAGE=FRENCH", "QRA_LOCATOR=JN18EU",
                                "LATTITUDE=N48.854", "LONGITUDE=E2.375", "PIVOTRAKPATH=/opt/pivotrak",
                                "PERSO1_PATHNAME=/one.bdx", "UNIT=MILE", "UTC=Y"};
    const QStringList new_lines = QStringList(old_lines)
                                  << "FOLLOW=WSJTX" << "FOLLOW_WSJTX_PORT=2238" << "FOLLOW_WSJTX_GROUP=239.255.0.1"
                                  << "FOLLOW_LOGGER_PORT=12061" << "FOLLOW_LOGGER_GROUP=239.1.2.3"
                                  << "FOLLOW_INTERFACE=eth0";
    ProgramState before, after;
    Recorder r_before, r_after;
    read_configuration(old_lines, before, u'.', r_before.actions(before));
    read_configuration(new_lines, after, u'.', r_after.actions(after));
    QCOMPARE(describe(after), describe(before));
    QCOMPARE(r_after.log, r_before.log);
    QCOMPARE(before.local.locator, QStringLiteral("JN18EU"));
    QCOMPARE(before.language, Language::French);
    // The reader of the other settings leaves these alone.
    QCOMPARE(after.follow, FollowSettings());
}

QTEST_GUILESS_MAIN(TestFollowSettings)
#include "tst_follow_settings.moc"
