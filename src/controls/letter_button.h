// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace quarbel {

// A small square button whose caption is longer than it can show: it paints
// the first character alone, while text() (what tools that read the window
// see) is the whole caption.
class LetterButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override
    {
        const int side = QPushButton::sizeHint().height();
        return {side, side};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.text = text().left(1);
        painter.drawControl(QStyle::CE_PushButton, opt);
    }
};

} // namespace quarbel
