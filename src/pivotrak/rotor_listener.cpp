// SPDX-License-Identifier: GPL-3.0-or-later
#include "pivotrak/rotor_listener.h"

#include <QList>
#include <QXmlStreamReader>
#include <cmath>

namespace quarbel {

namespace {

// The rotor names loggers use are short; a longer one is cut.
constexpr qsizetype maximum_rotor_name = 64;
// <N1MMRotor><stop><rotor> is the deepest these formats go.
constexpr int maximum_depth = 3;
constexpr int maximum_datagrams_at_once = 64;


// One XML element held in memory, so that a request can be judged only after the whole datagram
// has been parsed. `text` joins the character data found directly inside the element, before,
// between and after its children; a child's text stays in the child.
struct Element {
    QString name;
    QString text;
    QList<Element> children;

    // The one child of that name; `twice` is set when there are more.
    const Element *child(QLatin1StringView child_name, bool &twice) const
    {
        // `twice` is set but never cleared here, so a caller can pass the same flag through
        // several lookups and test it once at the end. When a name repeats, the last match is
        // returned, which is why callers refuse the datagram on `twice` before using the values.
        const Element *found = nullptr;
        for (const Element &c : children) {
            if (c.name != child_name)
                continue;
            if (found)
                twice = true;
            found = &c;
        }
        return found;
    }
};

// Expects the reader to stand on a start tag and consumes up to the matching end tag, calling
// itself for each child. The root is read at depth 1, so its grandchildren have depth 3 and a tag
// inside one of those ends the parse. This bounds the recursion whatever the datagram holds.
bool read_element(QXmlStreamReader &xml, Element &element, int depth)
{
    element.name = xml.name().toString();
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (depth >= maximum_depth)
                return false;
            Element child;
            if (!read_element(xml, child, depth + 1))
                return false;
            element.children.append(child);
            break;
        }
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::Characters:
            element.text += xml.text();
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return false;  // no declarations in a rotor command
        default:
            break;
        }
    }
    // Reached when the input ends or turns malformed before this element's end tag.
    return false;
}

// The one root element of a well-formed datagram, none otherwise.
std::optional<Element> read_document(QByteArray bytes)
{
    if (bytes.size() > maximum_rotor_datagram)
        return std::nullopt;
    // Some senders end the datagram with a line end or a NUL.
    while (!bytes.isEmpty() && (bytes.back() == '\0' || bytes.back() == '\r' || bytes.back() == '\n'))
        bytes.chop(1);
    QXmlStreamReader xml(bytes);
    std::optional<Element> root;
    // The loop runs on past the root's end tag, so that a second root or trailing rubbish is
    // noticed too. A parse error also makes atEnd() true, hence the hasError() test after the
    // loop.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (root)
                return std::nullopt;
            Element e;
            if (!read_element(xml, e, 1))
                return std::nullopt;
            root = std::move(e);
            break;
        }
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        default:
            break;
        }
    }
    if (xml.hasError() || !root)
        return std::nullopt;
    return root;
}

// None for a missing element as well as for a bad number, so a caller with an optional element
// must test for it first. Both ends of the range are allowed.
std::optional<double> number(const Element *element, double low, double high)
{
    if (!element)
        return std::nullopt;
    bool ok = false;
    const double v = element->text.trimmed().toDouble(&ok);
    // A NaN would pass both range comparisons, since each is false for it; isfinite() is what
    // stops it.
    if (!ok || !std::isfinite(v) || v < low || v > high)
        return std::nullopt;
    return v;
}

// An empty result means no usable name. Dropping unprintable characters keeps line breaks and
// other controls out of the status datagram, which repeats this name.
QString rotor_name(const Element *element)
{
    if (!element)
        return {};
    QString name;
    for (QChar c : element->text.trimmed())
        if (c.isPrint())
            name += c;
    return name.left(maximum_rotor_name);
}

double normalized(double degrees)
{
    // fmod() keeps the sign of its first argument: -30 stays -30 and becomes 330 below, while 360
    // and 720 both give 0.
    double d = std::fmod(degrees, 360.0);
    if (d < 0)
        d += 360.0;
    return d;
}

// How far apart two directions are, the shorter way round.
double apart(double a, double b)
{
    // For 350 and 10 the difference is 340, and the smaller of 340 and 20 is 20.
    const double d = std::fabs(normalized(a - b));
    return std::min(d, 360.0 - d);
}

} // namespace

