// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/state.h"
#include "geodesy/coordinates.h"
#include "controls/edit.h"
#include "core/language.h"
#include "desktop/platform.h"
#include "formats/dx_line.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace quarbel {

// The DX station fields of the DX group: locator, latitude and longitude with
// their hemisphere boxes, kept in step while the user types, and the UTC
// offset field of the picked station. It covers the DX group; the directory
// lists lie in the gap between its field rows.
class DxPanel : public QWidget {
    Q_OBJECT
public:
    // Writes the DX station.
    DxPanel(DxStation &dx, Platform &platform, QWidget *parent = nullptr);

    void LocatorChange_Noevent(const QString &texte);
    void LatitudeChange_Noevent(const QString &texte);
    void LongitudeChange_Noevent(const QString &texte);
    void calcul_locator_DX();
    void erreur_format();
    // The three placeholders, written without change events, and the UTC
    // field emptied: no DX station is shown.
    void show_placeholders();
    // The DX station's position with the hemisphere of the check boxes; 0
    // for a field that shows its placeholder.
    Coordinates dx_coordinates() const;
    // Text of the DX locator field.
    QString locator_text() const { return EditDXLocator->text(); }
    // A DX station is shown: the locator field holds a complete locator.
    bool has_station() const;
    // Makes the DX station of one directory line as read. The fields read
    // before a malformed part are applied, then erreur_format resets the
    // rest.
    void apply_dx_line(const DxLineReading &reading);
    // The hemisphere box captions of `texts`.
    void set_texts(const LanguageTexts &texts);
    // Keyboard order of the group: the DX fields, then the widgets from
    // `first` to `last` (the directory lists), then the UTC field.
    void chain_tab_order(QWidget *first, QWidget *last);

    // The locator field set to `locator` and handled as if the user had
    // typed it there (the map's click picks a station this way).
    void enter_locator(const QString &locator);
    // The DX station set to a point another program named (the centre of
    // the square of its grid), as if its latitude and longitude had been
    // typed: the locator field shows the six-character locator there.
    void enter_position(const Coordinates &position);

    void EditDXLocatorChange();
    void EditDXLattitudeChange();
    void EditDXLongitudeChange();
    void CheckBoxLattitudeNordDXClick();
    void CheckBoxLattitudeSudDXClick();
    void CheckBoxLongitudeOuestDXClick();
    void CheckBoxLongitudeEstDXClick();
    void EditDXLocatorClick();
    void EditDXLattitudeClick();
    void EditDXLongitudeClick();
    void BitBtnConvClick();

signals:
    // A complete DX station is shown: the beam from the local station to it.
    void beam_needed(const Coordinates &dx, const QString &dxLocator);
    // No DX station: the beam panel shows no beam, as `shown` says.
    void beam_cleared(NoBeam shown);
    // The user changed the DX station by hand: the directory lists let go
    // of the row they showed.
    void station_edited();
    // BitBtnConv clicked: the degree converter is wanted.
    void conversion_requested();

private:
    QLabel *LabelDXLocator;
    TEdit *EditDXLocator;
    QCheckBox *CheckBoxLattitudeNordDX;
    QLabel *LabelDXLattitude;
    TEdit *EditDXLattitude;
    QCheckBox *CheckBoxLattitudeSudDX;
    QCheckBox *CheckBoxLongitudeOuestDX;
    QLabel *LabelDXLongitude;
    TEdit *EditDXLongitude;
    QCheckBox *CheckBoxLongitudeEstDX;
    QPushButton *BitBtnConv;
    QLabel *LabelUTc;
    TEdit *EditUTC;

    void locator_typed();
    void degree_field_changed(TEdit *field, long double Coordinates::*value);
    void hemisphere_clicked(QCheckBox *box, QCheckBox *partner);

    DxStation &m_station;
    Platform &m_platform;
};

} // namespace quarbel
