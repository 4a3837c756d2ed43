// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/call_field.h"

#include "desktop/platform.h"

#include <algorithm>
#include <utility>

namespace quarbel {

CallField::CallField(QWidget *parent) : QWidget(parent), m_texts(&english_texts())
{
    setObjectName(QStringLiteral("CallField"));
    LabelCall = new QLabel(m_texts->call_label, this);
    LabelCall->setObjectName(QStringLiteral("LabelCall"));
    LabelCall->setGeometry(8, 6, 120, 14);
    LabelCallEntity = new QLabel(this);
    LabelCallEntity->setObjectName(QStringLiteral("LabelCallEntity"));
    LabelCallEntity->setGeometry(60, 6, 140, 14);
    EditCall = new ChangeEdit(this);
    EditCall->setObjectName(QStringLiteral("EditCall"));
    EditCall->setGeometry(8, 21, 170, 24);
    // Long enough for any call the file can hold, with its slashes.
    EditCall->setMaxLength(32);
    EditCall->setEnabled(false);
    connect(EditCall, &ChangeEdit::changed, this, &CallField::EditCallChange);
    place_labels();
    show_tool_tip();
}

void CallField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place_labels();
    show_tool_tip();
}

void CallField::place_labels()
{
    const int label = LabelCall->sizeHint().width();
    LabelCall->resize(label, LabelCall->height());
    const int left = LabelCall->x() + label + 8;
    LabelCallEntity->setGeometry(left, LabelCall->y(), std::max(0, width() - 4 - left), LabelCall->height());
}

void CallField::set_reading()
{
    m_reading = true;
    EditCall->setEnabled(true);
    show_tool_tip();
}

void CallField::set_country_file(std::optional<CountryFile> file, const QString &path, const QString &why)
{
    m_file = std::move(file);
    m_reading = false;
    m_path = path;
    m_why = why;
    m_last.reset();
    EditCall->setEnabled(m_file.has_value());
    const bool waiting = std::exchange(m_typedWhileReading, false);
    if (waiting && m_file && !EditCall->text().trimmed().isEmpty())
        look_up(EditCall->text());
    else
        show_tool_tip();
}

void CallField::set_texts(const LanguageTexts &texts)
{
    m_texts = &texts;
    LabelCall->setText(texts.call_label);
    place_labels();
    show_tool_tip();
}

void CallField::show_tool_tip()
{
    // A file that is there but damaged is not said to be missing.
    QString tip = m_file             ? m_texts->country_file_used.arg(m_path)
                  : m_reading        ? m_texts->country_file_reading
                  : m_path.isEmpty() ? m_texts->country_file_missing.arg(m_why)
                                     : m_texts->country_file_unreadable.arg(m_why);
    QString outcome;
    if (m_last) {
        const QString call = m_lastCall.trimmed();
        outcome = m_last->status == CtyStatus::Found ? entity_text(*m_last) : failure_text(*m_last, call);
        tip += u'\n' + (m_last->status == CtyStatus::Found ? call + QStringLiteral(": ") + outcome : outcome);
    }
    LabelCallEntity->setText(LabelCallEntity->fontMetrics().elidedText(outcome, Qt::ElideRight,
                                                                       LabelCallEntity->width()));
    LabelCallEntity->setToolTip(outcome);
    EditCall->setToolTip(tip);
    // A disabled field shows no tool tip of its own; its label does.
    LabelCall->setToolTip(m_file || m_reading ? QString() : tip);
}

QString CallField::failure_text(const CtyLookup &result, const QString &call) const
{
    switch (result.status) {
    case CtyStatus::MaritimeMobile:
        return m_texts->call_maritime.arg(call);
    case CtyStatus::AeronauticalMobile:
        return m_texts->call_aeronautical.arg(call);
    case CtyStatus::NoEntity:
        return m_texts->call_no_entity.arg(call, result.searched);
    case CtyStatus::NotACall:
    case CtyStatus::Found:
        break;
    }
    return m_texts->call_not_a_call.arg(call);
}

void CallField::forget()
{
    const ChangeEdit::NoEvent quiet(*EditCall);
    EditCall->write(QString());
    m_last.reset();
    m_typedWhileReading = false;
    show_tool_tip();
}

void CallField::EditCallChange()
{
    // The user's own typing only.
    if (!EditCall->hasFocus())
        return;
    // Calls are written in capitals, as loggers show them; character by
    // character so that the caret stays where it was.
    QString typed = EditCall->text();
    QString upper;
    for (const QChar c : typed)
        upper.append(c.toUpper());
    if (upper != typed) {
        const int caret = EditCall->caret();
        const ChangeEdit::NoEvent quiet(*EditCall);
        EditCall->write(upper);
        EditCall->set_caret(caret);
        typed = upper;
    }
    if (!m_file) {
        m_typedWhileReading = m_reading && !typed.trimmed().isEmpty();
        return;
    }
    look_up(typed);
}

bool CallField::enter_call(const QString &call)
{
    if (!m_file)
        return false;
    {
        const ChangeEdit::NoEvent quiet(*EditCall);
        EditCall->write(call);
    }
    EditCall->caret_to_end();
    look_up(call);
    return true;
}

void CallField::look_up(const QString &typed)
{
    if (typed.trimmed().isEmpty()) {
        m_last.reset();
        show_tool_tip();
        return;
    }
    const CtyLookup result = m_file->lookup(typed);
    if (result.status != CtyStatus::Found) {
        // Also a call half typed ("KH6/").
        m_last = result;
        m_lastCall = typed;
        show_tool_tip();
        emit call_not_found();
        return;
    }
    m_last = result;
    m_lastCall = typed;
    show_tool_tip();
    emit call_found(read_dx_line(cty_dx_row(result), decimal_separator()));
}

} // namespace quarbel
