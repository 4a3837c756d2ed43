#include "controls/window_placement.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QScreen>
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

void DialogPlacement::centre()
{
    const QRect owner = m_owner->frameGeometry();
    const QSize size = m_dialog->frameGeometry().size();
    QPoint at = owner.center() - QPoint(size.width() / 2, size.height() / 2);
    // Wholly on the owner's screen where it fits.
    if (const QScreen *screen = m_owner->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - size.width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - size.height())));
    }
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
            m_dialog->move(m_place);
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
