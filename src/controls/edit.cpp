// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace quarbel {

ChangeEdit::ChangeEdit(QWidget *parent) : QLineEdit(parent)
{
    // A drop edits the text without giving the field the focus, so the
    // handlers would never see it; typing and pasting are the ways in.
    setAcceptDrops(false);
    connect(this, &QLineEdit::textEdited, this, [this] {
        drop_control_characters();
        m_one_character_typed = m_key_typing && text().size() == m_before_edit.size() + 1;
        if (!m_suspended)
            emit changed();
        m_one_character_typed = false;
        m_before_edit = text();
    });
}

void ChangeEdit::keyPressEvent(QKeyEvent *event)
{
    // A key that types its text; the paste keys (Ctrl+V, Shift+Insert) and
    // the other shortcuts do not count, whatever text their event carries.
    const QString typed = event->text();
    const bool typing = typed.size() == 1 && typed[0].isPrint() && !event->matches(QKeySequence::Paste)
                        && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    const bool outer = m_key_typing;
    m_key_typing = typing;
    QLineEdit::keyPressEvent(event);
    m_key_typing = outer;
}

// A paste can bring line ends, TABs or terminal escapes into a one-line
// field, where no handler expects them and nothing shows them: they go
// before the handlers see the text, the caret kept after what was pasted.
void ChangeEdit::drop_control_characters()
{
    const QString current = text();
    auto control = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; };
    if (std::none_of(current.begin(), current.end(), control))
        return;
    const int caret = cursorPosition();
    QString kept;
    int keptBeforeCaret = 0;
    for (int i = 0; i < current.size(); ++i) {
        if (control(current[i]))
            continue;
        kept += current[i];
        if (i < caret)
            ++keptBeforeCaret;
    }
    const QSignalBlocker block(this);
    setText(kept);
    setCursorPosition(keptBeforeCaret);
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
    m_before_edit = this->text();
}

void ChangeEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void ChangeEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A window's activation gives the keyboard back with the caret where it
    // was, and no selection: typed keys would join the placeholder.
    if (!m_placeholder.isEmpty() && text() == m_placeholder)
        select_whole();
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
