// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace quarbel {

// Single-line edit with the change event the handlers are written against:
// `changed` is raised by the user's edits and by a program write of a
// different text (after which the caret stands at the start); a write of the
// same text raises nothing, and a write inside a NoEvent scope raises nothing.
class ChangeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ChangeEdit(QWidget *parent = nullptr);

    // Program write: text set, caret at 0, then `changed` unless suspended.
    void write(const QString &text);
    // Caret as the number of characters before it.
    int caret() const { return cursorPosition(); }
    void set_caret(int position) { setCursorPosition(position); }
    // Caret after the last character.
    void caret_to_end() { setCursorPosition(int(text().size())); }
    // The text as it stood before the user's edit now being handled (inside
    // a change handler), or the current text outside one.
    const QString &text_before_edit() const { return m_before_edit; }
    // Whether the edit being handled is one key typed that added its one
    // character and removed none: not a paste (even of one character), a
    // deletion or a replacement of a selection.
    bool one_character_typed() const { return m_one_character_typed; }
    // Whole text selected from the start.
    void select_whole() { setSelection(0, int(text().size())); }
    // The text this field shows for "no value". Whenever the field takes the
    // keyboard focus while showing it, it is selected whole, so that the
    // first key typed replaces it, whichever way the focus came (a click, a
    // Tab, or the window given back the keyboard).
    void set_placeholder(const QString &text) { m_placeholder = text; }
    // The field shows its placeholder: it holds no value.
    bool shows_placeholder() const { return !m_placeholder.isEmpty() && text() == m_placeholder; }

    // Detaches the change handling while it lives (the no-event writers).
    class NoEvent {
    public:
        explicit NoEvent(ChangeEdit &edit) : m_edit(edit), m_previous(edit.m_suspended)
        {
            m_edit.m_suspended = true;
        }
        ~NoEvent() { m_edit.m_suspended = m_previous; }
        NoEvent(const NoEvent &) = delete;
        NoEvent &operator=(const NoEvent &) = delete;

    private:
        ChangeEdit &m_edit;
        bool m_previous;
    };

signals:
    void changed();
    // Mouse click in the field (selection handlers of the DX and local fields).
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void drop_control_characters();

    bool m_suspended = false;
    bool m_key_typing = false;           // inside a key press that types its text
    bool m_one_character_typed = false;  // of the edit being handled
    QString m_before_edit;
    QString m_placeholder;
};

// The edit of the main window, with a text alignment of its own.
class TEdit : public ChangeEdit {
    Q_OBJECT
public:
    enum class TAlignment { Left, Right, Center };

    explicit TEdit(QWidget *parent = nullptr);

    TAlignment Alignment() const { return m_alignment; }
    // A different value re-lays the text; the same value does nothing.
    void SetAlignment(TAlignment alignment);
private:
    TAlignment m_alignment = TAlignment::Left;
};

} // namespace quarbel
