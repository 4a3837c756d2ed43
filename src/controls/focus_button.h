// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainter>
#include <QPushButton>

namespace quarbel {

// A push button on a dark frame, where the style's focus outline (a thin
// line in the highlight colour along the button's edge) cannot be told from
// the frame: the focus is shown again inside the face, as a ring in the
// highlight colour, whenever the style shows it on other controls (after a
// key has moved the focus).
class FocusRingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    // Whether the ring is drawn now.
    bool shows_focus_ring() const
    {
        return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    }

    // Width of the ring in pixels and its distance from the button's edge.
    static constexpr int ring_width = 2;
    static constexpr int ring_inset = 3;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPushButton::paintEvent(event);
        if (!shows_focus_ring())
            return;
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Highlight), ring_width);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        const int half = ring_width / 2;
        painter.drawRect(rect().adjusted(ring_inset + half, ring_inset + half,
                                         -(ring_inset + half), -(ring_inset + half)));
    }
};

} // namespace quarbel
