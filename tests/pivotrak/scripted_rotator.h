// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A rotator server on 127.0.0.1 that speaks rotctld's network protocol and
// answers each command as its script says: well, late, never, or with given
// bytes. Commands without a script entry get the answer a healthy rotctld
// gives; a turn reaches its target at once.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class ScriptedRotator : public QObject {
public:
    enum Kind { Good, Silent, Late, Raw };
    struct Answer {
        Kind kind = Good;
        QByteArray raw;     // Raw: sent as it stands; Late: sent instead of the good answer when set
        int delay_ms = 0;   // Late: how long after the command
        int times = -1;     // how many commands it answers before Good takes over; -1: all
    };

    // By command word: "\\dump_state", "p", "P", "S", "K".
    QHash<QByteArray, Answer> script;
    double azimuth = 0;
    double min_az = -180, max_az = 450;
    // Every command line as received, and "connect" at each new connection.
    QList<QByteArray> log;

    bool listen()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                log.append("connect");
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    int connections() const { return int(log.count("connect")); }
    // The lines received since the last connection began.
    QList<QByteArray> last_connection() const
    {
        const qsizetype from = log.lastIndexOf("connect");
        return from < 0 ? QList<QByteArray>{} : log.mid(from + 1);
    }

private:
    void read(QTcpSocket *s)
    {
        while (s->canReadLine()) {
            const QByteArray line = s->readLine().trimmed();
            log.append(line);
            const QByteArray word = line.split(' ').value(0);
            Answer answer;
            auto it = script.find(word);
            if (it != script.end()) {
                answer = *it;
                if (it->times > 0 && --it->times == 0)
                    script.erase(it);
            }
            // A turn takes place only when it is answered as a healthy rotator would.
            const bool healthy = answer.kind == Good || (answer.kind == Late && answer.raw.isEmpty());
            const QByteArray good = healthy ? good_answer(line, word) : QByteArray();
            switch (answer.kind) {
            case Good:
                s->write(good);
                break;
            case Silent:
                break;
            case Raw:
                s->write(answer.raw);
                break;
            case Late: {
                QPointer<QTcpSocket> later(s);
                const QByteArray text = answer.raw.isEmpty() ? good : answer.raw;
                QTimer::singleShot(answer.delay_ms, this, [later, text] {
                    if (later && later->state() == QAbstractSocket::ConnectedState)
                        later->write(text);
                });
                break;
            }
            }
        }
    }

    QByteArray good_answer(const QByteArray &line, const QByteArray &word)
    {
        if (word == "\\dump_state")
            return "1\n2\nmin_az=" + QByteArray::number(min_az, 'f', 6) + "\nmax_az="
                   + QByteArray::number(max_az, 'f', 6)
                   + "\nmin_el=0.000000\nmax_el=90.000000\nsouth_zero=0\nrot_type=AzEl\ndone\n";
        if (word == "p")
            return QByteArray::number(azimuth, 'f', 2) + "\n0.00\n";
        if (word == "P") {
            bool ok = false;
            const double to = line.split(' ').value(1).toDouble(&ok);
            if (!ok || to < min_az || to > max_az)
                return "RPRT -1\n";
            azimuth = to;
            return "RPRT 0\n";
        }
        if (word == "S" || word == "K")
            return "RPRT 0\n";
        return "RPRT -4\n";  // not implemented
    }

    QTcpServer m_server;
};
