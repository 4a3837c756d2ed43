// SPDX-License-Identifier: GPL-3.0-or-later
#include "pivotrak/rotctld_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>

#include <cmath>
#include <hamlib/rotator.h>

namespace quarbel {

namespace {

// Longest line read as one: a longer one is no answer of rotctld's anyway.
constexpr qint64 max_line = 512;
// A description of the rotator is a few lines; more is not one.
constexpr int max_description_lines = 64;

QString hamlib_sentence(int code)
{
    return QString::fromLocal8Bit(rigerror2(code)).trimmed();
}

// "RPRT <code>" with a whole number; none for anything else.
std::optional<int> report_code(const QByteArray &line)
{
    // Six digits at most, so toInt cannot overflow. "RPRT -1" gives -1, while "RPRT" alone or with
    // text after the number gives none.
    static const QRegularExpression form(QStringLiteral("^RPRT (-?[0-9]{1,6})$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(line));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

QString not_a(const QByteArray &line, const QString &what)
{
    return QCoreApplication::translate("quarbel::RotatorLink", "The rotator's answer %1 is not %2.").arg(quoted_answer(line), what);
}

} // namespace

std::optional<double> rotctld_number(const QByteArray &line)
{
    static const QRegularExpression form(QStringLiteral("^-?[0-9]{1,12}(\\.[0-9]{1,12})?$"));
    const QByteArray text = line.trimmed();
    if (!form.match(QString::fromLatin1(text)).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString quoted_answer(const QByteArray &line)
{
    constexpr int shown = 40;
    QString text;
    // Works byte by byte on at most 40 bytes. Anything but printable ASCII becomes a question
    // mark, so control characters never reach the window and a two-byte UTF-8 letter shows as two
    // marks.
    for (char c : line.left(shown)) {
        const auto u = static_cast<unsigned char>(c);
        text += (u >= 0x20 && u < 0x7f) ? QChar(u) : QChar(u'?');
    }
    if (line.size() > shown)
        text += u'…';
    return u'"' + text + u'"';
}

RotctldClient::RotctldClient(int timeout_ms) : m_timeout_ms(timeout_ms) {}

RotctldClient::~RotctldClient() = default;

bool RotctldClient::is_open() const
{
    // False before the first open, after close, and once Qt has noticed that the other end hung
    // up, even though the socket object still exists then.
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

// Harmless when nothing is open. abort drops unsent data at once instead of waiting for it, and
// the next open starts with a new socket and an empty buffer.
void RotctldClient::close()
{
    if (!m_socket)
        return;
    m_socket->abort();
    m_socket.reset();
}

// Ends any earlier connection first, even when the new address then turns out to be malformed.
// Blocks the caller for up to about three times the timeout: for connecting, for the first line of
// the description and for the rest of it. `error` must not be null; it is written only on failure.
bool RotctldClient::open(const QString &host_port, QString *error)
{
    close();
    const QString where = host_port.trimmed();
    // The last colon splits off the port, so "[::1]:4533" gives host "::1" and port 4533 once the
    // brackets are gone. "localhost" and ":4533" leave the host empty and are refused below.
    const qsizetype colon = where.lastIndexOf(u':');
    bool number = false;
    const int port = colon > 0 ? where.mid(colon + 1).toInt(&number) : 0;
    QString host = colon > 0 ? where.left(colon) : QString();
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    if (!number || port <= 0 || port > 65535 || host.isEmpty()) {
        *error = QCoreApplication::translate("quarbel::RotatorLink", "Give the rotator's address as host:port, such as 127.0.0.1:4533.");
        return false;
    }
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(host, quint16(port));
    if (!m_socket->waitForConnected(m_timeout_ms)) {
        // The same words as for the models Hamlib reaches itself.
        *error = QCoreApplication::translate("quarbel::RotatorLink", "Cannot reach the rotator at %1: %2.").arg(where, hamlib_sentence(-RIG_EIO));
        close();
        return false;
    }
    QList<QByteArray> reply;
    // No close needed here, as each failure in ask_until_done has already closed the connection.
    if (!ask_until_done("\\dump_state", &reply, error))
        return false;
    // read_range only judges the text and leaves the socket alone, so the closing is done here.
    if (!read_range(reply, error)) {
        close();
        return false;
    }
    return true;
}

// Takes the range from the reply to \dump_state: the protocol version in the first line, the model
// in the second, then the limits in a form that depends on the version. m_min_az and m_max_az
// change only when everything has passed.
bool RotctldClient::read_range(const QList<QByteArray> &reply, QString *error)
{
    const QByteArray first = reply.value(0);
    // "RPRT 0" is no refusal, but no description either: it passes here and fails below, where the
    // line is not a number.
    if (const std::optional<int> code = report_code(first); code && *code != 0) {
        *error = QCoreApplication::translate("quarbel::RotatorLink", "The rotator refused to describe itself: %1.").arg(hamlib_sentence(*code));
        return false;
    }
    bool number = false;
    const int version = first.trimmed().toInt(&number);
    if (!number || version < 0 || reply.size() < 2) {
        *error = not_a(first, QCoreApplication::translate("quarbel::RotatorLink", "its range"));
        return false;
    }
    std::optional<double> min, max;
    // `min` is set before `max` is tried, so whether it holds a value tells which of the two lines
    // to quote in the error.
    if (version == 0) {
        // The oldest form: the range on the two lines after the model.
        if (reply.size() < 4 || !(min = rotctld_number(reply[2])) || !(max = rotctld_number(reply[3]))) {
            *error = not_a(reply.value(min ? 3 : 2), QCoreApplication::translate("quarbel::RotatorLink", "its range"));
            return false;
        }
    } else {
        for (const QByteArray &line : reply.mid(2)) {
            const qsizetype equals = line.indexOf('=');
            const QByteArray key = line.left(equals).trimmed();
            // Other keys, lines without an equals sign and the closing "done" are skipped.
            // "min_az=-180.000000" sets min to -180; if a key comes twice, the later line counts.
            if (equals < 0 || (key != "min_az" && key != "max_az"))
                continue;
            const std::optional<double> v = rotctld_number(line.mid(equals + 1));
            if (!v) {
                *error = not_a(line, QCoreApplication::translate("quarbel::RotatorLink", "its range"));
                return false;
            }
            (key == "min_az" ? min : max) = v;
        }
    }
    if (!min || !max || *min >= *max) {
        *error = QCoreApplication::translate("quarbel::RotatorLink", "The rotator gives no range of azimuths it can turn to.");
        return false;
    }
    m_min_az = *min;
    m_max_az = *max;
    return true;
}

// Waits for one line and returns it without its line end. deadline_ms is the time left, not a
// point in time. On failure the connection is closed, so callers need only pass the error on.
bool RotctldClient::read_line(QByteArray *line, qint64 deadline_ms, QString *error)
{
    const QDeadlineTimer deadline(deadline_ms);
    // What has arrived is looked at before the state of the connection, so a full line still
    // counts when the other end closed right after sending it. The limit on bytes ends the wait
    // for a line that never ends.
    while (!m_socket->canReadLine() && m_socket->bytesAvailable() < max_line) {
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            *error = QCoreApplication::translate("quarbel::RotatorLink", "The rotator does not answer: it closed the connection.");
            close();
            return false;
        }
        const qint64 left = deadline.remainingTime();
        if (left == 0 || !m_socket->waitForReadyRead(int(left))) {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                *error = QCoreApplication::translate("quarbel::RotatorLink", "The rotator does not answer: it closed the connection.");
            else
                *error = QCoreApplication::translate("quarbel::RotatorLink", "The rotator does not answer: no reply within %1 s.")
                             .arg(QString::number(m_timeout_ms / 1000.0));
            // A reply that comes later must not be taken for the next one's.
            close();
            return false;
        }
    }
    QByteArray got = m_socket->readLine(max_line + 1);
    if (got.endsWith('\n'))
        got.chop(1);
    // After the line feed, so that both "181.5\n" and "181.5\r\n" give "181.5".
    if (got.endsWith('\r'))
        got.chop(1);
    *line = got;
    return true;
}

// Sends one command and collects up to `lines` lines. True means only that a reply came: it may be
// a refusal, and then has a single line, so callers must look at the first line before using a
// second.
bool RotctldClient::ask(const QByteArray &command, int lines, QList<QByteArray> *reply, QString *error)
{
    if (!is_open()) {
        *error = QCoreApplication::translate("quarbel::RotatorLink", "The rotator does not answer: it closed the connection.");
        close();
        return false;
    }
    m_socket->readAll();  // nothing old may pass for this reply
    m_socket->write(command + '\n');
    // One deadline for the whole reply: with a timeout of 2000 ms and a first line after 1500, the
    // second has 500 left.
    const QDeadlineTimer deadline(m_timeout_ms);
    reply->clear();
    for (int i = 0; i < lines; ++i) {
        QByteArray line;
        if (!read_line(&line, deadline.remainingTime(), error))
            return false;
        reply->append(line);
        // A refusal is one line whatever was asked.
        if (i == 0 && line.startsWith("RPRT"))
            break;
    }
    return true;
}

// For a reply whose length shows only as it is read. Refusals and first lines that are no number
// come back as true, because read_range words the error for them.
bool RotctldClient::ask_until_done(const QByteArray &command, QList<QByteArray> *reply, QString *error)
{
    if (!ask(command, 1, reply, error))
        return false;
    if (reply->constFirst().startsWith("RPRT"))
        return true;
    bool number = false;
    const int version = reply->constFirst().trimmed().toInt(&number);
    if (!number)
        return true;  // said by read_range
    // Version 0 has no end mark, so its lines are counted. read_range uses only the first four,
    // but the last two must be read as well, or they could arrive during the next command and pass
    // for its reply.
    const int needed = version == 0 ? 6 : max_description_lines;
    // The rest within the same time as the whole.
    const QDeadlineTimer deadline(m_timeout_ms);
    while (reply->size() < needed) {
        QByteArray line;
        if (!read_line(&line, deadline.remainingTime(), error))
            return false;
        reply->append(line);
        if (version > 0 && line.trimmed() == "done")
            return true;
    }
    // Reached when the limit of lines is used up without "done". The connection is closed because
    // more of the description may still be on its way.
    if (version > 0) {
        *error = QCoreApplication::translate("quarbel::RotatorLink", "The rotator's description of itself does not end.");
        close();
        return false;
    }
    return true;
}

// Asks for azimuth and elevation. Both lines must be numbers, though only the first is used. Any
// failure closes the connection and leaves `*azimuth` as it was.
bool RotctldClient::position(double *azimuth, QString *error)
{
    QList<QByteArray> reply;
    if (!ask("p", 2, &reply, error))
        return false;
    // Even "RPRT 0" is an error here, since a status without numbers holds no position.
    if (const std::optional<int> code = report_code(reply.constFirst())) {
        *error = *code == 0 ? not_a(reply.constFirst(), QCoreApplication::translate("quarbel::RotatorLink", "a position"))
                            : QCoreApplication::translate("quarbel::RotatorLink", "The rotator refused to report its position: %1.")
                                  .arg(hamlib_sentence(*code));
        close();
        return false;
    }
    for (const QByteArray &line : reply)
        if (!rotctld_number(line)) {
            *error = not_a(line, QCoreApplication::translate("quarbel::RotatorLink", "a position"));
            close();
            return false;
        }
    const double az = *rotctld_number(reply.constFirst());
    // Compared as reported, with no turn added or taken off: on a range of -180..180, a reading of
    // 270 is refused. The limits themselves are accepted.
    if (az < m_min_az || az > m_max_az) {
        *error = QCoreApplication::translate("quarbel::RotatorLink", "The rotator reports %1°, outside its range of %2° to %3°.")
                     .arg(az).arg(m_min_az).arg(m_max_az);
        close();
        return false;
    }
    *azimuth = az;
    return true;
}

// For commands answered by a status alone: only "RPRT 0" is success. A refusal closes the
// connection too, so the caller has to open it again before the next command. `what` completes the
// sentence "The rotator refused to ...".
bool RotctldClient::status(const QByteArray &command, const QString &what, QString *error)
{
    QList<QByteArray> reply;
    if (!ask(command, 1, &reply, error))
        return false;
    const std::optional<int> code = report_code(reply.constFirst());
    if (code && *code == 0)
        return true;
    *error = code ? QCoreApplication::translate("quarbel::RotatorLink", "The rotator refused to %1: %2.").arg(what, hamlib_sentence(*code))
                  : not_a(reply.constFirst(), QCoreApplication::translate("quarbel::RotatorLink", "a status"));
    close();
    return false;
}

bool RotctldClient::turn(double azimuth, QString *error)
{
    // The second number is the elevation, held at 0. QByteArray::number writes a decimal point in
    // any locale, so -90 goes out as "P -90.00 0.00". The range is not checked here; the azimuth
    // has to fit it already.
    return status("P " + QByteArray::number(azimuth, 'f', 2) + " 0.00",
                  QCoreApplication::translate("quarbel::RotatorLink", "turn to %1°").arg(azimuth), error);
}

bool RotctldClient::stop(QString *error)
{
    return status("S", QCoreApplication::translate("quarbel::RotatorLink", "stop"), error);
}

bool RotctldClient::park(QString *error)
{
    // As with turn and stop, true means that the command was accepted; the position is not read
    // here.
    return status("K", QCoreApplication::translate("quarbel::RotatorLink", "park"), error);
}

} // namespace quarbel
