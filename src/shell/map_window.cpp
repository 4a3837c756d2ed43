#include "shell/map_window.h"

#include "geodesy/locator.h"
#include "link/azimuth_client.h"
#include "map/map_view.h"

#include <QVBoxLayout>

#include <cmath>

namespace quarbel {

TFormMap::TFormMap(Platform &platform, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFormMap"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Map"));
    m_panel = new MapPanel(platform, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    resize(640, 680);

    // A click picks the subsquare under the pointer.
    connect(m_panel, &MapPanel::placePicked, this, [this](double latitude, double longitude) {
        const Coordinates c{std::fabs(latitude), latitude >= 0, std::fabs(longitude), longitude >= 0};
        if (const std::optional<QString> locator = position_to_locator(c))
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
    setWindowTitle(language_texts(language).map);
    m_panel->setLanguage(language);
}

} // namespace quarbel
