// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/map_window.h"

#include "geodesy/locator.h"
#include "link/azimuth_client.h"
#include "map/map_view.h"

#include "controls/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace quarbel {

TFormMap::TFormMap(Platform &platform, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFormMap"));
    setWindowFlag(Qt::Window);
    show_title();
    m_panel = new MapPanel(platform, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    resize(640, 680);

    // A click picks the subsquare under the pointer.
    connect(m_panel, &MapPanel::placePicked, this, [this](double latitude, double longitude) {
        if (const std::optional<QString> locator = position_to_locator(Coordinates::from_signed(latitude, longitude)))
            emit locator_picked(*locator);
    });

    // The rotator's heading, from Pivotrak's own service while it runs.
    m_heading = new AzimuthClient(this, QStringLiteral("Heading"));
    connect(m_heading, &AzimuthClient::value_received, this,
            [this](int heading) { m_panel->view()->setRotatorHeading(heading); });
    connect(m_heading, &AzimuthClient::state_changed, this, [this](AzimuthClient::State state) {
        if (state != AzimuthClient::State::Connected)
            m_panel->view()->setRotatorHeading(std::nullopt);
    });
    m_heading->follow(QStringLiteral("Pivotrak"));
}

void TFormMap::show_stations(const QString &localLocator, const Coordinates &local, bool dxShown,
                             const Coordinates &dx, const QString &dxLabel)
{
    m_locator = localLocator;
    show_title();
    MapView *view = m_panel->view();
    view->setLocal(double(local.signed_latitude()), double(local.signed_longitude()), localLocator);
    if (dxShown && !localLocator.isEmpty())
        view->setDx(GeoPoint{double(dx.signed_latitude()), double(dx.signed_longitude())}, dxLabel);
    else
        view->setDx(std::nullopt, QString());
}

void TFormMap::show_hand_azimuth(std::optional<double> azimuth)
{
    m_panel->view()->setBeamAzimuth(azimuth);
}

void TFormMap::set_miles(bool miles)
{
    m_panel->view()->setMiles(miles);
}

void TFormMap::set_language(Language language)
{
    m_language = language;
    show_title();
    m_panel->setLanguage(language);
}

void TFormMap::show_title()
{
    const LanguageTexts &t = language_texts(m_language);
    setWindowTitle(m_locator.isEmpty() ? t.map : t.map_title.arg(m_locator));
}

void TFormMap::place(const QWidget &owner, const std::optional<QRect> &remembered)
{
    // The desktop adds a frame around the window once shown; the owner's
    // tells how wide it will be.
    const QRect ownerFrame = owner.frameGeometry();
    const QRect ownerInner = owner.geometry();
    const QMargins frame(ownerInner.left() - ownerFrame.left(), ownerInner.top() - ownerFrame.top(),
                         ownerFrame.right() - ownerInner.right(), ownerFrame.bottom() - ownerInner.bottom());
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    QScreen *screen = owner.screen();
    if (remembered) {
        if (QScreen *there = QGuiApplication::screenAt(remembered->center()))
            screen = there;
    }
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect placed;
    if (remembered)
        placed = fit_inside(QRect(remembered->topLeft(), remembered->size() + frameExtra), available);
    else
        placed = place_beside(ownerFrame, size() + frameExtra, available);
    // Placed by its inner rectangle: a frame position is taken by some
    // desktops as the inner one's and the frame then overhangs the area.
    // The frame of a window that can be resized may be larger than the
    // owner's: measured and made good once the desktop has framed it.
    setGeometry(QRect(placed.topLeft() + QPoint(frame.left(), frame.top()),
                      (placed.size() - frameExtra).expandedTo(minimumSizeHint())));
    m_area = available;
    m_fitPending = true;
}

bool TFormMap::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Expose:
    case QEvent::WindowActivate:
        fit_frame();
        break;
    default:
        break;
    }
    return handled;
}

void TFormMap::fit_frame()
{
    if (!m_fitPending || !isVisible())
        return;
    const QRect framed = frameGeometry();
    const QRect inner = geometry();
    if (framed == inner)
        return;  // not framed yet
    m_fitPending = false;
    if (m_area.contains(framed))
        return;
    const QRect fitted = fit_inside(framed, m_area);
    setGeometry(QRect(fitted.topLeft() + (inner.topLeft() - framed.topLeft()),
                      fitted.size() - (framed.size() - inner.size())));
}

} // namespace quarbel
