// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/map_view.h"

#include "desktop/print_output.h"
#include "map/map_export.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace quarbel {

MapView::MapView(QWidget *parent)
    : QWidget(parent), m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    setObjectName(QStringLiteral("MapView"));
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setMinimumSize(120, 120);  // the whole window fits a 640 x 480 screen at scale 2
    m_content.sunTime = m_clock();
    m_minute = m_content.sunTime->toSecsSinceEpoch() / 60;
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &MapView::tick);
    m_timer->start();
}

void MapView::setLocal(double latitude, double longitude, const QString &locator)
{
    if (latitude == m_content.centreLatitude && longitude == m_content.centreLongitude
        && locator == m_content.centreLabel && !m_background.isNull())
        return;
    m_content.centreLatitude = latitude;
    m_content.centreLongitude = longitude;
    m_content.centreLabel = locator;
    m_painter.setCentre(latitude, longitude);
    invalidateBackground();
    emit stationsChanged();
}

void MapView::setDx(std::optional<GeoPoint> position, const QString &label)
{
    const bool same = label == m_content.dxLabel && position.has_value() == m_content.dx.has_value()
                      && (!position || (position->latitude == m_content.dx->latitude
                                        && position->longitude == m_content.dx->longitude));
    m_content.dx = position;
    m_content.dxLabel = label;
    update();
    if (!same)
        emit stationsChanged();
}

void MapView::setRotatorHeading(std::optional<double> degrees)
{
    if (m_content.rotatorHeading == degrees)
        return;
    m_content.rotatorHeading = degrees;
    update();
}

void MapView::setBeamAzimuth(std::optional<double> degrees)
{
    if (m_content.beamAzimuth == degrees)
        return;
    m_content.beamAzimuth = degrees;
    update();
}

void MapView::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
    m_minute = -1;
    tick();
}

void MapView::setCardinals(const QString &letters)
{
    if (m_content.cardinals == letters)
        return;
    m_content.cardinals = letters;
    invalidateBackground();
}

void MapView::setWords(const MapWords &words)
{
    m_content.words = words;
    update();
}

void MapView::setMiles(bool miles)
{
    if (m_content.miles == miles)
        return;
    m_content.miles = miles;
    invalidateBackground();
    emit milesChanged(miles);
}

void MapView::setFixedTime(std::optional<QDateTime> utc)
{
    m_fixedTime = utc;
    m_minute = -1;
    if (!utc) {
        tick();
        return;
    }
    const qint64 minute = utc->toSecsSinceEpoch() / 60;
    m_minute = minute;
    m_content.sunTime = QDateTime::fromSecsSinceEpoch(minute * 60, Qt::UTC);
    invalidateBackground();
    emit sunTimeChanged(*m_content.sunTime);
}

void MapView::tick()
{
    if (m_fixedTime)
        return;
    const QDateTime now = m_clock().toUTC();
    const qint64 minute = now.toSecsSinceEpoch() / 60;
    if (minute == m_minute)
        return;
    m_minute = minute;
    m_content.sunTime = QDateTime::fromSecsSinceEpoch(minute * 60, Qt::UTC);
    invalidateBackground();
    emit sunTimeChanged(*m_content.sunTime);
}

QPointF MapView::pointOf(double latitude, double longitude) const
{
    const PlanePoint p = m_painter.projection().forward(latitude, longitude);
    return MapPainter::planeToDevice(area()).map(QPointF(p.x, p.y));
}

std::optional<GeoPoint> MapView::placeAt(QPointF position) const
{
    const QPointF p = MapPainter::planeToDevice(area()).inverted().map(position);
    return m_painter.projection().inverse(p.x(), p.y());
}

void MapView::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_background.size() != pixels) {
        m_background = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_background.setDevicePixelRatio(ratio);
        QPainter p(&m_background);
        m_painter.paintBackground(p, area(), m_content);
    }
    QPainter p(this);
    p.drawImage(0, 0, m_background);
    m_painter.paintOverlay(p, area(), m_content);
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = MapPainter::planeToDevice(area()).inverted().map(event->position());
    const double distance = std::hypot(p.x(), p.y());
    if (distance > kRimRadiusKm) {
        emit pointerMoved(0, -1);
        return;
    }
    const double azimuth = std::fmod(std::atan2(p.x(), p.y()) * 180 / kPi + 360, 360);
    emit pointerMoved(azimuth, distance);
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<GeoPoint> place = placeAt(event->position()))
        emit placePicked(place->latitude, place->longitude);
}

