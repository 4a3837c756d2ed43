// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/converter_dialog.h"

#include "geodesy/degrees.h"
#include "geodesy/numbers.h"
#include "controls/edit.h"
#include "desktop/platform.h"
#include "controls/window_placement.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

#include <optional>

namespace quarbel {

namespace {

// Whole number of a field; an empty field counts as 0.
std::optional<int> field_value(const ChangeEdit *edit)
{
    const QString text = edit->text();
    if (text.isEmpty())
        return 0;
    return parse_integer(text);
}

ChangeEdit *make_edit(QWidget *parent, const char *name, const QString &text, int max_length)
{
    auto *edit = new ChangeEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(max_length);
    edit->setText(text);
    edit->setCursorPosition(0);
    // Wide enough for the longest text plus one character of air.
    const QFontMetrics metrics(edit->font());
    edit->setFixedWidth(metrics.horizontalAdvance(QString(max_length + 1, u'0')) + 14);
    return edit;
}

} // namespace

TFormConv::TFormConv(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TFormConv"));
    // A helper window: closing it must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("LabelDegMinSec"));
    m_equals = new QLabel(QStringLiteral("="), this);
    m_equals->setObjectName(QStringLiteral("Label2"));
    m_result_heading = new QLabel(this);
    m_result_heading->setObjectName(QStringLiteral("Label1"));

    m_deg = {make_edit(this, "EditDeg", QStringLiteral("000"), 3), 180, QStringLiteral("000")};
    m_min = {make_edit(this, "EditMin", QStringLiteral("00"), 2), 60, QStringLiteral("00")};
    m_sec = {make_edit(this, "EditSec", QStringLiteral("00"), 2), 60, QStringLiteral("00")};
    m_mil = {make_edit(this, "EditMil", QStringLiteral("000"), 3), 1000, QStringLiteral("000")};
    m_result = make_edit(this, "EditDec", QStringLiteral("0"), 10);
    m_result->setReadOnly(true);

    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setHorizontalSpacing(6);
    grid->addWidget(m_heading, 0, 0, 1, 4, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(m_result_heading, 0, 5, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(m_deg.edit, 1, 0);
    grid->addWidget(m_min.edit, 1, 1);
    grid->addWidget(m_sec.edit, 1, 2);
    grid->addWidget(m_mil.edit, 1, 3);
    grid->addWidget(m_equals, 1, 4, Qt::AlignCenter);
    grid->addWidget(m_result, 1, 5);

    setTabOrder(m_deg.edit, m_min.edit);
    setTabOrder(m_min.edit, m_sec.edit);
    setTabOrder(m_sec.edit, m_mil.edit);
    setTabOrder(m_mil.edit, m_result);

    connect(m_deg.edit, &ChangeEdit::changed, this, &TFormConv::EditDegChange);
    connect(m_min.edit, &ChangeEdit::changed, this, &TFormConv::EditMinChange);
    connect(m_sec.edit, &ChangeEdit::changed, this, &TFormConv::EditSecChange);
    connect(m_mil.edit, &ChangeEdit::changed, this, &TFormConv::EditMilChange);

    set_texts(english_texts());
    new OpeningFocus(this, m_deg.edit);
    close_on_escape(this);
}

void TFormConv::set_texts(const LanguageTexts &t)
{
    setWindowTitle(t.converter_caption);
    m_heading->setText(t.converter_heading);
    m_result_heading->setText(t.converter_result);
}

void TFormConv::EditDegChange() { field_changed(m_deg); }
void TFormConv::EditMinChange() { field_changed(m_min); }
void TFormConv::EditSecChange() { field_changed(m_sec); }
void TFormConv::EditMilChange() { field_changed(m_mil); }

void TFormConv::field_changed(Field &field)
{
    const std::optional<int> value = field_value(field.edit);
    if (!value || *value >= field.limit) {
        // Putting the last good text back is a change of its own; the handler
        // run by that write recomputes the result from the restored text.
        // Negative values pass: the parts are added with their signs.
        field.edit->write(field.last_accepted);
        return;
    }
    field.last_accepted = field.edit->text();

    const std::optional<int> deg = field_value(m_deg.edit);
    const std::optional<int> min = field_value(m_min.edit);
    const std::optional<int> sec = field_value(m_sec.edit);
    const std::optional<int> mil = field_value(m_mil.edit);
    // Every field puts its own bad text back, so the others always read;
    // should one not, the result is left as it is.
    if (!deg || !min || !sec || !mil)
        return;

    m_result->write(format_fixed(dms_to_decimal(*deg, *min, *sec, *mil), 6, decimal_separator()));
}

} // namespace quarbel
