// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/language.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace quarbel {

class ChangeEdit;

// Degrees, minutes, seconds and milliseconds of arc to decimal degrees,
// recomputed after every keystroke. The result is only shown, for the user to
// copy; the window writes into no other window. It is a modeless top-level
// window made once for the whole run: closing it only hides it, and the fields
// keep their contents between openings.
class TFormConv : public QWidget {
    Q_OBJECT
public:
    explicit TFormConv(QWidget *parent = nullptr);

    // Caption and headings of `texts`; the fields are untouched.
    void set_texts(const LanguageTexts &texts);

private:
    // One input field: its exclusive upper limit and the last text it held
    // that read as a whole number below that limit.
    struct Field {
        ChangeEdit *edit = nullptr;
        int limit = 0;
        QString last_accepted;
    };

    void EditDegChange();
    void EditMinChange();
    void EditSecChange();
    void EditMilChange();

    void field_changed(Field &field);

    Field m_deg;
    Field m_min;
    Field m_sec;
    Field m_mil;

    QLabel *m_heading = nullptr;
    QLabel *m_equals = nullptr;
    QLabel *m_result_heading = nullptr;
    ChangeEdit *m_result = nullptr;
};

} // namespace quarbel
