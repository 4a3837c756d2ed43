// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/state.h"
#include "geodesy/coordinates.h"
#include "controls/edit.h"
#include "core/language.h"
#include "desktop/platform.h"
#include "controls/updown.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QPushButton>

class QAction;

namespace quarbel {

// A label that reports double-clicks (the azimuth label's caption toggle).
class DblClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// The BEAM group: azimuth and distance fields, the up-down, the dial and the
// long-path button, with the beam computation that fills them.
class BeamPanel : public QGroupBox {
    Q_OBJECT
public:
    // Writes the beam; reads the local station.
    BeamPanel(BeamState &beam, const LocalStation &local, Platform &platform,
              QWidget *parent = nullptr);

    void set_unit_actions(QAction *km, QAction *mile);

    // The beam from the local station to the DX station `dx` whose locator
    // field reads `dxLocator`; nothing while either station is incomplete.
    void azim_dist(const Coordinates &dx, const QString &dxLocator);
    // No beam: the azimuth field shows 0 (or nothing, for NoBeam::Blank),
    // the distance field its title.
    void clear_beam(NoBeam shown = NoBeam::Zero);
    void show_distance();
    // The distance field holding its title alone (looks empty).
    void show_distance_title();
    void AzimutChange_Noevent(const QString &texte);
    void cadran();
    // The card and, once a beam was drawn, its needle, at the label's pixels.
    void draw_dial();
    void BitBtnLPClick();
    void MenuKmClick();
    void MenuMileClick();
    void EditAzimutChange();
    void UpDownAzimutClick();
    void LabelAzimutDblClick();

    // Sets the published azimuth item to the rounded value.
    void publish(long double azimuth);
    // The text last published; empty before the first publication.
    const QString &published_text() const { return m_published; }

    // The language's label, field titles and long-path captions; the fields
    // keep their values under the new titles.
    void set_texts(const LanguageTexts &texts);
    // At start-up, before any language is applied: the field titles and the
    // long-path caption of the language read from the settings.
    void set_start_titles(const LanguageTexts &texts);
    // The titles of the azimuth and distance fields in the language shown.
    const QString &azimuth_title() const { return m_azimuthTitle; }
    const QString &range_title() const { return m_rangeTitle; }
    // Size of the dial as laid out (the display scale is measured on it).
    QSize dial_size() const;

    // Where the needle was last drawn (the centre before the first drawing).
    QPoint needle() const { return m_needle; }
    const QImage &canvas() const { return m_canvas; }

signals:
    // An azimuth typed or stepped by hand: the DX station shown no longer
    // fits and is forgotten.
    void dx_station_forgotten();
    // The azimuth item was set: every publication, also of an unchanged text.
    void azimuth_published(const QString &text);

protected:
    // The dial's label resized, or shown on a screen: the card is drawn
    // again for its pixels.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TEdit *EditAzimut;
    TEdit *EditDistance;
    UpDown *UpDownAzimut;
    DblClickLabel *LabelAzimut;
    QLabel *LabelDistance;
    QLabel *Image1;
    QPushButton *BitBtnLP;

    QString azimuth_text(long double value) const;
    void apply_long_path_look();


    BeamState &m_beam;
    const LocalStation &m_local;
    Platform &m_platform;
    QString m_azimuthTitle = english_texts().azimuth_title;
    QString m_rangeTitle = english_texts().range_title;
    QString m_longPathOn = english_texts().long_path_on;
    QString m_longPathOff = english_texts().long_path_off;
    QAction *m_km = nullptr;
    QAction *m_mile = nullptr;
    QImage m_clean;
    QImage m_canvas;
    QPoint m_needle{34, 34};
    bool m_needleShown = false;  // the card has carried a needle since the first beam
    // The distance field shows a distance (the start text 0 counts as one),
    // not its title alone.
    bool m_distanceShown = true;
    QString m_published;
    bool m_labelToggle = false;
    QString m_savedCaption;
};

} // namespace quarbel