std::optional<RotorRequest> read_n1mm_request(const QByteArray &datagram)
{
    const std::optional<Element> root = read_document(datagram);
    if (!root || root->name != u"N1MMRotor")
        return std::nullopt;
    bool twice = false;
    RotorRequest r;
    if (const Element *stop = root->child(QLatin1StringView("stop"), twice)) {
        // The rotor's name may stand inside the stop or beside it under the root; the inner one is
        // preferred. The root's is looked up only when the stop has none.
        const Element *rotor = stop->child(QLatin1StringView("rotor"), twice);
        if (twice || root->child(QLatin1StringView("goazi"), twice))
            return std::nullopt;  // a stop and a turn at once is no command
        r.kind = RotorRequest::Stop;
        r.rotor = rotor_name(rotor ? rotor : root->child(QLatin1StringView("rotor"), twice));
        return twice ? std::nullopt : std::optional(r);
    }
    const Element *goazi = root->child(QLatin1StringView("goazi"), twice);
    const Element *offset = root->child(QLatin1StringView("offset"), twice);
    const Element *bidirectional = root->child(QLatin1StringView("bidirectional"), twice);
    const Element *rotor = root->child(QLatin1StringView("rotor"), twice);
    // Called only for its effect on `twice`: the band is not used, but a repeated one still
    // refuses the datagram.
    root->child(QLatin1StringView("freqband"), twice);
    if (twice)
        return std::nullopt;
    const std::optional<double> to = number(goazi, 0, 360);
    // A missing offset counts as 0, but one that is present and unreadable refuses the datagram,
    // as turning without it would point the antenna elsewhere.
    const std::optional<double> off = offset ? number(offset, -360, 360) : std::optional<double>(0);
    if (!to || !off)
        return std::nullopt;
    if (bidirectional) {
        const QString b = bidirectional->text.trimmed();
        if (b != u"0" && b != u"1")
            return std::nullopt;
        r.bidirectional = b == u"1";
    }
    r.kind = RotorRequest::Turn;
    // The offset is the antenna's bearing when the rotator reads 0. A turn
    // to 360 stays one to 360, as from the other formats.
    const double aim = *to - *off;
    // For goazi 10 and offset 30 the aim is -20, which becomes 340; for 350 and -30 it is 380,
    // which becomes 20. Rounding comes last, so 359.7 gives 360, still within the request's range.
    r.azimuth = int(std::lround(aim >= 0 && aim <= 360 ? aim : normalized(aim)));
    r.rotor = rotor_name(rotor);
    return r;
}

std::optional<RotorRequest> read_pst_request(const QByteArray &datagram)
{
    const std::optional<Element> root = read_document(datagram);
    if (!root || root->name != u"PST")
        return std::nullopt;
    bool twice = false;
    const Element *stop = root->child(QLatin1StringView("STOP"), twice);
    const Element *park = root->child(QLatin1StringView("PARK"), twice);
    const Element *azimuth = root->child(QLatin1StringView("AZIMUTH"), twice);
    // Checked before the choice below, so a repeated element refuses the datagram even when it
    // also holds a stop.
    if (twice)
        return std::nullopt;
    RotorRequest r;
    // A stop wins over anything else the datagram asks.
    if (stop) {
        r.kind = RotorRequest::Stop;
    } else if (park) {
        r.kind = RotorRequest::Park;
    } else if (azimuth) {
        const std::optional<double> to = number(azimuth, 0, 360);
        if (!to)
            return std::nullopt;
        r.kind = RotorRequest::Turn;
        r.azimuth = int(std::lround(*to));
    } else if (root->text.trimmed() == u"AZ?") {
        // The position request is plain text directly under the root, not an element. Any other
        // content leaves the kind at Nothing, which is a valid result and not a refusal.
        r.kind = RotorRequest::Position;
    }
    return r;
}

QByteArray n1mm_status(const QString &rotor, double heading)
{
    // The remainder is taken after rounding: 359.96 rounds to 3600 tenths, which must go out as 0.
    const long tenths = std::lround(normalized(heading) * 10) % 3600;
    return rotor.toUtf8() + " @ " + QByteArray::number(qlonglong(tenths));
}

QByteArray pst_position_reply(double heading)
{
    // As with the tenths above, 359.6 rounds to 360 and is sent as 0.
    const long whole = std::lround(normalized(heading)) % 360;
    return "AZ:" + QByteArray::number(qlonglong(whole)) + '\r';
}

