// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/follow_settings.h"

namespace quarbel {

namespace {

// Reads the follow settings from KEY=value lines and writes them back in that form. The reader
// changes only fields whose line holds an acceptable value, so the caller's starting values stand
// for the rest. The writer leaves out a source or port equal to its default, so a round trip needs
// a default FollowSettings to read into. Texts pass follow_text_storable() in both directions.
void read_port(const QString &value, int &port)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    // With 0, 65536 or "50a" the port stays as it was.
    if (ok && n >= 1 && n <= 65535)
        port = n;
}

void read_text(const QString &value, QString &target)
{
    // An empty value passes the check and clears the target; a refused one leaves it unchanged.
    if (follow_text_storable(value.trimmed()))
        target = value.trimmed();
}

} // namespace

bool follow_text_storable(const QString &text)
{
    if (text.size() > 64)
        return false;
    // Control characters are refused, line breaks among them: one of those would split the setting
    // over two lines.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

void read_follow_configuration(const QStringList &lines, FollowSettings &follow)
{
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines without an equals sign and lines that begin with one. The first sign
        // divides, so "A=b=c" has the key A and the value "b=c".
        if (equals <= 0)
            continue;
        const QStringView key = QStringView(line).left(equals);
        const QString value = line.mid(equals + 1);
        // Keys and these values must match exactly: a space after WSJTX leaves the source
        // unchanged. When a key is repeated, the last acceptable line wins.
        if (key == u"FOLLOW") {
            if (value == u"WSJTX")
                follow.source = FollowSettings::Source::Wsjtx;
            else if (value == u"LOGGER")
                follow.source = FollowSettings::Source::Logger;
            else if (value == u"OFF")
                follow.source = FollowSettings::Source::Off;
        } else if (key == u"FOLLOW_WSJTX_PORT") {
            read_port(value, follow.wsjtx_port);
        } else if (key == u"FOLLOW_WSJTX_GROUP") {
            read_text(value, follow.wsjtx_group);
        } else if (key == u"FOLLOW_LOGGER_PORT") {
            read_port(value, follow.logger_port);
        } else if (key == u"FOLLOW_LOGGER_GROUP") {
            read_text(value, follow.logger_group);
        } else if (key == u"FOLLOW_INTERFACE") {
            read_text(value, follow.interface_name);
        }
    }
}

QStringList follow_configuration_lines(const FollowSettings &follow)
{
    const FollowSettings defaults;
    QStringList lines;
    if (follow.source != defaults.source)
        lines << (follow.source == FollowSettings::Source::Wsjtx ? QStringLiteral("FOLLOW=WSJTX")
                                                                 : QStringLiteral("FOLLOW=LOGGER"));
    if (follow.wsjtx_port != defaults.wsjtx_port)
        lines << QStringLiteral("FOLLOW_WSJTX_PORT=%1").arg(follow.wsjtx_port);
    // Texts are not compared with their defaults: one that is not empty is written, unless the
    // check refuses it, and then its line is left out.
    if (!follow.wsjtx_group.isEmpty() && follow_text_storable(follow.wsjtx_group))
        lines << QStringLiteral("FOLLOW_WSJTX_GROUP=") + follow.wsjtx_group;
    if (follow.logger_port != defaults.logger_port)
        lines << QStringLiteral("FOLLOW_LOGGER_PORT=%1").arg(follow.logger_port);
    if (!follow.logger_group.isEmpty() && follow_text_storable(follow.logger_group))
        lines << QStringLiteral("FOLLOW_LOGGER_GROUP=") + follow.logger_group;
    if (!follow.interface_name.isEmpty() && follow_text_storable(follow.interface_name))
        lines << QStringLiteral("FOLLOW_INTERFACE=") + follow.interface_name;
    return lines;
}

} // namespace quarbel
