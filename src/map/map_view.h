// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The map window's contents: the map itself (MapView), the pointer's
// azimuth and distance, and the export and print buttons (MapPanel).

#include "core/language.h"
#include "desktop/platform.h"
#include "map/map_painter.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace quarbel {

class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(QWidget *parent = nullptr);

    // The local station: the centre. Re-projects the coastlines.
    void setLocal(double latitude, double longitude, const QString &locator);
    // The DX station; nullopt hides point and paths.
    void setDx(std::optional<GeoPoint> position, const QString &label);
    void setRotatorHeading(std::optional<double> degrees);
    // The beam's azimuth when it was set by hand (no DX station): a line
    // from the centre to the rim.
    void setBeamAzimuth(std::optional<double> degrees);
    // Where the grey line's time comes from (UTC); checked every second,
    // the night redrawn when the minute changes.
    void setClock(std::function<QDateTime()> clock);
    // The grey line of this instant (to the minute) instead of the clock's;
    // nullopt follows the clock again.
    void setFixedTime(std::optional<QDateTime> utc);
    // The bearing ring's letters for N, E, S and W (four characters).
    void setCardinals(const QString &letters);
    // The map's own words (the legend, "antipode").
    void setWords(const MapWords &words);
    // Rings, their labels and the pointer's distance in miles, else km.
    void setMiles(bool miles);

    const MapContent &content() const { return m_content; }
    MapPainter &mapPainter() { return m_painter; }

    // Widget position of a place, and the place under a widget position
    // (nullopt outside the rim).
    QPointF pointOf(double latitude, double longitude) const;
    std::optional<GeoPoint> placeAt(QPointF position) const;

    QSize sizeHint() const override { return QSize(520, 520); }

public slots:
    // Looks at the clock; a new minute moves the grey line.
    void tick();

signals:
    // The pointer is over the map at this azimuth (degrees) and distance
    // (km); a negative distance when it left the map.
    void pointerMoved(double azimuth, double distanceKm);
    void milesChanged(bool miles);
    // The grey line moved to this instant (UTC, whole minutes).
    void sunTimeChanged(const QDateTime &utc);
    // The local or DX station changed.
    void stationsChanged();
    // A click on the map chose this place.
    void placePicked(double latitude, double longitude);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QRectF area() const { return QRectF(rect()); }
    void invalidateBackground() { m_background = QImage(); update(); }

    MapPainter m_painter;
    MapContent m_content;
    std::function<QDateTime()> m_clock;
    qint64 m_minute = -1;
    std::optional<QDateTime> m_fixedTime;
    QImage m_background;  // the cached sea, land, night and grid
    QTimer *m_timer = nullptr;
};

class MapPanel : public QWidget {
    Q_OBJECT
public:
    // The file and printer choices and the messages go through platform.
    explicit MapPanel(Platform &platform, QWidget *parent = nullptr);

    MapView *view() const { return m_view; }
    QLabel *pointerLabel() const { return m_pointer; }
    QLabel *sunTimesLabel() const { return m_sunTimes; }
    // The buttons, the size label and the pointer line in `language`.
    void setLanguage(Language language);

    // Writes the map at the size the spin box shows, corner included.
    bool saveTo(const QString &fileName, QString *error);

    // Where printing and SVG export look for the printing module: the
    // program's own folders (print_module_folders), or a test's.
    void setPrintModuleFolders(const QStringList &folders) { m_printModuleFolders = folders; }

signals:
    void placePicked(double latitude, double longitude);

private:
    void showPointer(double azimuth, double distanceKm);
    void showSunTimes();
    void chooseTime();
    void saveAs();
    void print();
    MapContent exportContent() const;

    Platform &m_platform;
    MapView *m_view;
    QLabel *m_pointer;
    QPushButton *m_save, *m_print;
    QSpinBox *m_size;
    QLabel *m_sizeLabel;
    QCheckBox *m_now;
    QDateTimeEdit *m_time;
    QLabel *m_sunTimes;
    const LanguageTexts *m_texts = &english_texts();
    QStringList m_printModuleFolders;
};

} // namespace quarbel
