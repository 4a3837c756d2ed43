// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/language.h"
#include "core/state.h"
#include "geodesy/coordinates.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

namespace quarbel {

class AzimuthClient;
class MapPanel;
class Platform;

// The map window: the world as the antenna sees it from the local station,
// with the beam to the DX station and, while Pivotrak runs, the heading its
// rotator reports.
class TFormMap : public QWidget {
    Q_OBJECT
public:
    explicit TFormMap(Platform &platform, QWidget *parent = nullptr);

    MapPanel *panel() const { return m_panel; }
    AzimuthClient *heading_client() const { return m_heading; }

    // The stations shown: the local one at the centre (none without a
    // locator), the DX one when dxShown.
    void show_stations(const QString &localLocator, const Coordinates &local, bool dxShown,
                       const Coordinates &dx, const QString &dxLabel);
    // An azimuth set by hand, without a DX station; nullopt for none.
    void show_hand_azimuth(std::optional<double> azimuth);
    // Distances in miles, else km, as the Unit menu says.
    void set_miles(bool miles);
    // The window title and the panel in `language`.
    void set_language(Language language);

    // Before the first showing: where the user left the window last time
    // (remembered: frame top left and inner size), pulled inside the screen
    // it was on; without one, beside owner. Wholly inside the screen's
    // available area either way.
    void place(const QWidget &owner, const std::optional<QRect> &remembered);
    // Its frame's top left and inner size, to remember.
    QRect remembered_geometry() const { return QRect(pos(), size()); }

signals:
    // A click on the map: the DX station there, as a six-character locator.
    void locator_picked(const QString &locator);

protected:
    bool event(QEvent *event) override;

private:
    void show_title();
    // Once the desktop has framed the window: frame and all inside m_area.
    void fit_frame();

    MapPanel *m_panel;
    Language m_language = Language::English;
    QString m_locator;
    QRect m_area;              // the available area it was placed in
    bool m_fitPending = false; // placed, its frame not yet measured
    AzimuthClient *m_heading;
};

} // namespace quarbel
