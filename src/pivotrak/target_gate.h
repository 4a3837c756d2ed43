// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <optional>

namespace quarbel {

// Holds back the azimuths a server publishes while its user types: a new
// target is handed on only once it has stood unchanged for the settle time,
// or at once when the user asks, and never sooner than the settle time after
// the one handed on before it. Times are milliseconds on any steady clock.
class TargetGate {
public:
    explicit TargetGate(int settle_ms = 500) : m_settle(settle_ms) {}

    int settle_ms() const { return m_settle; }
    void set_settle_ms(int ms) { m_settle = ms; }

    // A value from the server. The value already waiting keeps its time.
    void offer(int azimuth, qint64 now);
    // The user asks for the waiting value now.
    void hurry(qint64 now);
    // Nothing waits any more (the rotator was stopped or parked).
    void drop() { m_waiting.reset(); }

    std::optional<int> waiting() const { return m_waiting; }
    // When the waiting value may be handed on; none when nothing waits.
    std::optional<qint64> due_at() const;
    // The value to hand on at `now`, once; none when nothing is due.
    std::optional<int> take(qint64 now);

private:
    int m_settle;
    std::optional<int> m_waiting;
    qint64 m_ready_at = 0;               // when the waiting value has stood long enough
    std::optional<qint64> m_handed_at;   // when a value was last handed on
};

} // namespace quarbel
