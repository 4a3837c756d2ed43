// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/compass_card.h"

#include <QWidget>
#include <optional>

namespace quarbel {

// Quarbel's compass card, scaled to the widget's square and centred in it,
// with two needles: the target the server sent (the card's red needle) and
// the heading the rotator reports (blue, shorter and wider, over it). Both end
// short of the letters, so that one pointing at a letter leaves it readable.
class HeadingDial : public QWidget {
    Q_OBJECT
public:
    explicit HeadingDial(QWidget *parent = nullptr);

    void set_target(std::optional<double> azimuth);
    void set_heading(std::optional<double> azimuth);
    std::optional<double> target() const { return m_target; }
    std::optional<double> heading() const { return m_heading; }

    QSize sizeHint() const override { return {160, 160}; }
    // Where the letter of a point of the compass (0 N, 1 E, 2 S, 3 W) is
    // drawn, in the widget's coordinates.
    QRectF point_label_rect(int quarter) const;

    static inline const QColor target_colour = compass_needle_colour;
    static inline const QColor heading_colour{30, 60, 200};

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // Card units to the widget's coordinates.
    QTransform card_transform() const;
    std::optional<double> m_target;
    std::optional<double> m_heading;
};

} // namespace quarbel
