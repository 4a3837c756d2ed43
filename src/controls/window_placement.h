// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QPointer>

class QLineEdit;
class QWidget;

namespace quarbel {

// Shows a window so that the user sees it and types into it: back from
// minimised, shown, raised and given the keyboard. A visible window is not
// raised by show() alone on a Linux desktop.
void bring_to_front(QWidget *window);

// Escape anywhere in `window` does what its close box does: close(), which
// runs the window's own close handling (a question, or hiding it).
void close_on_escape(QWidget *window);

// Keeps a window wholly inside the available area of its screen where it
// fits: when it is shown, and when the desktop places it before it is first
// active. After that the user may move it anywhere.
class InsideScreen : public QObject {
    Q_OBJECT
public:
    explicit InsideScreen(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void move_inside();
    QWidget *m_window;
    bool m_placing = true;
};

// Where a frame of `size` at `at` must go to lie inside `area`: moved the
// least; a frame larger than the area keeps its top left corner in it.
QPoint inside_area(const QPoint &at, const QSize &size, const QRect &area);

// Where a window whose frame is `frame` large opens beside its owner (the
// owner's frame rectangle), wholly inside `available` (a screen's area
// without panels): to the owner's right where it fits, else to its left,
// else on the side with more room, as near the owner as the area allows.
// The frame is made smaller where the area is; the top is the owner's.
QRect place_beside(const QRect &owner, QSize frame, const QRect &available);

// A frame rectangle remembered from an earlier run, moved and made smaller
// as little as needed to lie wholly inside `available` (the screens may
// have changed since).
QRect fit_inside(const QRect &frame, const QRect &available);

// Keeps a dialog over its owner: centred on the owner the first time it
// opens, and afterwards where the user last left it. The dialog should be
// a child window of the owner, so that the desktop ties the two together.
class DialogPlacement : public QObject {
    Q_OBJECT
public:
    DialogPlacement(QWidget *dialog, QWidget *owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centre();
    QWidget *m_dialog;
    QPointer<QWidget> m_owner;
    bool m_placed = false;
    bool m_following = false;
    QPoint m_place;
};

// Each opening of a window (not its return from minimised) puts the
// keyboard in `field` with its whole text selected, so that the first key
// typed replaces it. The selection is made again once the window is active,
// as the activation can move the caret.
class OpeningFocus : public QObject {
    Q_OBJECT
public:
    OpeningFocus(QWidget *window, QLineEdit *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void take_focus();
    QWidget *m_window;
    QLineEdit *m_field;
    bool m_opening = false;  // shown, not yet active
    bool m_pending = false;  // active, the selection still to be made again
};

} // namespace quarbel
