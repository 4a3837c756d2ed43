// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings of the examples the settings tests share: a station as the
// dialog leaves it, the lines and bytes written for it, and a recorder of the
// reader's calls into the main window.

#include "core/settings_lines.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"

#include <QByteArray>
#include <QStringList>

namespace quarbel::examples {

inline const QString header = QStringLiteral("[QUARBEL V1.5.7 DX]");

// Every setting the file keeps, one per line, so that a failed comparison
// shows which one differs.
inline QString describe(const ProgramState &s)
{
    const Coordinates &p = s.local.position;
    return QStringLiteral("language %1\nlocator '%2'\nlatitude %3 %4\nlongitude %5 %6\n"
                          "pivotrak '%7'\nlist 1 '%8'\nlist 2 '%9'\nlist 3 '%10'\nmap window %11")
        .arg(s.language == Language::French ? QStringLiteral("F") : QStringLiteral("E"),
             s.local.locator, format_fixed(p.latitude, 6, u'.'),
             p.north ? QStringLiteral("north") : QStringLiteral("south"),
             format_fixed(p.longitude, 6, u'.'),
             p.east ? QStringLiteral("east") : QStringLiteral("west"), s.launcher.path,
             s.lists.paths[1], s.lists.paths[2])
        .arg(s.lists.paths[3],
             s.map_window.geometry ? QStringLiteral("%1,%2 %3x%4")
                                         .arg(s.map_window.geometry->x())
                                         .arg(s.map_window.geometry->y())
                                         .arg(s.map_window.geometry->width())
                                         .arg(s.map_window.geometry->height())
                                   : QStringLiteral("none"));
}

// The reader's calls into the main window, in order. A list whose path
// contains "missing" fails to load, as the real loader does with a file that
// is not there: it empties the path again.
struct Recorder {
    QStringList log;

    ConfigurationActions actions(ProgramState &state)
    {
        ConfigurationActions a;
        a.beep = [this] { log << QStringLiteral("beep"); };
        a.unit_km = [this] { log << QStringLiteral("km"); };
        a.unit_mile = [this] { log << QStringLiteral("mile"); };
        a.time_local = [this] { log << QStringLiteral("local"); };
        a.time_utc = [this] { log << QStringLiteral("utc"); };
        a.load_list = [this, &state](int n) {
            log << QStringLiteral("list %1: %2").arg(n).arg(state.lists.paths[n]);
            if (state.lists.paths[n].contains(u"missing"))
                state.lists.paths[n].clear();
        };
        return a;
    }
};

// The station of the example: JN18EU entered in the local-station dialog,
// so magnitudes and hemisphere flags.
inline ProgramState example_state()
{
    ProgramState s;
    s.local.locator = QStringLiteral("JN18EU");
    s.local.position = locator_to_position(u"JN18EU");
    s.launcher.path = QStringLiteral("/opt/pivotrak/Pivotrak");
    s.lists.paths[1] = QStringLiteral("/home/op/lists/islands.bdx");
    return s;
}

inline const QStringList exampleLines = {
    header,
    QStringLiteral("LANGUAGE=ENGLISH"),
    QStringLiteral("QRA_LOCATOR=JN18EU"),
    QStringLiteral("LATTITUDE=N48.854"),
    QStringLiteral("LONGITUDE=E2.375"),
    QStringLiteral("PIVOTRAKPATH=/opt/pivotrak/Pivotrak"),
    QStringLiteral("PERSO1_PATHNAME=/home/op/lists/islands.bdx"),
    QStringLiteral("UNIT=KM"),
};

inline const QByteArray exampleBytes = "[QUARBEL V1.5.7 DX]\r\n"
                                "LANGUAGE=ENGLISH\r\n"
                                "QRA_LOCATOR=JN18EU\r\n"
                                "LATTITUDE=N48.854\r\n"
                                "LONGITUDE=E2.375\r\n"
                                "PIVOTRAKPATH=/opt/pivotrak/Pivotrak\r\n"
                                "PERSO1_PATHNAME=/home/op/lists/islands.bdx\r\n"
                                "UNIT=KM\r\n";

// A western station as start-up leaves it: the signed centre of the locator
// with both flags true.
inline ProgramState startup_state(const QString &locator)
{
    ProgramState s;
    s.local.locator = locator;
    const Coordinates c = locator_to_position(locator);
    s.local.position = {c.signed_latitude(), true, c.signed_longitude(), true};
    return s;
}

} // namespace quarbel::examples
