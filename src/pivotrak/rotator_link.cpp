// SPDX-License-Identifier: GPL-3.0-or-later
#include "pivotrak/rotator_link.h"

#include <algorithm>
#include <cmath>

namespace quarbel {

// Bounds count as inside the range. The unchanged azimuth is tried first, so 90 on a range of
// 0..450 gives 90, never 450.
std::optional<double> fit_azimuth(int azimuth, double min_az, double max_az)
{
    for (int turn : {0, -360, 360}) {
        const double v = azimuth + turn;
        if (v >= min_az && v <= max_az)
            return v;
    }
    return std::nullopt;
}

std::optional<double> nearest_turn(double direction, double min_az, double max_az, double current)
{
    std::optional<double> best;
    auto room = [&](double v) { return std::min(v - min_az, max_az - v); };
    // The lowest value of the direction at or above min_az, then each turn up.
    for (double v = direction - 360.0 * std::floor((direction - min_az) / 360.0); v <= max_az; v += 360.0) {
        // With a range of 0..450, direction 30 and current 400, the values are 30 and 390, and 390
        // wins by 10 against 370. From 210 both are 180 away, and 390 wins with 60 degrees of room
        // against 30.
        if (!best) {
            best = v;
            continue;
        }
        const double d = std::abs(v - current), best_d = std::abs(*best - current);
        if (d < best_d - 1e-9 || (std::abs(d - best_d) <= 1e-9 && room(v) > room(*best)))
            best = v;
    }
    return best;
}

double bearing_gap(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    // 350 and 10 differ by 340, which is a gap of 20 the other way round.
    return d > 180.0 ? 360.0 - d : d;
}

void RotatorLink::set_turning(int offset, int dead_band)
{
    m_offset = offset;
    m_dead_band = dead_band;
}

RotatorLink::Handed RotatorLink::set_target(int azimuth)
{
    m_target = azimuth;
    if (m_sent && *m_sent == azimuth)
        return Handed::Unchanged;
    // Measured from the target sent, not the one wanted last, so small steps add up: with a band
    // of 5 after 100, 104 waits and 105 goes.
    if (m_sent && bearing_gap(*m_sent, azimuth) < m_dead_band)
        return Handed::InDeadBand;
    // Noted before sending, so that a target_failed called from within send_target is not
    // overwritten.
    m_sent = azimuth;
    int direction = azimuth;
    // The added turn keeps the remainder from being negative: bearing 10 with offset 30 gives 340.
    if (m_offset != 0)
        direction = ((azimuth - m_offset) % 360 + 360) % 360;
    if (!send_target(direction))
        m_sent.reset();
    return Handed::Sent;
}

double RotatorLink::bearing_of(double reading) const
{
    double b = std::fmod(reading + m_offset, 360.0);
    if (b < 0)
        b += 360.0;
    return b;
}

void RotatorLink::resend_pending()
{
    if (m_target && m_sent != m_target)
        set_target(*m_target);
}

void RotatorLink::set_status(LinkStatus::State state, const QString &error)
{
    const LinkStatus s{state, state == LinkStatus::Error ? error : QString()};
    if (s == m_status)
        return;
    // Stored before the signal, so a slot that calls status() reads the new state.
    m_status = s;
    emit status_changed(s);
}

} // namespace quarbel