void MapView::leaveEvent(QEvent *)
{
    emit pointerMoved(0, -1);
}

// ---------------------------------------------------------------- panel

MapPanel::MapPanel(Platform &platform, QWidget *parent)
    : QWidget(parent), m_platform(platform),
      m_printModuleFolders(print_module_folders(QCoreApplication::applicationDirPath()))
{
    setObjectName(QStringLiteral("MapPanel"));
    m_view = new MapView(this);
    m_pointer = new QLabel(this);
    m_pointer->setObjectName(QStringLiteral("LabelPointer"));
    m_pointer->setTextFormat(Qt::PlainText);
    m_sizeLabel = new QLabel(this);
    m_size = new QSpinBox(this);
    m_size->setObjectName(QStringLiteral("SpinSize"));
    m_size->setRange(16, 20000);
    m_size->setValue(1600);
    m_size->setSuffix(QStringLiteral(" px"));
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("ButtonSaveAs"));
    m_print = new QPushButton(this);
    m_print->setObjectName(QStringLiteral("ButtonPrint"));

    m_now = new QCheckBox(this);
    m_now->setObjectName(QStringLiteral("CheckMapNow"));
    m_now->setChecked(true);
    m_time = new QDateTimeEdit(this);
    m_time->setObjectName(QStringLiteral("EditMapTime"));
    m_time->setTimeSpec(Qt::UTC);
    m_time->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
    m_time->setCalendarPopup(true);
    m_time->setDateTimeRange(QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC),
                             QDateTime(QDate(2100, 12, 31), QTime(23, 59), Qt::UTC));
    m_time->setEnabled(false);
    if (m_view->content().sunTime)
        m_time->setDateTime(*m_view->content().sunTime);
    m_sunTimes = new QLabel(this);
    m_sunTimes->setObjectName(QStringLiteral("LabelSunTimes"));
    m_sunTimes->setTextFormat(Qt::PlainText);
    // Long lines wrap rather than widen the window.
    m_sunTimes->setWordWrap(true);
    m_sunTimes->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *timeBar = new QHBoxLayout;
    timeBar->addWidget(m_now);
    timeBar->addWidget(m_time);
    timeBar->addStretch(1);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_pointer, 1);
    bar->addWidget(m_sizeLabel);
    bar->addWidget(m_size);
    bar->addWidget(m_save);
    bar->addWidget(m_print);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_view, 1);
    layout->addLayout(timeBar);
    layout->addWidget(m_sunTimes);
    layout->addLayout(bar);

    connect(m_view, &MapView::pointerMoved, this, &MapPanel::showPointer);
    connect(m_view, &MapView::placePicked, this, &MapPanel::placePicked);
    connect(m_view, &MapView::milesChanged, m_pointer, &QLabel::clear);
    connect(m_view, &MapView::stationsChanged, this, &MapPanel::showSunTimes);
    connect(m_view, &MapView::sunTimeChanged, this, [this](const QDateTime &utc) {
        if (m_now->isChecked()) {
            const QSignalBlocker quiet(m_time);
            m_time->setDateTime(utc);
        }
        showSunTimes();
    });
    connect(m_now, &QCheckBox::toggled, this, [this](bool now) {
        m_time->setEnabled(!now);
        if (now)
            m_view->setFixedTime(std::nullopt);
        else
            chooseTime();
    });
    connect(m_time, &QDateTimeEdit::dateTimeChanged, this, &MapPanel::chooseTime);
    connect(m_save, &QPushButton::clicked, this, &MapPanel::saveAs);
    connect(m_print, &QPushButton::clicked, this, &MapPanel::print);
    setLanguage(Language::English);
}

void MapPanel::setLanguage(Language language)
{
    m_texts = &language_texts(language);
    m_save->setText(m_texts->map_save_as);
    m_print->setText(m_texts->map_print);
    m_sizeLabel->setText(m_texts->map_size);
    m_now->setText(m_texts->map_now);
    m_time->setToolTip(m_texts->map_time_tip);
    m_view->setCardinals(m_texts->map_cardinals);
    MapWords words;
    words.antipode = m_texts->map_antipode;
    words.shortPath = m_texts->map_short_path;
    words.longPath = m_texts->map_long_path;
    words.heading = m_texts->map_heading;
    words.twilight = m_texts->map_twilight;
    words.night = m_texts->map_night;
    m_view->setWords(words);
    m_pointer->clear();
    showSunTimes();
}

