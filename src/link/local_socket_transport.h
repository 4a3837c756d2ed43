// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/link_transport.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <sys/types.h>

namespace quarbel {

class UnixListener;

// Conversations over a Unix-domain stream socket `<runtime>/dde/<service>`,
// private to the user (folder 0700, socket 0600). The folder lists the
// services that run. The line protocol is written down in
// docs/azimuth-server.md; in short a client sends "CONNECT <topic>", then
// REQUEST, ADVISE [WARM] and UNADVISE on an item, and DISCONNECT.
//
// A client cannot hurt the program: an over-long line, bytes that are not
// ASCII text or a topic it does not know end its connection; a client that
// stops reading is dropped once its output backlog passes a small bound;
// connections beyond a fixed number are turned away, and a connection that
// opens no conversation in time is sent away.
class LocalSocketTransport : public LinkTransport {
    Q_OBJECT
public:
    // Longest line a client may send, line end included.
    static constexpr qsizetype max_line_length = 1024;
    // Output queued for one client beyond what the system holds for it.
    static constexpr qint64 max_backlog = 16 * 1024;
    // What the system holds for one client (it doubles the figure asked).
    static constexpr int system_send_buffer = 8 * 1024;
    static constexpr int max_clients = 512;
    // How long a client that is being sent away may take to read its last line.
    static constexpr int closing_grace_ms = 2000;

    // `runtime_folder` empty: the user's runtime folder (find_runtime_folder()).
    explicit LocalSocketTransport(ServiceDescription description, QString runtime_folder = {},
                                  QObject *parent = nullptr);
    ~LocalSocketTransport() override;

    LinkStart start() override;
    void set_item_text(const QString &item, const QByteArray &text) override;

    // Stops listening, ends every connection and removes the socket; no
    // close events are raised.
    void stop();

    // How long a new connection may go without opening a conversation.
    // Connections that hold a place and say nothing would otherwise fill the
    // table of max_clients and turn every real client away for as long as
    // they are held; a client that speaks the protocol sends CONNECT at once.
    static constexpr int conversation_wait_ms = 10000;
    // The wait for connections accepted from now on (conversation_wait_ms
    // unless changed).
    void set_conversation_wait_ms(int ms) { m_conversation_wait_ms = ms; }

    QString address() const { return m_address; }
    bool listening() const;
    int client_count() const { return int(m_clients.size()); }
    int conversation_count() const;

private:
    class Client;
    void accept_connection(int fd);
    void read_from(Client *client, QByteArrayView bytes);
    void handle_line(Client *client, const QByteArray &line);
    void send(Client *client, const QByteArray &line);   // adds the line end
    void send_line(Client *client, const QByteArray &line);
    void finish(Client *client, const QByteArray &last_line);
    void waited_too_long(Client *client);
    void drop(Client *client);
    void client_gone(Client *client);
    void end_conversation(Client *client);
    QString canonical_item(const QByteArray &word) const;

    ServiceDescription m_description;
    QString m_runtime_folder;
    QString m_address;
    UnixListener *m_listener = nullptr;
    QList<Client *> m_clients;
    QHash<QString, QByteArray> m_texts;
    // The socket file this copy made, so that only it is removed at the end.
    dev_t m_socket_device = 0;
    ino_t m_socket_inode = 0;
    bool m_own_socket = false;
    int m_conversation_wait_ms = conversation_wait_ms;
};

} // namespace quarbel
