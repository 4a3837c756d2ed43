/*
 * Finds the turn of an azimuth that a rotator can reach, and keeps the wanted target apart from
 * the sent one, so repeats are dropped and failures retried.
 */
#include "pivotrak/rotator_link.h"

namespace quarbel {

std::optional<double> fit_azimuth(int azimuth, double min_az, double max_az)
{
    for (int turn : {0, -360, 360}) {
        const double v = azimuth + turn;
        if (v >= min_az && v <= max_az)
            return v;
    }
    return std::nullopt;
}

void RotatorLink::set_target(int azimuth)
{
    m_target = azimuth;
    if (m_sent && *m_sent == azimuth)
        return;
    // Recorded before sending, so a target_failed() from inside send_target still clears it.
    m_sent = azimuth;
    if (!send_target(azimuth))
        m_sent.reset();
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
    m_status = s;
    emit status_changed(s);
}

} // namespace quarbel