RotorListener::RotorListener(Format format, const ListenSettings &settings,
                             std::function<std::optional<double>()> heading, QObject *parent)
    : QObject(parent), m_format(format), m_settings(settings), m_heading(std::move(heading))
{
    const QString what = format == N1mm ? tr("N1MM rotor") : tr("PstRotator");
    const QString address_text = settings.address.trimmed();
    const QHostAddress address(address_text);
    // An address that does not parse leaves the socket unbound and the object alive; the owner
    // learns of it from listening() and problem().
    if (address.isNull()) {
        m_problem = tr("Cannot listen for %1 datagrams: \"%2\" is no IP address.").arg(what, address_text);
        return;
    }
    connect(&m_socket, &QUdpSocket::readyRead, this, &RotorListener::read_pending);
    if (!m_socket.bind(address, quint16(settings.port)))
        m_problem = tr("Cannot listen for %1 datagrams on %2 port %3: %4.")
                        .arg(what, address_text)
                        .arg(settings.port)
                        .arg(m_socket.errorString());
}

void RotorListener::heading_changed()
{
    // Only N1MM loggers are sent headings unasked; the other format's programs get one as the
    // answer to a position request.
    if (m_format == N1mm)
        send_status();
}

void RotorListener::send_status()
{
    // Nothing is sent until an accepted command has given a sender and some command has named a
    // rotor, because the status line needs both.
    if (m_logger.isNull() || m_rotor.isEmpty() || !m_heading)
        return;
    if (const std::optional<double> h = m_heading())
        m_socket.writeDatagram(n1mm_status(m_rotor, *h), m_logger, quint16(m_settings.reply_port));
}

void RotorListener::read_pending()
{
    // A flood cannot hold the window up: the rest waits for the next turn
    // of the event loop, which the socket's notifier brings at once.
    for (int n = 0; n < maximum_datagrams_at_once && m_socket.hasPendingDatagrams(); ++n) {
        const qint64 size = m_socket.pendingDatagramSize();
        QHostAddress from;
        QByteArray bytes;
        if (size < 0 || size > maximum_rotor_datagram) {
            // Read no more of it than one byte; the rest is dropped.
            char first = 0;
            // The datagram has to be read even though it is refused, or it would stay at the head
            // of the queue. Reading part of a UDP datagram discards the remainder.
            m_socket.readDatagram(&first, 1, &from);
        } else {
            bytes.resize(size);
            // The second resize trims to what was really read. A failed read returns -1, which is
            // raised to 0, and the empty bytes are then refused by the parser.
            bytes.resize(qsizetype(std::max<qint64>(0, m_socket.readDatagram(bytes.data(), size, &from))));
        }
        const std::optional<RotorRequest> read = size < 0 || size > maximum_rotor_datagram
            ? std::nullopt
            : (m_format == N1mm ? read_n1mm_request(bytes) : read_pst_request(bytes));
        if (!read) {
            // Refused datagrams leave before the sender is stored, so they never change where the
            // status goes.
            ++m_refused;
            emit refused_changed(m_refused);
            continue;
        }
        // A socket on every interface gives an IPv4 sender as a mapped address.
        bool v4 = false;
        const quint32 ip4 = from.toIPv4Address(&v4);
        const QHostAddress sender = v4 ? QHostAddress(ip4) : from;
        RotorRequest r = *read;
        // Read once for each accepted datagram, so the two distances compared below use the same
        // heading.
        const std::optional<double> heading = m_heading ? m_heading() : std::nullopt;
        switch (r.kind) {
        case RotorRequest::Nothing:
            // This continues the datagram loop, not the switch: an unsupported command is neither
            // counted as refused nor handed on.
            continue;
        case RotorRequest::Position:
            if (heading)
                m_socket.writeDatagram(pst_position_reply(*heading), sender, quint16(m_settings.reply_port));
            continue;
        case RotorRequest::Turn:
            // Of the two ends of a bidirectional antenna, the one nearer the
            // rotator's heading; without a heading, the end asked for.
            if (r.bidirectional && heading) {
                // With the rotator at 200 and 10 asked for, the other end is 190; it is 10 degrees
                // away against 170, so 190 is taken. On a tie the end asked for stays.
                const int other = (r.azimuth + 180) % 360;
                if (apart(other, *heading) < apart(r.azimuth, *heading))
                    r.azimuth = other;
            }
            break;
        case RotorRequest::Stop:
        case RotorRequest::Park:
            break;
        }
        if (m_format == N1mm) {
            // Stored before the signal goes out, so a slot that calls heading_changed() directly
            // already reaches this logger. A command without a name keeps the rotor named earlier.
            m_logger = sender;
            if (!r.rotor.isEmpty())
                m_rotor = r.rotor;
        }
        emit requested(r, sender.toString());
        // Sent after each accepted command, even when the heading has not changed, provided
        // send_status() has all it needs.
        if (m_format == N1mm)
            send_status();
    }
}

} // namespace quarbel
