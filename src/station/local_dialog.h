// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include "core/language.h"
#include "core/state.h"

#include <array>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace quarbel {

class ChangeEdit;
class Platform;

// The local-station dialog: the operator's own station as a locator or as a
// latitude and longitude with hemisphere boxes, each form converted into the
// other while the user types. It computes no beam; it writes the local
// station of the program's state, which the main window takes up at
// its next activation. Modeless; closing it only hides it.
class TFormInit : public QWidget {
    Q_OBJECT
public:
    // Client size at design resolution; the first activation scales it by
    // the display scales measured at start-up.
    static constexpr int design_width = 520;
    static constexpr int design_height = 114;

    // Writes the local station; reads the display scale.
    TFormInit(LocalStation &local, const DisplayScale &scale, Platform &platform,
              QWidget *parent = nullptr);

    // The locator text as the dialog last handled it (upper case), which the
    // main window looks at while the dialog is open.
    QString dialog_locator() const { return m_locator; }

    // Question asked when the dialog is closed without a local station; the
    // language switch replaces it.
    QString close_question() const { return m_close_question; }

    // The close question and the hemisphere captions of `texts`.
    void set_texts(const LanguageTexts &texts);
    // The captions of the N, S, E, W boxes, put on them at the next
    // activation (until then the boxes show their letters alone).
    void set_hemisphere_captions(const LanguageTexts &texts);

signals:
    // The dialog is closing (the main window gives the focus to its
    // directory list).
    void closed();
    // BitBtnConv clicked: the main window opens the degree converter.
    void conversion_requested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Fixes the window's size (a fixed size has no maximise either).
    void set_size(QSize size);
    void FormShow();
    void FormActivate();
    // Returns whether the dialog may close.
    bool FormClose();
    void EditLocalLocatorChange();
    void EditLocalLattitudeChange();
    void EditLocalLongitudeChange();
    void CheckBoxLattitudeNordClick();
    void CheckBoxLattitudeSudClick();
    void CheckBoxLongitudeOuestClick();
    void CheckBoxLongitudeEstClick();
    void EditLocalLocatorClick();
    void EditLocalLattitudeClick();
    void EditLocalLongitudeClick();
    void calcul_locator();
    void hemisphere_clicked(QCheckBox *box, QCheckBox *partner, bool &flag, bool boxIsPositive);

    // The shared handling of the latitude and longitude fields.
    void degree_field_changed(ChangeEdit *field, long double &dialog_value);

    LocalStation &m_local;
    const DisplayScale &m_scale;
    Platform &m_platform;

    QGroupBox *GroupBoxLocal = nullptr;
    QLabel *LabelLocalLocator = nullptr;
    QLabel *LabelLocalLattitude = nullptr;
    QLabel *LabelLocalLongitude = nullptr;
    ChangeEdit *EditLocalLocator = nullptr;
    QCheckBox *CheckBoxLattitudeNord = nullptr;
    ChangeEdit *EditLocalLattitude = nullptr;
    QCheckBox *CheckBoxLattitudeSud = nullptr;
    QCheckBox *CheckBoxLongitudeOuest = nullptr;
    ChangeEdit *EditLocalLongitude = nullptr;
    QCheckBox *CheckBoxLongitudeEst = nullptr;
    QPushButton *BitBtnConv = nullptr;

    QString m_locator;                 // dialog locator
    long double m_latitude = 0;        // dialog latitude, magnitude
    long double m_longitude = 0;       // dialog longitude, magnitude
    bool m_filling = false;            // FormShow is writing the locator field
    bool m_scaled = false;             // the first activation has scaled the size
    std::optional<std::array<QString, 4>> m_captions;  // N, S, E, W for the next activation
    QString m_close_question = QStringLiteral("Locator is empty ! Do you really want to close?");
};

} // namespace quarbel
