// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pivotrak/settings.h"

#include <QStringList>

// Two settings files of different lengths, so that a mix of both, or a cut
// one, never equals either.
namespace save_contents {

inline QStringList first()
{
    return {QStringLiteral("[QUARBEL V1.5.7 DX]"), QStringLiteral("LANGUAGE=ENGLISH"),
            QStringLiteral("QRA_LOCATOR=JN18EU"), QStringLiteral("LATTITUDE=N48.854"),
            QStringLiteral("LONGITUDE=E2.375"), QStringLiteral("UNIT=KM")};
}

inline QStringList second()
{
    QStringList lines = {QStringLiteral("[QUARBEL V1.5.7 DX]"),
                         QStringLiteral("LANGUAGE=FRENCH"),
                         QStringLiteral("QRA_LOCATOR=FN42AA"),
                         QStringLiteral("LATTITUDE=N42.021"),
                         QStringLiteral("LONGITUDE=W71.958")};
    for (int n = 1; n <= 3; ++n)
        lines << QStringLiteral("PERSO%1_PATHNAME=/home/op/lists/").arg(n)
                     + QString(1200, QChar(u'a' + n)) + QStringLiteral(".bdx");
    lines << QStringLiteral("UNIT=MILE") << QStringLiteral("UTC=Y");
    return lines;
}

inline QByteArray bytes(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

// Pivotrak's two, likewise of different lengths, and its file's bytes.
inline quarbel::PivotrakSettings pivotrak_first()
{
    quarbel::PivotrakSettings s;
    s.server = QStringLiteral("Quarbel");
    s.link = quarbel::PivotrakSettings::Pst;
    return s;
}

inline quarbel::PivotrakSettings pivotrak_second()
{
    quarbel::PivotrakSettings s;
    s.link = quarbel::PivotrakSettings::N1mm;
    s.hamlib = {603, QStringLiteral("/dev/ttyUSB1"), 4800};
    s.n1mm_rotor = QString(3000, u'r');
    return s;
}

inline QByteArray bytes(const quarbel::PivotrakSettings &s)
{
    return (quarbel::settings_lines(s).join(u'\n') + u'\n').toUtf8();
}

} // namespace save_contents
