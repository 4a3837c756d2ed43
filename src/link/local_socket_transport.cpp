// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/local_socket_transport.h"

#include "link/unix_stream.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quarbel {

class LocalSocketTransport::Client : public QObject {
public:
    explicit Client(int fd, QObject *parent) : QObject(parent), stream(new UnixStream(this))
    {
        stream->adopt(fd);
    }
    UnixStream *stream;
    QTimer conversation_wait;     // runs until the client opens a conversation
    QByteArray input;             // the line being received
    bool in_conversation = false;
    bool closing = false;         // being sent away: its input is no longer read
    bool gone = false;
    QHash<QString, bool> links;   // item -> warm link
};

namespace {

QString system_error(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString not_started(const QString &why)
{
    return english_link_texts().not_started.arg(why);
}

enum class Probe { Live, Stale, Gone, Unknown };

// Whether a process listens on the socket at `path`. A copy whose queue of
// waiting connections is full still counts as live.
Probe probe_socket(const QByteArray &path, int *error)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = errno;
        return Probe::Unknown;
    }
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int rc = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    const int e = errno;
    ::close(fd);
    if (rc == 0 || e == EAGAIN || e == EINPROGRESS)
        return Probe::Live;
    *error = e;
    if (e == ECONNREFUSED)
        return Probe::Stale;
    if (e == ENOENT)
        return Probe::Gone;
    return Probe::Unknown;
}

bool printable_ascii(const QByteArray &line)
{
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c > 0x7e)
            return false;
    }
    return true;
}

QList<QByteArray> words_of(const QByteArray &line)
{
    QList<QByteArray> words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const qsizetype start = i;
        while (i < n && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.append(line.mid(start, i - start));
    }
    return words;
}

bool same_word(const QByteArray &a, const char *b)
{
    return qstricmp(a.constData(), b) == 0;
}

// Item texts travel inside a line: anything that could break the line
// (a line end, a control byte, a byte outside ASCII) becomes '?'.
QByteArray line_safe(const QByteArray &text)
{
    QByteArray out = text;
    for (char &ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c > 0x7e)
            ch = '?';
    }
    return out;
}

} // namespace

LocalSocketTransport::LocalSocketTransport(ServiceDescription description, QString runtime_folder,
                                           QObject *parent)
    : LinkTransport(parent), m_description(std::move(description)),
      m_runtime_folder(std::move(runtime_folder))
{
}

LocalSocketTransport::~LocalSocketTransport()
{
    stop();
}

bool LocalSocketTransport::listening() const
{
    return m_listener != nullptr;
}

int LocalSocketTransport::conversation_count() const
{
    int n = 0;
    for (const Client *c : m_clients)
        n += c->in_conversation ? 1 : 0;
    return n;
}

LinkStart LocalSocketTransport::start()
{
    LinkStart result;
    QString runtime = m_runtime_folder;
    if (runtime.isEmpty()) {
        result.runtime_folder = find_runtime_folder();
        runtime = result.runtime_folder.path;
    }
    if (runtime.isEmpty()) {
        result.message = not_started(no_runtime_folder_text(result.runtime_folder, english_link_texts()));
        return result;
    }
    const QString folder = QDir::cleanPath(runtime) + QStringLiteral("/dde");
    m_address = folder + QLatin1Char('/') + m_description.service;
    result.address = m_address;
    const QByteArray folderBytes = QFile::encodeName(folder);
    const QByteArray path = QFile::encodeName(m_address);

    if (::mkdir(folderBytes.constData(), 0700) != 0 && errno != EEXIST) {
        const int e = errno;
        result.message = not_started(QStringLiteral("the folder %1 cannot be made (%2).")
                                         .arg(folder, system_error(e)));
        return result;
    }
    struct stat st {};
    if (::lstat(folderBytes.constData(), &st) != 0) {
        const int e = errno;
        result.message = not_started(QStringLiteral("the folder %1 cannot be read (%2).")
                                         .arg(folder, system_error(e)));
        return result;
    }
    if (!S_ISDIR(st.st_mode)) {
        result.outcome = LinkStart::Outcome::FolderRefused;
        result.message = not_started(QStringLiteral("%1 is not a folder.").arg(folder));
        return result;
    }
    if (st.st_uid != ::geteuid()) {
        result.outcome = LinkStart::Outcome::FolderRefused;
        result.message = not_started(
            QStringLiteral("the folder %1 belongs to another user.").arg(folder));
        return result;
    }
    if ((st.st_mode & 077) != 0) {
        result.outcome = LinkStart::Outcome::FolderRefused;
        result.message = not_started(
            QStringLiteral("the folder %1 is open to other users (rights %2, 700 expected).")
                .arg(folder)
                .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0')));
        return result;
    }

    sockaddr_un addr {};
    if (path.size() >= qsizetype(sizeof addr.sun_path)) {
        result.message = not_started(QStringLiteral("the path %1 is too long for a socket.")
                                         .arg(m_address));
        return result;
    }

    const QString otherCopy = QStringLiteral(
        "Another copy of %1 already serves the azimuth at %2. This copy runs without the "
        "azimuth server.").arg(m_description.service, m_address);

    if (::lstat(path.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            result.message = not_started(
                QStringLiteral("%1 is in the way: it is not a socket.").arg(m_address));
            return result;
        }
        int e = 0;
        switch (probe_socket(path, &e)) {
        case Probe::Live:
            result.outcome = LinkStart::Outcome::OtherCopy;
            result.message = otherCopy;
            return result;
        case Probe::Stale:
            // Left behind by a copy that ended without cleaning up.
            if (::unlink(path.constData()) != 0 && errno != ENOENT) {
                const int ue = errno;
                result.message = not_started(QStringLiteral("the old socket %1 cannot be removed (%2).")
                                                 .arg(m_address, system_error(ue)));
                return result;
            }
            break;
        case Probe::Gone:
            break;
        case Probe::Unknown:
            result.message = not_started(QStringLiteral("the socket %1 cannot be tried (%2).")
                                             .arg(m_address, system_error(e)));
            return result;
        }
    }

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        const int e = errno;
        result.message = not_started(system_error(e));
        return result;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    // bind() never replaces a file: a copy that started in the same moment
    // keeps its socket and this one gives way.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        const int e = errno;
        ::close(fd);
        if (e == EADDRINUSE) {
            result.outcome = LinkStart::Outcome::OtherCopy;
            result.message = otherCopy;
        } else {
            result.message = not_started(QStringLiteral("%1 (%2).").arg(m_address, system_error(e)));
        }
        return result;
    }
    struct stat mine {};
    if (::chmod(path.constData(), 0600) != 0 || ::lstat(path.constData(), &mine) != 0
        || ::listen(fd, 64) != 0) {
        const int e = errno;
        ::unlink(path.constData());
        ::close(fd);
        result.message = not_started(QStringLiteral("%1 (%2).").arg(m_address, system_error(e)));
        return result;
    }
    m_socket_device = mine.st_dev;
    m_socket_inode = mine.st_ino;
    m_own_socket = true;

    m_listener = new UnixListener(fd, this);
    connect(m_listener, &UnixListener::accepted, this, &LocalSocketTransport::accept_connection);
    result.outcome = LinkStart::Outcome::Listening;
    return result;
}

