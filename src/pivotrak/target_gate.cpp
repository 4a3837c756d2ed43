// SPDX-License-Identifier: GPL-3.0-or-later
#include "pivotrak/target_gate.h"

#include <algorithm>

namespace quarbel {

void TargetGate::offer(int azimuth, qint64 now)
{
    if (m_waiting == azimuth)
        return;  // a publication repeated: the value has stood since it came
    m_waiting = azimuth;
    m_ready_at = now + m_settle;
}

void TargetGate::hurry(qint64 now)
{
    if (m_waiting)
        m_ready_at = std::min(m_ready_at, now);
}

std::optional<qint64> TargetGate::due_at() const
{
    if (!m_waiting)
        return std::nullopt;
    // A rotator reversing several times a second wears its gears and brake.
    return m_handed_at ? std::max(m_ready_at, *m_handed_at + m_settle) : m_ready_at;
}

std::optional<int> TargetGate::take(qint64 now)
{
    const std::optional<qint64> due = due_at();
    if (!due || now < *due)
        return std::nullopt;
    const std::optional<int> value = m_waiting;
    m_waiting.reset();
    m_handed_at = now;
    return value;
}

} // namespace quarbel
