// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/follow_messages.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

namespace quarbel {

// The program the DX station is followed from, and where its datagrams come.
struct FollowEndpoint {
    enum Format { Wsjtx, N1mm };
    Format format = Wsjtx;
    quint16 port = 2237;  // 0: one the system chooses (tests)
    // Empty: unicast on `address`. Otherwise an IPv4 multicast group
    // (224.0.0.0 to 239.255.255.255), joined on `address`, so that other
    // listeners (a logger) take the same stream.
    QString group;
    // Unicast: the address listened on. Multicast: the interface the group is
    // joined on, by its name ("lo", "eth0") or one of its IPv4 addresses.
    // Loopback unless the user names another.
    QString address = QStringLiteral("127.0.0.1");

    static constexpr quint16 wsjtx_port = 2237;
    static constexpr quint16 n1mm_port = 12060;

    friend bool operator==(const FollowEndpoint &, const FollowEndpoint &) = default;
};

// The station a followed program is working.
struct FollowedStation {
    QString call;  // never empty
    QString grid;  // as sent; empty when the program has none

    friend bool operator==(const FollowedStation &, const FollowedStation &) = default;
};

// Listens on one UDP port (or group) for one family's datagrams and reports
// the DX station they carry when it changes. QtCore only: a plain socket on
// the event loop, as the azimuth server's.
class Follower : public QObject {
    Q_OBJECT
public:
    // WSJT-X sends a Heartbeat every 15 s: two missed and it has gone.
    static constexpr int silence_ms = 30000;
    // Most datagrams read at one wake-up, so that a flood cannot hold the loop.
    static constexpr int datagrams_at_once = 64;

    explicit Follower(const FollowEndpoint &endpoint, QObject *parent = nullptr);
    ~Follower() override;

    const FollowEndpoint &endpoint() const { return m_endpoint; }
    bool listening() const { return m_fd >= 0; }
    // Why it does not listen, as a sentence; empty while it listens.
    QString problem() const { return m_problem; }
    // The port bound, 0 when not listening.
    quint16 port() const { return m_port; }
    // Datagrams refused: malformed, of another magic or schema, too large.
    int refused() const { return m_refused; }
    // The last station reported; none before the first.
    std::optional<FollowedStation> last() const { return m_last; }
    // Milliseconds since the last station was reported; -1 before the first.
    qint64 last_age_ms() const { return m_last_at.isValid() ? m_last_at.elapsed() : -1; }
    // The sender's own name (WSJT-X family: "WSJT-X", "JTDX"); empty when unknown.
    QString sender() const { return m_sender; }
    // WSJT-X family: nothing heard for silence_ms, or the program said it
    // closed. Never for the N1MM family, which sends no heartbeat.
    bool silent() const { return m_silent; }
    // Tests shorten the wait.
    void set_silence_ms(int ms);
    // What a follower has heard, for the one that replaces it on another
    // port or group of the same kind of program.
    struct Memory {
        std::optional<FollowedStation> last;
        QElapsedTimer last_at;
        QString sender;
        int refused = 0;
        bool silent = false;
    };
    Memory memory() const { return {m_last, m_last_at, m_sender, m_refused, m_silent}; }
    // Takes it over; no signal: nothing new was heard.
    void carry_on(const Memory &memory);

signals:
    // A DX station other than the last reported.
    void station(const quarbel::FollowedStation &station);
    void refused_changed(int refused);
    void silence_changed(bool silent);

private:
    void open();
    void read_pending();
    void take(const FollowRead &read);
    void set_silent(bool silent);

    FollowEndpoint m_endpoint;
    int m_fd = -1;
    quint16 m_port = 0;
    QSocketNotifier *m_notifier = nullptr;
    QString m_problem;
    int m_refused = 0;
    std::optional<FollowedStation> m_last;
    QElapsedTimer m_last_at;
    QString m_sender;
    bool m_silent = false;
    QTimer m_silence;
};

} // namespace quarbel