void LocalSocketTransport::stop()
{
    const QSignalBlocker quiet(this);
    const QList<Client *> clients = m_clients;
    m_clients.clear();
    for (Client *c : clients) {
        c->gone = true;
        c->stream->abort();
        delete c;
    }
    delete m_listener;
    m_listener = nullptr;
    if (m_own_socket) {
        // Remove the socket only while it is still the one this copy made.
        const QByteArray path = QFile::encodeName(m_address);
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && st.st_dev == m_socket_device
            && st.st_ino == m_socket_inode)
            ::unlink(path.constData());
        m_own_socket = false;
    }
}

void LocalSocketTransport::accept_connection(int fd)
{
    if (m_clients.size() >= max_clients) {
        // A new socket has nothing queued yet: the reason always fits, and
        // the client reads it before the end of the connection.
        static constexpr char reason[] = "ERR too many connections\r\n";
        (void)::send(fd, reason, sizeof reason - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(fd);
        return;
    }
    const int size = system_send_buffer;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    auto *client = new Client(fd, this);
    m_clients.append(client);
    connect(client->stream, &UnixStream::received, client,
            [this, client](QByteArrayView bytes) { read_from(client, bytes); });
    connect(client->stream, &UnixStream::disconnected, client, [this, client] { client_gone(client); });
    client->conversation_wait.setSingleShot(true);
    connect(&client->conversation_wait, &QTimer::timeout, client, [this, client] { waited_too_long(client); });
    client->conversation_wait.start(m_conversation_wait_ms);
}

void LocalSocketTransport::waited_too_long(Client *client)
{
    const QByteArray seconds = QByteArray::number(client->conversation_wait.interval() / 1000.0);
    finish(client, "ERR no CONNECT within " + seconds + " s");
}

void LocalSocketTransport::read_from(Client *client, QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size() && !client->gone && !client->closing; ++i) {
        const char ch = bytes[i];
        if (ch == '\n') {
            QByteArray line = std::move(client->input);
            client->input = QByteArray();
            if (line.endsWith('\r'))
                line.chop(1);
            handle_line(client, line);
            continue;
        }
        // What stands before the LF: the text and its CR.
        if (client->input.size() >= max_line_length - 1) {
            finish(client, "ERR line too long");
            return;
        }
        client->input.append(ch);
    }
    // The answers go to the system now rather than at the next turn of the
    // event loop.
    if (!client->gone && client->stream->bytes_to_write() > 0)
        client->stream->flush();
}

QString LocalSocketTransport::canonical_item(const QByteArray &word) const
{
    for (const QString &item : m_description.items)
        if (same_word(word, item.toLatin1().constData()))
            return item;
    return {};
}

