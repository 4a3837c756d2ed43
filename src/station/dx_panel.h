#pragma once

#include "geodesy/coordinates.h"
#include "shell/edit.h"
#include "shell/module_state.h"
#include "shell/platform.h"

#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <functional>

class QGroupBox;

// The DX station fields of the DX group: locator, latitude and longitude with
// their hemisphere boxes, kept in step while the user types, and the UTC
// offset field of the picked station.
class DxPanel : public QObject {
    Q_OBJECT
public:
    DxPanel(ModuleState &state, Platform &platform, QGroupBox *box);

    // Hooks the main window sets.
    std::function<void()> azim_dist;
    std::function<void()> reset_directory_selection;
    std::function<void(const QString &)> AzimutChange_Noevent;
    std::function<void()> show_distance_title;
    std::function<void()> show_converter;

    void LocatorChange_Noevent(const QString &texte);
    void LatitudeChange_Noevent(const QString &texte);
    void LongitudeChange_Noevent(const QString &texte);
    void calcul_locator_DX();
    void erreur_format();
    // The three placeholders, written without change events, and the UTC
    // field emptied: no DX station is shown.
    void show_placeholders();
    // dx_position with the hemisphere of the check boxes.
    Coordinates dx_coordinates() const;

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

private:
    void degree_field_changed(TEdit *field, long double Coordinates::*value);
    void hemisphere_clicked(QCheckBox *box, QCheckBox *partner);

    ModuleState &m_state;
    Platform &m_platform;
};
