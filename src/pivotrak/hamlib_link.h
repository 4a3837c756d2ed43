// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pivotrak/rotator_link.h"

#include <QDeadlineTimer>
#include <QList>
#include <QStringList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QThread;
struct s_rot;  // Hamlib's rotator handle

namespace quarbel {

class RotctldClient;

// A rotator model as Hamlib lists it.
struct HamlibModel {
    int id = 0;
    QString maker;
    QString name;
    bool serial = false;   // its port is a serial device
    bool network = false;  // its port is host:port
};

// The models Hamlib knows, by maker then name. Hamlib is asked on a thread of
// its own; `done` runs on the caller's thread once the list is there.
void load_hamlib_models(QObject *context, std::function<void(const QList<HamlibModel> &)> done);

// Why a serial device cannot be used now, empty when it can: missing, held by
// a program that announced it in a lock file of one of `lock_folders`, or
// refused by the system (busy, no permission). Opened and closed again as
// Hamlib will open it.
QString serial_device_problem(const QString &device,
                              const QStringList &lock_folders = {QStringLiteral("/run/lock"),
                                                                 QStringLiteral("/var/lock")});

// Hamlib's network rotator, the one that talks to rotctld.
constexpr int hamlib_network_model = 2;

struct HamlibSettings {
    int model = hamlib_network_model;
    QString port = QStringLiteral("127.0.0.1:4533");  // serial device or host:port
    int speed = 9600;                                  // serial devices only
};

// What the worker reports after one request.
struct HamlibResult {
    enum Operation { Open, Position, Turn, Stop, Park };
    Operation operation = Open;
    bool ok = false;
    double azimuth = 0;      // Position: as the rotator reports it
    QString error;           // not ok: the sentence for the user
    // Open: the rotator's range and what it can do.
    double min_az = 0, max_az = 360;
    bool can_stop = false, can_park = false;
    QString model_name;
    bool more = false;       // Open: the request that needed it reports next
};

// Owns the Hamlib rotator on the worker thread; every Hamlib call is made here,
// one at a time, with Hamlib's own timeout.
class HamlibWorker : public QObject {
    Q_OBJECT
public:
    explicit HamlibWorker(const HamlibSettings &settings);
    ~HamlibWorker() override;

    void execute(int operation, double azimuth);

signals:
    void finished(const quarbel::HamlibResult &result);

private:
    bool open(HamlibResult &result);
    void close();
    // A position that is a number within the rotator's range; otherwise the
    // error says what came.
    static bool check_position(HamlibResult &result, double min_az, double max_az);

    HamlibSettings m_settings;
    ::s_rot *m_rot = nullptr;
    // The network model: rotctld's protocol spoken here, so that each reply
    // is checked before it is believed.
    std::unique_ptr<RotctldClient> m_rotctld;
};

// A rotator driven through Hamlib: a serial rotator, or rotctld over the network.
class HamlibLink : public RotatorLink {
    Q_OBJECT
public:
    explicit HamlibLink(const HamlibSettings &settings, QObject *parent = nullptr);
    ~HamlibLink() override;

    QString description() const override;
    // The model's name from Hamlib's list, for the description before the
    // rotator has been reached (an open names it too).
    void name_model(const QList<HamlibModel> &models);
    bool can_stop() const override { return m_can_stop; }
    bool can_park() const override { return m_can_park; }
    bool reports_position() const override { return true; }
    void stop() override;
    void park() override;
    void poll() override;

protected:
    bool send_target(int direction) override;

private:
    void dispatch();
    void on_finished(const HamlibResult &result);

    HamlibSettings m_settings;
    QThread *m_thread = nullptr;
    HamlibWorker *m_worker = nullptr;
    bool m_busy = false;
    bool m_opened = false;
    // The rotator has answered a request well since it was opened; until
    // then no turn goes out.
    bool m_answered = false;
    // Stop or Park pressed: the target is not taken up again by itself,
    // only a new one turns the rotator.
    bool m_halted = false;
    // Parked by the controller, which says nothing of where it goes: parked
    // once a reading after the command shows it no longer turning, also
    // across a lost connection.
    bool m_parking = false;
    // Failures in a row, and when the rotator may be opened again: the wait
    // doubles from 1 s to at most 8 s while it keeps failing.
    int m_failures = 0;
    QDeadlineTimer m_reopen_at{0};
    bool m_want_open = true;
    bool m_want_stop = false, m_want_park = false, m_want_poll = false;
    // The direction to turn to, in the rotator's own degrees; which of the
    // values for it is sent is chosen from the position when it goes.
    std::optional<int> m_want_turn;
    std::optional<double> m_turning_to;  // the value last sent to the rotator
    std::optional<double> m_last_position;  // as last read, in the rotator's own degrees
    double m_min_az = 0, m_max_az = 360;
    bool m_can_stop = false, m_can_park = false;
    QString m_model_name;
};

} // namespace quarbel

Q_DECLARE_METATYPE(quarbel::HamlibResult)
