// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/follow_messages.h"

#include <QDataStream>
#include <QXmlStreamReader>
#include <optional>

namespace quarbel {

namespace {

FollowRead refused(FollowRefusal why)
{
    FollowRead read;
    read.refusal = why;
    return read;
}

// A call or a locator as the station's: trimmed, short, and printable ASCII
// (what both families send); none otherwise.
std::optional<QString> station_field(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() > maximum_follow_field)
        return std::nullopt;
    for (QChar c : trimmed)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return std::nullopt;
    return trimmed;
}

// The QDataStream version each schema number was written with.
QDataStream::Version stream_version(quint32 schema)
{
    switch (schema) {
    case 1:
        return QDataStream::Qt_5_0;
    case 2:
        return QDataStream::Qt_5_2;
    default:
        return QDataStream::Qt_5_4;
    }
}

enum WsjtxType : quint32 {
    heartbeat_type = 0,
    status_type = 1,
    logged_type = 5,
    close_type = 6,
};

// Steps over a QDateTime without making one: Qt's own reader turns some
// crafted values into a crash (a local time of the year 4700 BC), and the
// time a contact ended is not needed here. False when the value is cut short
// or of no Qt::TimeSpec Qt writes.
bool skip_date_time(QDataStream &in, quint32 schema)
{
    qint64 julian_day = 0;
    quint32 milliseconds = 0;
    quint8 time_spec = 0;  // Qt::TimeSpec
    in >> julian_day >> milliseconds >> time_spec;
    if (in.status() != QDataStream::Ok || time_spec > 3)
        return false;
    if (schema < 2)
        return true;  // the oldest encoding has the Qt::TimeSpec alone
    if (time_spec == 2) {  // an offset from UTC in seconds
        qint32 offset = 0;
        in >> offset;
    } else if (time_spec == 3) {  // a time zone: its id, and its parts when it has no name
        QString zone;
        in >> zone;
        if (zone == u"OffsetFromUtc") {
            QString id, name, abbreviation, comment;
            qint32 country = 0, offset = 0;
            in >> id >> country >> name >> abbreviation >> comment >> offset;
        }
    }
    return in.status() == QDataStream::Ok;
}

// The N1MM family's documents are flat: a root and its fields. Some carry a
// level more (a field's own parts); deeper is no broadcast of theirs.
constexpr int maximum_n1mm_depth = 3;

} // namespace

FollowRead read_wsjtx_message(const QByteArray &datagram)
{
    if (datagram.size() > maximum_follow_datagram)
        return refused(FollowRefusal::Oversize);
    QDataStream in(datagram);
    in.setByteOrder(QDataStream::BigEndian);
    quint32 magic = 0;
    in >> magic;
    if (in.status() != QDataStream::Ok || magic != wsjtx_magic)
        return refused(in.status() != QDataStream::Ok ? FollowRefusal::Malformed : FollowRefusal::OtherMagic);
    quint32 schema = 0;
    in >> schema;
    if (in.status() != QDataStream::Ok)
        return refused(FollowRefusal::Malformed);
    if (schema < 1 || schema > wsjtx_newest_schema)
        return refused(FollowRefusal::UnknownSchema);
    in.setVersion(stream_version(schema));

    quint32 type = 0;
    QByteArray id;
    in >> type >> id;
    if (in.status() != QDataStream::Ok)
        return refused(FollowRefusal::Malformed);

    FollowRead read;
    FollowMessage &message = read.message;
    message.id = QString::fromUtf8(id);
    QByteArray call;
    QByteArray grid;
    switch (type) {
    case heartbeat_type: {
        message.kind = FollowMessage::Heartbeat;
        quint32 maximum_schema = 0;
        in >> maximum_schema;
        break;
    }
    case status_type: {
        message.kind = FollowMessage::Status;
        quint64 dial = 0;
        QByteArray mode, report, tx_mode, de_call, de_grid;
        bool tx_enabled = false, transmitting = false, decoding = false;
        quint32 rx_df = 0, tx_df = 0;
        in >> dial >> mode >> call >> report >> tx_mode >> tx_enabled >> transmitting >> decoding >> rx_df >> tx_df
            >> de_call >> de_grid >> grid;
        break;
    }
    case logged_type:
        message.kind = FollowMessage::Logged;
        if (!skip_date_time(in, schema))
            return refused(FollowRefusal::Malformed);
        in >> call >> grid;
        break;
    case close_type:
        message.kind = FollowMessage::Close;
        break;
    default:
        message.kind = FollowMessage::Other;
        break;
    }
    if (in.status() != QDataStream::Ok)
        return refused(FollowRefusal::Malformed);
    const std::optional<QString> c = station_field(QString::fromUtf8(call));
    const std::optional<QString> g = station_field(QString::fromUtf8(grid));
    if (!c || !g)
        return refused(FollowRefusal::Malformed);
    message.call = *c;
    message.grid = *g;
    // The id names the sender on the window's line: kept short and printable.
    message.id = station_field(message.id).value_or(QString()).left(maximum_follow_field);
    return read;
}

FollowRead read_n1mm_broadcast(const QByteArray &datagram)
{
    if (datagram.size() > maximum_follow_datagram)
        return refused(FollowRefusal::Oversize);
    QByteArray bytes = datagram;
    // Some senders end the datagram with a line end or a NUL.
    while (!bytes.isEmpty() && (bytes.back() == '\0' || bytes.back() == '\r' || bytes.back() == '\n'))
        bytes.chop(1);

    QXmlStreamReader xml(bytes);
    FollowRead read;
    FollowMessage &message = read.message;
    QString root;
    int depth = 0;
    bool have_call = false, have_grid = false;
    bool root_done = false;
    QString field;  // the root's child being read, empty elsewhere
    QString text;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (root_done)
                return refused(FollowRefusal::Malformed);  // a second root
            ++depth;
            if (depth > maximum_n1mm_depth)
                return refused(FollowRefusal::Malformed);
            if (depth == 1)
                root = xml.name().toString().toLower();
            else if (depth == 2) {
                field = xml.name().toString().toLower();
                text.clear();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 2) {
                if (field == u"call" && !have_call) {
                    message.call = text;
                    have_call = true;
                } else if (field == u"gridsquare" && !have_grid) {
                    message.grid = text;
                    have_grid = true;
                }
                field.clear();
            }
            if (--depth == 0)
                root_done = true;
            break;
        case QXmlStreamReader::Characters:
            if (depth == 2) {
                text += xml.text();
                if (text.size() > maximum_follow_datagram)
                    return refused(FollowRefusal::Malformed);
            }
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return refused(FollowRefusal::Malformed);  // no declarations in a broadcast
        default:
            break;
        }
    }
    if (xml.hasError() || !root_done)
        return refused(FollowRefusal::Malformed);

    if (root == u"contactinfo")
        message.kind = FollowMessage::Logged;
    else if (root == u"lookupinfo")
        message.kind = FollowMessage::Lookup;
    else
        return FollowRead{};  // another broadcast: radio, spots, scores

    const std::optional<QString> c = station_field(message.call);
    const std::optional<QString> g = station_field(message.grid);
    if (!c || !g)
        return refused(FollowRefusal::Malformed);
    message.call = *c;
    message.grid = *g;
    return read;
}

} // namespace quarbel
