#include "controls/edit.h"

#include <QMouseEvent>

namespace quarbel {

ChangeEdit::ChangeEdit(QWidget *parent) : QLineEdit(parent)
{
    // A drop edits the text without giving the field the focus, so the
    // handlers would never see it; typing and pasting are the ways in.
    setAcceptDrops(false);
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_suspended)
            emit changed();
    });
}

void ChangeEdit::write(const QString &text)
{
    if (text == this->text())
        return;
    {
        const QSignalBlocker block(this);
        setText(text);
        setCursorPosition(0);
    }
    if (!m_suspended)
        emit changed();
}

void ChangeEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

TEdit::TEdit(QWidget *parent) : ChangeEdit(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TEdit::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    switch (alignment) {
    case TAlignment::Left:
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case TAlignment::Right:
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case TAlignment::Center:
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        break;
    }
}

} // namespace quarbel
