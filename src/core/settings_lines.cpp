// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings_lines.h"

#include "geodesy/degrees.h"
#include "geodesy/numbers.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace quarbel {

namespace {

void call(const std::function<void()> &action)
{
    if (action)
        action();
}

// A latitude or longitude value: hemisphere letter and degrees in either
// decimal mark.
std::optional<long double> degree_value(const QString &value, QChar separator)
{
    QString text = VeriDec(value, separator);
    text.remove(0, 1);
    return parse_decimal(text, separator);
}

// The letter sets the hemisphere flag (`positive` for N or E, `negative` for S
// or W; any other letter leaves it), so that a station the program wrote is
// read back as the same place; the value keeps its own sign, so "E-74.042"
// still reads as 74.042 west.
// A number beyond `limit` degrees (90 for a latitude, 180 for a longitude)
// is no place on Earth and is refused like one that does not read, so that
// it reaches neither the status line nor the next save.
void read_degree_line(const QString &value, long double &target, bool &flag, char16_t positive,
                      char16_t negative, long double limit, LocalStation &local, QChar separator,
                      const ConfigurationActions &actions)
{
    const auto number = degree_value(value, separator);
    if (number && std::fabs(*number) <= limit) {
        target = *number;
        if (value.startsWith(QChar(positive)))
            flag = true;
        else if (value.startsWith(QChar(negative)))
            flag = false;
    } else {
        local.locator.clear();
        call(actions.beep);
    }
}

// Four whole numbers "x,y,width,height"; the size at least 1 and no more
// than any screen.
std::optional<QRect> map_window_value(const QString &value)
{
    const QStringList parts = value.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    int n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || std::abs(n[i]) > 100000)
            return std::nullopt;
    }
    if (n[2] < 1 || n[3] < 1)
        return std::nullopt;
    return QRect(n[0], n[1], n[2], n[3]);
}

} // namespace

void read_configuration(const QStringList &lines, ProgramState &state, QChar separator,
                        const ConfigurationActions &actions)
{
    LocalStation &local = state.local;
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;  // no key; the header line is one of these
        const QString key = line.left(equals + 1);
        const QString value = line.mid(equals + 1);

        if (key == u"LANGUAGE=") {
            if (value == u"ENGLISH")
                state.language = Language::English;
            else if (value == u"FRENCH")
                state.language = Language::French;
        } else if (key == u"QRA_LOCATOR=") {
            local.locator = value.toUpper();
        } else if (key == u"PIVOTRAKPATH=") {
            state.launcher.path = value;
            state.launcher.path_named = true;
        } else if (key == u"LATTITUDE=") {
            read_degree_line(value, local.position.latitude, local.position.north, u'N', u'S', 90,
                             local, separator, actions);
        } else if (key == u"LONGITUDE=") {
            read_degree_line(value, local.position.longitude, local.position.east, u'E', u'W', 180,
                             local, separator, actions);
        } else if (key == u"UNIT=") {
            if (value == u"KM")
                call(actions.unit_km);
            else if (value == u"MILE")
                call(actions.unit_mile);
        } else if (key.startsWith(u"PERSO")) {
            // PERSO2_PATHNAME= and PERSO2= both name list 2.
            const QChar digit = key.size() > 5 ? key[5] : QChar();
            const int n = digit >= u'0' && digit <= u'9' ? digit.unicode() - u'0' : 0;
            if (n >= 1 && n <= 3) {
                state.lists.paths[n] = value;
                if (actions.load_list)
                    actions.load_list(n);
            }
        } else if (key == u"MAP_WINDOW=") {
            state.map_window.geometry = map_window_value(value);
        } else if (key == u"UTC=") {
            call(value == u"Y" ? actions.time_utc : actions.time_local);
        }
    }
}

QStringList configuration_lines(const ProgramState &state, const ConfigurationChoices &choices,
                                QChar separator)
{
    const Coordinates &position = state.local.position;
    const LauncherState &launcher = state.launcher;
    QStringList lines;
    lines << QStringLiteral("[QUARBEL") + state.version_text + QStringLiteral(" DX]");
    lines << (state.language == Language::French ? QStringLiteral("LANGUAGE=FRENCH")
                                                 : QStringLiteral("LANGUAGE=ENGLISH"));
    lines << QStringLiteral("QRA_LOCATOR=") + state.local.locator.toUpper();
    // The value goes out as held: a signed longitude after start-up keeps its
    // minus sign behind the letter (E-74.042).
    lines << QStringLiteral("LATTITUDE=") + QChar(position.north ? u'N' : u'S')
                 + format_degrees(position.latitude, separator);
    lines << QStringLiteral("LONGITUDE=") + QChar(position.east ? u'E' : u'W')
                 + format_degrees(position.longitude, separator);
    // A path holding a line end would end its line early and the rest would be
    // read back as other settings; such a path is not kept.
    auto storable = [](const QString &path) {
        return !path.isEmpty() && !path.contains(u'\r') && !path.contains(u'\n')
               && !path.contains(QChar(0));
    };
    // The companion beside the program, taken because the settings named no
    // path, is found there again: it is not written. A path emptied where a
    // companion lies is written empty, so that it stays empty.
    if (launcher.path.isEmpty()) {
        if (!launcher.companion.isEmpty())
            lines << QStringLiteral("PIVOTRAKPATH=");
    } else if (storable(launcher.path)
               && (launcher.path_named || launcher.path != launcher.companion)) {
        lines << QStringLiteral("PIVOTRAKPATH=") + launcher.path;
    }
    for (int n = 1; n <= 3; ++n)
        if (storable(state.lists.paths[n]))
            lines << QStringLiteral("PERSO%1_PATHNAME=").arg(n) + state.lists.paths[n];
    lines << (choices.mile ? QStringLiteral("UNIT=MILE") : QStringLiteral("UNIT=KM"));
    if (choices.utc)
        lines << QStringLiteral("UTC=Y");
    if (const std::optional<QRect> &g = state.map_window.geometry)
        lines << QStringLiteral("MAP_WINDOW=%1,%2,%3,%4").arg(g->x()).arg(g->y()).arg(g->width()).arg(g->height());
    return lines;
}

} // namespace quarbel
