// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/azimuth_client.h"

#include "link/runtime_folder.h"
#include "link/unix_stream.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace quarbel {

QString azimuth_service_folder()
{
    const RuntimeFolder runtime = find_runtime_folder();
    return runtime.found() ? runtime.path + QStringLiteral("/dde") : QString();
}

QString azimuth_service_path(const QString &service)
{
    const QString folder = azimuth_service_folder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + service;
}

QStringList running_azimuth_services()
{
    QStringList names;
    const QString path = azimuth_service_folder();
    if (path.isEmpty())
        return names;
    const QDir folder(path);
    // Only sockets: QDir::System lists them, and a stray plain file is no service.
    const auto entries = folder.entryInfoList(QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (entry.isFile() || entry.isDir() || entry.isSymLink())
            continue;
        names.append(entry.fileName());
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

namespace {

// The item text is a whole number of degrees, digits only.
std::optional<int> item_number(const QString &text)
{
    if (text.isEmpty() || text.size() > 3)
        return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    if (text.size() > 1 && text.front() == u'0')
        return std::nullopt;
    const int v = text.toInt();
    if (v > 360)
        return std::nullopt;
    return v;
}

} // namespace

ServerLine read_server_line(const QString &line, const QString &item, const LinkTexts &texts)
{
    ServerLine r;
    auto unreadable = [&](const QString &why) {
        r = ServerLine{};
        r.kind = ServerLine::Unreadable;
        r.message = why;
        return r;
    };
    if (line.startsWith(u"ERR")) {
        r.kind = ServerLine::Refused;
        r.message = line.mid(3).trimmed();
        return r;
    }
    const QStringList words = line.split(u' ');
    if (words.size() >= 3 && words[0] == u"OK" && words.size() == 3) {
        r.item = words[2];
        if (words[1] == u"CONNECT")
            r.kind = ServerLine::ConnectAccepted;
        else if (words[1] == u"ADVISE")
            r.kind = ServerLine::AdviseAccepted;
        else
            r.kind = ServerLine::Other;
        return r;
    }
    if (!words.isEmpty() && words[0] == u"OK") {
        r.kind = ServerLine::Other;
        return r;
    }
    if (words.size() == 2 && words[0] == u"CHANGED") {
        r.kind = ServerLine::Changed;
        r.item = words[1];
        return r;
    }
    if (words.size() >= 2 && words[0] == u"DATA") {
        r.item = words[1];
        if (r.item != item)
            return unreadable(texts.client_other_item.arg(line));
        if (words.size() == 2) {
            r.kind = ServerLine::Data;
            r.text_empty = true;
            return r;
        }
        const QString text = line.mid(words[0].size() + 1 + words[1].size() + 1);
        const std::optional<int> v = item_number(text);
        if (!v)
            return unreadable(texts.client_not_a_number.arg(text));
        r.kind = ServerLine::Data;
        r.value = v;
        return r;
    }
    return unreadable(texts.client_not_understood.arg(line));
}

AzimuthClient::AzimuthClient(QObject *parent, const QString &item) : QObject(parent), m_item(item)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(retry_ms);
    connect(&m_retry, &QTimer::timeout, this, &AzimuthClient::attempt);
}

AzimuthClient::~AzimuthClient()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void AzimuthClient::follow(const QString &service)
{
    if (service == m_service && (m_state != State::Idle || service.isEmpty()))
        return;
    m_service = service;
    m_retry.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_value.reset();
    set_problem({});
    if (service.isEmpty()) {
        set_state(State::Idle);
        return;
    }
    attempt();
}

void AzimuthClient::attempt()
{
    if (m_service.isEmpty())
        return;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_buffer.clear();
    m_discarding = false;
    // Looked for at each attempt: a folder put right is taken at the next one.
    const RuntimeFolder runtime = find_runtime_folder();
    if (!runtime.found()) {
        set_problem(m_texts->client_no_server.arg(no_runtime_folder_text(runtime, *m_texts)));
        schedule_retry();
        return;
    }
    m_socket = new UnixStream(this);
    connect(m_socket, &UnixStream::connected, this, &AzimuthClient::on_connected);
    connect(m_socket, &UnixStream::disconnected, this, &AzimuthClient::on_disconnected);
    connect(m_socket, &UnixStream::connect_failed, this, &AzimuthClient::on_connect_failed);
    connect(m_socket, &UnixStream::received, this, &AzimuthClient::on_received);
    if (m_state != State::Waiting)
        set_state(State::Connecting);
    m_socket->connect_to(runtime.path + QStringLiteral("/dde/") + m_service);
}

void AzimuthClient::on_connected()
{
    set_state(State::Connecting);
    send("CONNECT Data");
}

void AzimuthClient::on_disconnected()
{
    if (m_state == State::Connected)
        set_problem(m_texts->client_closed.arg(m_service));
    schedule_retry();
}

void AzimuthClient::on_connect_failed(int error)
{
    switch (error) {
    case ENOENT:         // no socket: the server has not started
    case ECONNREFUSED:   // a socket left behind, nobody listening
    case EINVAL:
    case ENAMETOOLONG:
        set_problem(m_texts->client_not_running.arg(m_service));
        break;
    default:
        set_problem(m_texts->client_failed.arg(m_service, m_socket ? m_socket->error_string() : QString()));
        break;
    }
    schedule_retry();
}

void AzimuthClient::schedule_retry()
{
    if (m_service.isEmpty())
        return;
    set_state(State::Waiting);
    if (!m_retry.isActive())
        m_retry.start();
}

void AzimuthClient::on_received(QByteArrayView bytes)
{
    if (!m_socket)
        return;
    m_buffer.append(bytes);
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end < 0) {
            if (m_buffer.size() > max_line_bytes) {
                if (!m_discarding)
                    set_problem(m_texts->client_long_line.arg(max_line_bytes));
                m_discarding = true;
                m_buffer.clear();
            }
            return;
        }
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (m_discarding) {
            m_discarding = false;  // the rest of the long line
            continue;
        }
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > max_line_bytes) {
            set_problem(m_texts->client_long_line.arg(max_line_bytes));
            continue;
        }
        handle_line(line);
        if (!m_socket)
            return;
    }
}

void AzimuthClient::handle_line(const QByteArray &bytes)
{
    // The protocol is ASCII; anything else shows as replacement characters.
    const ServerLine line = read_server_line(QString::fromLatin1(bytes), m_item, *m_texts);
    switch (line.kind) {
    case ServerLine::ConnectAccepted:
        send("ADVISE " + m_item.toLatin1());
        break;
    case ServerLine::AdviseAccepted:
        if (line.item != m_item)
            break;
        set_problem({});
        set_state(State::Connected);
        // The publication before this moment is asked for once.
        send("REQUEST " + m_item.toLatin1());
        break;
    case ServerLine::Data:
        if (line.value) {
            m_value = line.value;
            emit value_received(*line.value);
        }
        break;
    case ServerLine::Changed:
        send("REQUEST " + m_item.toLatin1());
        break;
    case ServerLine::Refused:
        set_problem(m_texts->client_refused.arg(m_service, line.message));
        break;
    case ServerLine::Other:
        break;
    case ServerLine::Unreadable:
        set_problem(line.message);
        break;
    }
}

void AzimuthClient::send(const QByteArray &line)
{
    if (m_socket)
        m_socket->write(line + "\r\n");
}

void AzimuthClient::set_state(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit state_changed(state);
}

void AzimuthClient::set_problem(const QString &problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit problem_changed(problem);
}

} // namespace quarbel