void LocalSocketTransport::handle_line(Client *client, const QByteArray &line)
{
    if (!printable_ascii(line)) {
        finish(client, "ERR line is not ASCII text");
        return;
    }
    const QList<QByteArray> words = words_of(line);
    if (words.isEmpty())
        return;
    const QByteArray command = words[0].toUpper();
    const QByteArray topic = m_description.topic.toLatin1();

    if (command == "CONNECT") {
        if (words.size() != 2) {
            send(client, "ERR CONNECT syntax: CONNECT " + topic);
        } else if (client->in_conversation) {
            send(client, "ERR CONNECT already connected");
        } else if (same_word(words[1], topic.constData())) {
            client->in_conversation = true;
            client->conversation_wait.stop();
            send(client, "OK CONNECT " + topic);
            emit conversation_opened();
        } else {
            finish(client, "ERR CONNECT " + words[1] + " unknown topic");
        }
        return;
    }
    if (command == "DISCONNECT") {
        send(client, "OK DISCONNECT");
        end_conversation(client);
        finish(client, {});
        return;
    }
    if (command == "POKE" || command == "EXECUTE") {
        send(client, "ERR " + command + " not supported");
        return;
    }
    if (command != "REQUEST" && command != "ADVISE" && command != "UNADVISE") {
        send(client, "ERR " + words[0].left(40) + " unknown command");
        return;
    }
    if (!client->in_conversation) {
        send(client, "ERR " + command + " no conversation");
        return;
    }
    if (words.size() < 2) {
        send(client, "ERR " + command + " syntax: " + command + " <item>");
        return;
    }
    const QString item = canonical_item(words[1]);
    if (item.isEmpty()) {
        send(client, "ERR " + command + ' ' + words[1] + " unknown item");
        return;
    }
    const QByteArray itemName = item.toLatin1();

    // After the item: an optional format, which must be TEXT, and for an
    // advise link the word WARM.
    bool warm = false;
    qsizetype next = 2;
    if (next < words.size() && same_word(words[next], "TEXT"))
        ++next;
    if (command == "ADVISE" && next < words.size() && same_word(words[next], "WARM")) {
        warm = true;
        ++next;
    }
    if (next < words.size()) {
        if (next == 2)
            send(client, "ERR " + command + ' ' + itemName + ' ' + words[next] + " unknown format");
        else
            send(client, "ERR " + command + ' ' + itemName + " syntax: " + command + ' ' + itemName
                             + (command == "ADVISE" ? " [TEXT] [WARM]" : " [TEXT]"));
        return;
    }

    if (command == "REQUEST") {
        const QByteArray text = m_texts.value(item);
        send(client, "DATA " + itemName + (text.isEmpty() ? QByteArray() : ' ' + text));
    } else if (command == "ADVISE") {
        client->links.insert(item, warm);
        send(client, "OK ADVISE " + itemName + (warm ? " WARM" : ""));
    } else if (client->links.remove(item)) {
        send(client, "OK UNADVISE " + itemName);
    } else {
        send(client, "ERR UNADVISE " + itemName + " no advise link");
    }
}

void LocalSocketTransport::set_item_text(const QString &item, const QByteArray &text)
{
    const QByteArray safe = line_safe(text);
    m_texts.insert(item, safe);
    const QByteArray name = item.toLatin1();
    // Each line is made once, with its line end, for all the clients.
    const QByteArray hot = "DATA " + name + (safe.isEmpty() ? QByteArray() : ' ' + safe) + "\r\n";
    const QByteArray warm = "CHANGED " + name + "\r\n";
    // A client dropped on the way leaves the list; the copy keeps the walk valid.
    const QList<Client *> clients = m_clients;
    for (Client *c : clients) {
        if (c->gone || !c->in_conversation)
            continue;
        const auto link = c->links.constFind(item);
        if (link != c->links.cend())
            send_line(c, *link ? warm : hot);
    }
}

void LocalSocketTransport::send(Client *client, const QByteArray &line)
{
    send_line(client, line + "\r\n");
}

void LocalSocketTransport::send_line(Client *client, const QByteArray &line)
{
    if (client->gone || client->closing)
        return;
    UnixStream *s = client->stream;
    s->write(line);
    if (s->bytes_to_write() > max_backlog) {
        // Hand the system what it takes now; a client that still has this
        // much waiting is not reading.
        s->flush();
        if (s->bytes_to_write() > max_backlog)
            drop(client);
    }
}

void LocalSocketTransport::finish(Client *client, const QByteArray &last_line)
{
    if (client->gone || client->closing)
        return;
    if (!last_line.isEmpty())
        send(client, last_line);
    if (client->gone)
        return;
    client->closing = true;
    client->input.clear();
    client->stream->close_after_drain(closing_grace_ms);
}

void LocalSocketTransport::drop(Client *client)
{
    if (client->gone)
        return;
    client->stream->abort();
    client_gone(client);
}

void LocalSocketTransport::end_conversation(Client *client)
{
    client->links.clear();
    if (client->in_conversation) {
        client->in_conversation = false;
        emit conversation_closed();
    }
}

void LocalSocketTransport::client_gone(Client *client)
{
    if (client->gone)
        return;
    client->gone = true;
    m_clients.removeOne(client);
    end_conversation(client);
    client->deleteLater();
}

} // namespace quarbel
