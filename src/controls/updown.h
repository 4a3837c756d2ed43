// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QToolButton;

namespace quarbel {

class ChangeEdit;

// Up-down (spin) arrows bound to an edit. Its whole-number position changes
// by an arrow click, by the Up or Down key in the bound edit, or from the
// program; every change writes the position into the edit as a bare number,
// through the edit's normal program write (which raises its change event
// unless that is suspended). Setting the current position writes nothing.
class UpDown : public QWidget {
    Q_OBJECT
public:
    enum class Button { Up, Down };

    explicit UpDown(QWidget *parent = nullptr);

    void bind(ChangeEdit *edit);
    void set_range(int minimum, int maximum) { m_min = minimum, m_max = maximum; }
    void set_wrap(bool wrap) { m_wrap = wrap; }
    int position() const { return m_position; }
    void set_position(int position);

    // One step as an arrow click does it.
    void step(Button button);

signals:
    // After an arrow click or arrow key has moved the position.
    void clicked(UpDown::Button button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ChangeEdit *m_edit = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    int m_min = 0, m_max = 100, m_position = 0;
    bool m_wrap = false;
};

} // namespace quarbel
