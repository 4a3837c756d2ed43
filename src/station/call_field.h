// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/edit.h"
#include "core/language.h"
#include "formats/cty.h"
#include "formats/dx_line.h"

#include <QLabel>
#include <QWidget>
#include <optional>

namespace quarbel {

// The call field of the DX group: a callsign typed there is looked up in the
// country file, and its entity becomes the DX station as the directory row of
// that entity would (prefix, "name (continent)", position, UTC offset).
class CallField : public QWidget {
    Q_OBJECT
public:
    explicit CallField(QWidget *parent = nullptr);

    // The country file is being read: the field takes a call meanwhile,
    // looked up once the file is there.
    void set_reading();
    // The country file read at start-up; without one the field is off and its
    // tool tip says why (`why`: the reader's one line). A call typed while
    // it was read is looked up now.
    void set_country_file(std::optional<CountryFile> file, const QString &path, const QString &why);
    bool has_country_file() const { return m_file.has_value(); }
    void set_texts(const LanguageTexts &texts);
    // The DX station was set some other way: the call no longer describes
    // it. Empties the field without a lookup.
    void forget();

    // The call set as if the user had typed it (another program named it):
    // looked up, and found or not found said as for typing. False when there
    // is no country file to look it up in (the field then stays as it was).
    bool enter_call(const QString &call);

    void EditCallChange();
    QWidget *tab_widget() const { return EditCall; }

signals:
    // A typed call was found: the DX station is this row, read as a picked
    // directory row is read.
    void call_found(const DxLineReading &reading);
    // A typed call names no entity (or is not complete): no DX station,
    // as with a locator not yet complete.
    void call_not_found();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void show_tool_tip();
    void look_up(const QString &typed);
    // The label's width follows its text (the French one is longer); the
    // entity takes the rest of the row.
    void place_labels();
    QString failure_text(const CtyLookup &result, const QString &call) const;

    QLabel *LabelCall;
    // The outcome of the last call beside the label: "Australia (VK6,
    // Perth)", or why there is none; cut with an ellipsis, whole in its tip.
    QLabel *LabelCallEntity;
    ChangeEdit *EditCall;
    std::optional<CountryFile> m_file;
    bool m_reading = false;
    bool m_typedWhileReading = false;  // a call waits for the file
    QString m_path;
    QString m_why;
    std::optional<CtyLookup> m_last;  // the last lookup, shown in the tool tip
    QString m_lastCall;
    const LanguageTexts *m_texts;
};

} // namespace quarbel
