// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/window_placement.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

namespace quarbel {

void bring_to_front(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void close_on_escape(QWidget *window)
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setObjectName(QStringLiteral("ShortcutEscape"));
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}

QRect place_beside(const QRect &owner, QSize frame, const QRect &available)
{
    constexpr int kGap = 4;
    const QSize size = frame.boundedTo(available.size());
    const int right = owner.right() + 1 + kGap;
    const int left = owner.left() - kGap - size.width();
    int x;
    if (right + size.width() <= available.right() + 1)
        x = right;
    else if (left >= available.left())
        x = left;
    else if (available.right() - owner.right() >= owner.left() - available.left())
        x = available.right() + 1 - size.width();
    else
        x = available.left();
    return fit_inside(QRect(QPoint(x, owner.top()), size), available);
}

QRect fit_inside(const QRect &frame, const QRect &available)
{
    const QSize size = frame.size().boundedTo(available.size());
    const int x = qBound(available.left(), frame.left(), available.right() + 1 - size.width());
    const int y = qBound(available.top(), frame.top(), available.bottom() + 1 - size.height());
    return QRect(QPoint(x, y), size);
}

DialogPlacement::DialogPlacement(QWidget *dialog, QWidget *owner)
    : QObject(dialog), m_dialog(dialog), m_owner(owner)
{
    dialog->installEventFilter(this);
    owner->installEventFilter(this);
}

QPoint inside_area(const QPoint &at, const QSize &size, const QRect &area)
{
    return {qBound(area.left(), at.x(), qMax(area.left(), area.left() + area.width() - size.width())),
            qBound(area.top(), at.y(), qMax(area.top(), area.top() + area.height() - size.height()))};
}

InsideScreen::InsideScreen(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

void InsideScreen::move_inside()
{
    const QScreen *screen = m_window->screen();
    if (!screen)
        return;
    const QRect frame = m_window->frameGeometry();
    const QPoint at = inside_area(frame.topLeft(), frame.size(), screen->availableGeometry());
    if (at != frame.topLeft())
        m_window->move(m_window->pos() + (at - frame.topLeft()));
}

bool InsideScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (!event->spontaneous()) {
            m_placing = true;
            move_inside();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // The desktop's placement, or its frame arriving.
        if (m_placing && m_window->isVisible())
            move_inside();
        break;
    case QEvent::WindowActivate:
        m_placing = false;
        break;
    default:
        break;
    }
    return false;
}

void DialogPlacement::centre()
{
    const QRect owner = m_owner->frameGeometry();
    const QSize size = m_dialog->frameGeometry().size();
    QPoint at = owner.center() - QPoint(size.width() / 2, size.height() / 2);
    // Wholly on the owner's screen where it fits.
    if (const QScreen *screen = m_owner->screen())
        at = inside_area(at, size, screen->availableGeometry());
    m_dialog->move(at);
}

bool DialogPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner) {
        // A dialog opened with the owner, before the desktop placed the
        // owner, goes along with it until the owner is first active.
        if (event->type() == QEvent::Move && m_following && m_dialog->isVisible())
            centre();
        else if (event->type() == QEvent::WindowActivate)
            m_following = false;
        return false;
    }
    if (watched != m_dialog)
        return false;
    if (event->type() == QEvent::Hide && !event->spontaneous() && m_placed) {
        m_following = false;
        m_place = m_dialog->pos();
    } else if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (!m_placed && m_owner) {
            m_placed = true;
            m_following = !m_owner->isActiveWindow();
            centre();
        } else if (m_placed) {
            m_following = false;
            // Where it was left, but inside the screen (which may have changed).
            QPoint at = m_place;
            if (const QScreen *screen = m_dialog->screen())
                at = inside_area(at, m_dialog->frameGeometry().size(), screen->availableGeometry());
            m_dialog->move(at);
        }
    }
    return false;
}

OpeningFocus::OpeningFocus(QWidget *window, QLineEdit *field)
    : QObject(window), m_window(window), m_field(field)
{
    window->installEventFilter(this);
    field->installEventFilter(this);
}

void OpeningFocus::take_focus()
{
    m_field->setFocus(Qt::OtherFocusReason);
    m_field->selectAll();
}

bool OpeningFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        // The user has begun: nothing is selected for them any more.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            m_opening = m_pending = false;
        return false;
    }
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        m_opening = true;
        take_focus();
    } else if (event->type() == QEvent::WindowActivate && m_opening) {
        m_opening = false;
        m_pending = true;
        QTimer::singleShot(0, m_field, [this] {
            if (m_pending && m_window->isActiveWindow())
                take_focus();
            m_pending = false;
        });
    }
    return false;
}

} // namespace quarbel
