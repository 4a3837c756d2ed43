// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace quarbel {

// Where a rotator link stands, shown in the window.
struct LinkStatus {
    // Sending: a link that cannot hear back sends; whether anyone receives
    // is not known.
    enum State { Connecting, Connected, Moving, Sending, Error };
    State state = Connecting;
    QString error;  // Error: what went wrong, as a sentence

    friend bool operator==(const LinkStatus &, const LinkStatus &) = default;
};

// The value to send for a whole-degree azimuth (0 to 360) to a rotator whose
// range is min_az..max_az: the azimuth itself when it lies in the range,
// otherwise the same direction one turn lower or higher (360 becomes 0 on a
// rotator that stops short of 360, 270 becomes -90 on one that runs
// -180..180). None when no turn of it lies in the range.
std::optional<double> fit_azimuth(int azimuth, double min_az, double max_az);

// Where to send a rotator whose range min_az..max_az covers some directions
// twice: of the values within the range that point to `direction`, the one
// nearest `current` (the position read last); of two equally near, the one
// further from a stop. None when no value of it lies in the range.
std::optional<double> nearest_turn(double direction, double min_az, double max_az, double current);

// The angle between two bearings, 0 to 180 degrees.
double bearing_gap(double a, double b);

// One way of turning the antenna. A new target goes out at once; a target
// equal to the one sent last, or within the dead band of it, is not sent.
// Targets and readings are the antenna's bearings; the rotator's own values
// differ from them by the antenna offset.
class RotatorLink : public QObject {
    Q_OBJECT
public:
    explicit RotatorLink(QObject *parent = nullptr) : QObject(parent) {}

    // What the window shows as the link in use.
    virtual QString description() const = 0;
    virtual bool can_stop() const { return false; }
    virtual bool can_park() const { return false; }
    // Whether the link reads the rotator's position back.
    virtual bool reports_position() const { return false; }

    // The antenna's bearing when the rotator reads 0 (whole degrees 0..359),
    // and the smallest change of target that turns the rotator.
    void set_turning(int offset, int dead_band);
    int offset() const { return m_offset; }
    int dead_band() const { return m_dead_band; }

    enum class Handed { Sent, Unchanged, InDeadBand };
    // Turns to `azimuth` (whole degrees 0..360) unless that was sent last or
    // lies within the dead band of what was sent last.
    Handed set_target(int azimuth);
    std::optional<int> target() const { return m_target; }
    // The last target the rotator was sent, none after a stop or a failure.
    std::optional<int> sent_target() const { return m_sent; }

    virtual void stop() {}
    virtual void park() {}
    // Asks for the position once; the answer comes as position_reported.
    virtual void poll() {}

    LinkStatus status() const { return m_status; }

signals:
    void position_reported(double azimuth);
    // After park(): the rotator has stopped at its parking position.
    void parked();
    void status_changed(const quarbel::LinkStatus &status);

protected:
    // Sends one target, as the rotator's own value: the bearing less the
    // offset (0..359 when there is an offset). Returns whether it went out
    // (false: status says why, and the next set_target sends again). A link
    // that sends later calls target_failed instead and returns true.
    virtual bool send_target(int direction) = 0;
    // The antenna's bearing, 0 to below 360, for a value the rotator reports.
    double bearing_of(double reading) const;
    void target_failed() { m_sent.reset(); }
    void forget_sent() { m_sent.reset(); }
    void set_status(LinkStatus::State state, const QString &error = {});
    // Sends the wanted target again when it did not go out (after a recovery).
    void resend_pending();

private:
    std::optional<int> m_target;
    std::optional<int> m_sent;
    LinkStatus m_status;
    int m_offset = 0;
    int m_dead_band = 0;
};

} // namespace quarbel
