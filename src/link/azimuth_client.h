// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/language.h"

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace quarbel {

class UnixStream;

// Folder of the running azimuth services: one local socket per service in the
// subfolder dde/ of the user's runtime folder (find_runtime_folder()); empty
// when the session has no usable runtime folder.
QString azimuth_service_folder();
// Socket path of one service in that folder, empty without one.
QString azimuth_service_path(const QString &service);
// The services whose sockets are in the folder now, sorted, case ignored.
QStringList running_azimuth_services();

// What one line from the server means to a client. The protocol is text lines
// ending in CR LF; `line` comes without its line end.
struct ServerLine {
    enum Kind {
        ConnectAccepted,  // OK CONNECT <topic>
        AdviseAccepted,   // OK ADVISE <item>
        Data,             // DATA <item> <text>; value empty before the first publication
        Changed,          // CHANGED <item>
        Refused,          // ERR ...
        Other,            // OK for something else
        Unreadable,       // anything else: kept out of the values
    };
    Kind kind = Unreadable;
    QString item;                 // the item or topic named
    std::optional<int> value;     // Data with a whole number 0..360
    bool text_empty = false;      // Data with nothing after the item
    QString message;              // Refused: the server's text; Unreadable: why

    friend bool operator==(const ServerLine &, const ServerLine &) = default;
};

// Reads one line for a client of `item` on topic "Data"; an unreadable
// line's message is worded from `texts`.
ServerLine read_server_line(const QString &line, const QString &item,
                            const LinkTexts &texts = english_link_texts());

// Follows one item of one azimuth service: opens the conversation, asks for
// every publication, and reconnects by itself when the server goes away or is
// not there yet.
class AzimuthClient : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Waiting, Connecting, Connected };
    Q_ENUM(State)

    explicit AzimuthClient(QObject *parent = nullptr, const QString &item = QStringLiteral("Azimuth"));
    ~AzimuthClient() override;

    // Starts following `service` (empty: none). The same service again keeps
    // the conversation that runs.
    void follow(const QString &service);
    QString service() const { return m_service; }
    QString item() const { return m_item; }
    State state() const { return m_state; }
    // Last value received, none before the first publication.
    std::optional<int> value() const { return m_value; }
    // Why the last attempt failed or what the server refused, empty when all is well.
    QString problem() const { return m_problem; }
    // The language of the problems from the next one on (English until set).
    void set_texts(const LinkTexts &texts) { m_texts = &texts; }

    // Pause between two attempts to reach the server.
    static constexpr int retry_ms = 1000;
    // A line longer than this is no line of the protocol.
    static constexpr int max_line_bytes = 4096;

signals:
    void state_changed(quarbel::AzimuthClient::State state);
    // A publication: the whole number the server sent.
    void value_received(int value);
    // A line the client could not use, or a refusal, as a sentence for the user.
    void problem_changed(const QString &problem);

private:
    void attempt();
    void on_connected();
    void on_disconnected();
    void on_connect_failed(int error);
    void on_received(QByteArrayView bytes);
    void handle_line(const QByteArray &line);
    void send(const QByteArray &line);
    void set_state(State state);
    void set_problem(const QString &problem);
    void schedule_retry();

    QString m_service;
    QString m_item;
    UnixStream *m_socket = nullptr;
    QTimer m_retry;
    QByteArray m_buffer;
    bool m_discarding = false;  // inside a line that is too long
    State m_state = State::Idle;
    std::optional<int> m_value;
    QString m_problem;
    const LinkTexts *m_texts = &english_link_texts();
};

} // namespace quarbel
