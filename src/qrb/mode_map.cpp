// SPDX-License-Identifier: GPL-3.0-or-later
// The great-circle map of a station written to a file, without a display.

#include "qrb/modes.h"
#include "qrb/qt_text.h"

#include "geodesy/locator.h"
#include "map/map_svg.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <optional>

namespace quarbel::qrb {

namespace {

// An ISO 8601 instant: a date, optionally a time of hours and minutes
// (seconds and their fraction optional) after "T" or a space, optionally
// "Z" or an offset +HH, +HHMM or +HH:MM. Without an offset it is UTC.
std::optional<QDateTime> parse_instant(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?"
        "(Z|[+-]\\d{2}(?::?\\d{2})?)?)?$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int seconds = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    const int msecs = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime time = m.captured(4).isEmpty() ? QTime(0, 0)
                                               : QTime(m.captured(4).toInt(), m.captured(5).toInt(), seconds, msecs);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    const QString zone = m.captured(8).toUpper();
    if (!zone.isEmpty() && zone != u"Z") {
        const QString digits = zone.mid(1).remove(u':');
        const int hours = digits.left(2).toInt(), minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (zone[0] == u'-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

QString utc_text(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

// Sunrise and sunset of the station's day, in UTC and in this computer's
// time zone; null where the sun does not rise or set.
QJsonObject sun_object(double latitude, double longitude, const QDate &date)
{
    const SunEvents e = sunEvents(latitude, longitude, date);
    const bool both = e.kind == SunEvents::Kind::RisesAndSets;
    auto local = [](const QDateTime &t) {
        return t.toOffsetFromUtc(t.toLocalTime().offsetFromUtc()).toString(Qt::ISODate);
    };
    return QJsonObject{
        {"date", date.toString(Qt::ISODate)},
        {"day", both ? QStringLiteral("rises and sets")
                     : e.kind == SunEvents::Kind::AlwaysUp ? QStringLiteral("midnight sun") : QStringLiteral("polar night")},
        {"sunrise", both ? QJsonValue(utc_text(e.rise)) : QJsonValue()},
        {"sunset", both ? QJsonValue(utc_text(e.set)) : QJsonValue()},
        {"sunrise_local", both ? QJsonValue(local(e.rise)) : QJsonValue()},
        {"sunset_local", both ? QJsonValue(local(e.set)) : QJsonValue()},
    };
}

} // namespace

int run_map(const Options &o, Output &out)
{
    const char usage[] =
        " (usage: qrb --map FILE.png|svg|pdf --from LOCATOR [--size PIXELS] [--miles] [--time ISO8601] [--json])";
    const QString file = *value_of(o, "--map");
    if (o.operands.size() > 0)
        throw BadInput{"unexpected argument " + qt_text(quoted(o.operands[0])) + QLatin1String(usage)};
    const std::optional<QString> fromText = value_of(o, "--from");
    if (!fromText)
        throw BadInput{"--map needs --from LOCATOR" + QLatin1String(usage)};
    const Station from = read_station(QStringLiteral("--from"), *fromText);

    int size = 800;
    if (const std::optional<QString> sizeText = value_of(o, "--size")) {
        bool ok = false;
        size = sizeText->toInt(&ok);
        if (!ok || size < 16 || size > 20000)
            throw BadInput{"--size " + quoted(*sizeText) + " must be a whole number of pixels from 16 to 20000"};
    }
    QDateTime when = QDateTime::currentDateTimeUtc();
    if (const std::optional<QString> timeText = value_of(o, "--time")) {
        const std::optional<QDateTime> instant = parse_instant(*timeText);
        if (!instant)
            throw BadInput{"--time " + quoted(*timeText)
                           + " is not an ISO 8601 date and time such as 2027-03-20T18:00Z"
                             " (UTC unless an offset such as +02:00 is given)"};
        when = *instant;
    }
    const QString suffix = file.section(u'.', -1).toLower();
    if (!file.contains(u'.') || (suffix != u"png" && suffix != u"svg" && suffix != u"pdf"))
        throw BadInput{"--map " + quoted(file) + ": the file name must end in .png, .svg or .pdf"};

    // Drawing needs QtGui; without a display the offscreen platform serves,
    // unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication looks once in the session's runtime folder (for the
    // mark of a sandbox). Without XDG_RUNTIME_DIR (cron, ssh) Qt warns on
    // standard error and makes /tmp/runtime-USER to look in. The map needs
    // no runtime folder: an empty one of this run's own answers the look-up
    // without a word and goes at the end. Declared before the application,
    // so that it outlives it.
    std::optional<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace(QDir::tempPath() + QLatin1String("/qrb-runtime-XXXXXX"));
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    int argc = 1;
    char name[] = "qrb";
    char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    MapContent content;
    content.centreLatitude = double(from.position.signed_latitude());
    content.centreLongitude = double(from.position.signed_longitude());
    content.centreLabel = from.locator ? qt_text(*from.locator) : *fromText;
    content.miles = o.flag("--miles");
    content.sunTime = when;
    content.cornerText = mapCornerText(content.centreLabel, when);
    MapPainter painter;
    QString error;
    if (!writeMapFile(file, size, painter, content, &error)) {
        // The writer names the file first, as given; shown as qrb shows
        // its arguments.
        if (error.startsWith(file))
            throw Failure{shortened(file) + error.mid(file.size())};
        throw Failure{error};
    }
    if (o.flag("--json")) {
        const SunPosition sun = sunPosition(when);
        const QJsonObject result{
            {"file", file},
            {"from", content.centreLabel},
            {"latitude", content.centreLatitude},
            {"longitude", content.centreLongitude},
            {"time", utc_text(when)},
            {"subsolar_latitude", sun.declination},
            {"subsolar_longitude", sun.subsolarLongitude},
            {"sun", sun_object(content.centreLatitude, content.centreLongitude, when.toUTC().date())},
        };
        out.line(QJsonDocument(result).toJson(QJsonDocument::Compact).toStdString());
    }
    return 0;
}

} // namespace quarbel::qrb