void MapPanel::chooseTime()
{
    if (!m_now->isChecked())
        m_view->setFixedTime(m_time->dateTime().toUTC());
}

// Sunrise and sunset of the centre and the DX station on the map's date
// (UTC), the day's date shown with a time that falls on another UTC day.
void MapPanel::showSunTimes()
{
    const MapContent &c = m_view->content();
    if (!c.sunTime || c.centreLabel.isEmpty()) {
        m_sunTimes->clear();
        return;
    }
    const QDate date = c.sunTime->toUTC().date();
    auto clock = [date](const QDateTime &t) {
        return t.date() == date ? t.toString(QStringLiteral("HH:mm")) : t.toString(QStringLiteral("MM-dd HH:mm"));
    };
    auto line = [&](const QString &label, double latitude, double longitude) {
        const SunEvents e = sunEvents(latitude, longitude, date);
        if (e.kind == SunEvents::Kind::AlwaysUp)
            return m_texts->map_sun_never_sets.arg(label);
        if (e.kind == SunEvents::Kind::AlwaysDown)
            return m_texts->map_sun_never_rises.arg(label);
        const QDateTime riseLocal = e.rise.toLocalTime(), setLocal = e.set.toLocalTime();
        return m_texts->map_sun_times.arg(label, clock(e.rise.toUTC()), clock(e.set.toUTC()),
                                          riseLocal.toString(QStringLiteral("HH:mm")),
                                          setLocal.toString(QStringLiteral("HH:mm")));
    };
    QStringList lines{line(c.centreLabel, c.centreLatitude, c.centreLongitude)};
    if (c.dx)
        lines << line(c.dxLabel.isEmpty() ? QStringLiteral("DX") : c.dxLabel, c.dx->latitude, c.dx->longitude);
    m_sunTimes->setText(lines.join(u'\n'));
}

void MapPanel::showPointer(double azimuth, double distanceKm)
{
    if (distanceKm < 0) {
        m_pointer->clear();
        return;
    }
    const QString az = QString::number(azimuth, 'f', 1).replace(u'.', m_texts->map_decimal_mark);
    if (m_view->content().miles)
        m_pointer->setText(m_texts->map_pointer_miles.arg(az, QString::number(qRound(distanceKm / 1.609))));
    else
        m_pointer->setText(m_texts->map_pointer.arg(az, QString::number(qRound(distanceKm))));
}

MapContent MapPanel::exportContent() const
{
    MapContent content = m_view->content();
    content.cornerText = mapCornerText(content.centreLabel,
                                       content.sunTime.value_or(QDateTime::currentDateTimeUtc()));
    return content;
}

bool MapPanel::saveTo(const QString &fileName, QString *error)
{
    // SVG comes from the printing module, loaded the first time it is needed.
    const SvgWriter fromModule = [this](QIODevice &device, int size, const QString &title,
                                        const QString &description, const PaintArea &paint, QString *why) {
        PrintOutput *output = load_print_output(m_printModuleFolders, m_texts->print_module, why);
        if (!output)
            return false;
        output->writeSvg(device, size, title, description, paint);
        return true;
    };
    MapPainter painter;
    return writeMapFile(fileName, m_size->value(), painter, exportContent(), error, fromModule);
}

void MapPanel::saveAs()
{
    const QString name = m_platform.save_file(
        this, QStringLiteral("PNG|*.png|SVG|*.svg|PDF|*.pdf"),
        QStringLiteral("map-%1.png").arg(m_view->content().centreLabel));
    if (name.isEmpty())
        return;
    QString error;
    if (!saveTo(name, &error))
        m_platform.message(this, Platform::MessageKind::Error, error);
}

void MapPanel::print()
{
    // The printer and its dialog come with the printing module.
    QString error;
    PrintOutput *output = load_print_output(m_printModuleFolders, m_texts->print_module, &error);
    if (!output) {
        m_platform.message(this, Platform::MessageKind::Error, error);
        return;
    }
    MapPainter painter;
    output->print([this](QPrinter &printer) { return m_platform.choose_printer(this, printer); },
                  [&](QPainter &p, const QRectF &page) { painter.paint(p, page, exportContent()); });
}

} // namespace quarbel
