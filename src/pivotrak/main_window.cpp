#include "pivotrak/main_window.h"

#include "formats/settings_file.h"

#include "pivotrak/heading_dial.h"
#include "pivotrak/settings_dialog.h"
#include "pivotrak/udp_link.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace quarbel {

namespace {

QLabel *value_label(const char *name)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString degrees(double value, int decimals)
{
    return QStringLiteral("%1°").arg(value, 0, 'f', decimals);
}

} // namespace

PivotrakWindow::PivotrakWindow(const QString &programFolder, const QString &service, QWidget *parent)
    : QMainWindow(parent),
      m_location(settings_location(programFolder)),
      m_client(this),
      m_heading_server(ServiceDescription{service, QStringLiteral("Data"), {heading_item}})
{
    setObjectName(QStringLiteral("PivotrakWindow"));
    setWindowTitle(QStringLiteral("Pivotrak"));
    // A save killed before its rename left its temporary file; the settings
    // file itself is whole either way.
    remove_stale_temporary(temporary_settings_path(m_location.path));
    // Something at the path that is no readable settings file (too large, a
    // folder, a pipe, a looping link) is said, and a regular file is kept
    // aside at the first save rather than silently replaced.
    int unread = 0;
    m_settings = load_settings(m_location.read_path, &unread);
    if (unread != 0) {
        m_settings_message = refused_settings_text(m_location.read_path, unread, m_backup_path);
        if (m_location.read_path != m_location.path)
            m_backup_path.clear();  // the file beside the program stays
    }

    m_server_menu = menuBar()->addMenu(QStringLiteral("&Server"));
    m_server_menu->setObjectName(QStringLiteral("MenuServer"));
    connect(m_server_menu, &QMenu::aboutToShow, this, &PivotrakWindow::refresh_server_menu);
    QMenu *rotator = menuBar()->addMenu(QStringLiteral("&Rotator"));
    rotator->setObjectName(QStringLiteral("MenuRotator"));
    QAction *settings = rotator->addAction(QStringLiteral("&Settings…"), this, &PivotrakWindow::open_settings);
    settings->setObjectName(QStringLiteral("MenuSettings"));
    rotator->addSeparator();
    QAction *quit = rotator->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("MenuQuit"));
    quit->setShortcut(QKeySequence::Quit);

    auto *central = new QWidget;
    auto *grid = new QGridLayout;
    m_server = value_label("LabelServer");
    m_server_state = value_label("LabelServerState");
    m_target = value_label("LabelTarget");
    m_position = value_label("LabelPosition");
    m_link_label = value_label("LabelLink");
    m_link_state = value_label("LabelLinkState");
    m_link_state->setWordWrap(true);
    m_server_state->setWordWrap(true);
    int row = 0;
    for (auto [title, label] : {std::pair{"Server:", m_server}, {"", m_server_state}, {"Target:", m_target},
                                {"Rotator:", m_position}, {"Link:", m_link_label}, {"State:", m_link_state}}) {
        grid->addWidget(new QLabel(QLatin1String(title)), row, 0, Qt::AlignTop);
        grid->addWidget(label, row, 1);
        ++row;
    }
    m_turning = value_label("LabelTurning");
    grid->addWidget(new QLabel(tr("Turning:")), row, 0, Qt::AlignTop);
    grid->addWidget(m_turning, row, 1);
    ++row;
    grid->setColumnStretch(1, 1);

    m_dial = new HeadingDial;
    m_dial->setObjectName(QStringLiteral("Dial"));
    m_stop = new QPushButton(QStringLiteral("Stop"));
    m_stop->setObjectName(QStringLiteral("ButtonStop"));
    m_park = new QPushButton(QStringLiteral("Park"));
    m_park->setObjectName(QStringLiteral("ButtonPark"));
    // A target still settling would turn the rotator again right after.
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_gate.drop();
        schedule_target();
        if (m_link)
            m_link->stop();
    });
    connect(m_park, &QPushButton::clicked, this, [this] {
        m_gate.drop();
        schedule_target();
        if (m_link)
            m_link->park();
    });
    m_turn = new QPushButton(tr("Turn now"));
    m_turn->setObjectName(QStringLiteral("ButtonTurn"));
    m_turn->setEnabled(false);
    connect(m_turn, &QPushButton::clicked, this, &PivotrakWindow::turn_now);
    for (int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, &PivotrakWindow::turn_now);
    m_message = value_label("LabelMessage");
    m_message->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_turn);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_park);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(grid);
    left->addLayout(buttons);
    left->addWidget(m_message);
    left->addStretch();
    auto *layout = new QHBoxLayout(central);
    layout->addLayout(left, 1);
    layout->addWidget(m_dial);
    setCentralWidget(central);
    resize(520, 230);

    connect(&m_client, &AzimuthClient::state_changed, this, &PivotrakWindow::show_server);
    connect(&m_client, &AzimuthClient::problem_changed, this, &PivotrakWindow::show_server);
    connect(&m_client, &AzimuthClient::value_received, this, &PivotrakWindow::target_received);

    load_hamlib_models(this, [this](const QList<HamlibModel> &models) {
        m_models = models;
        m_models_loaded = true;
        name_link_model();
        if (auto *dialog = findChild<SettingsDialog *>())
            dialog->set_models(models);
    });

    // Without the server the rotator still turns; the message says why.
    const LinkStart started = m_heading_server.start();
    if (!started.listening())
        m_server_message = started.message;
    show_message();

    m_clock.start();
    m_gate.set_settle_ms(m_settings.settle_ms);
    m_settle.setSingleShot(true);
    m_settle.setTimerType(Qt::PreciseTimer);
    connect(&m_settle, &QTimer::timeout, this, &PivotrakWindow::hand_on);
    make_link();
    m_client.follow(m_settings.server);
    show_server();
    m_target->setText(QStringLiteral("none yet"));

    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &PivotrakWindow::tick);
    m_tick.start();
}

PivotrakWindow::~PivotrakWindow() = default;

void PivotrakWindow::tick()
{
    if (m_link)
        m_link->poll();
}

void PivotrakWindow::refresh_server_menu()
{
    m_server_menu->clear();
    QStringList services = running_azimuth_services();
    services.removeAll(m_heading_server.description().service);  // not this program's own
    if (!m_settings.server.isEmpty() && !services.contains(m_settings.server))
        services.append(m_settings.server);  // the choice stays visible while its server is away
    if (services.isEmpty()) {
        QAction *none = m_server_menu->addAction(QStringLiteral("No server is running"));
        none->setObjectName(QStringLiteral("MenuNoServer"));
        none->setEnabled(false);
        return;
    }
    for (const QString &service : services) {
        QAction *a = m_server_menu->addAction(service);
        a->setObjectName(QStringLiteral("MenuServer_") + service);
        a->setCheckable(true);
        a->setChecked(service == m_settings.server);
        connect(a, &QAction::triggered, this, [this, service](bool checked) {
            follow(checked ? service : QString());
        });
    }
}

void PivotrakWindow::follow(const QString &service)
{
    m_settings.server = service;
    save();
    m_client.follow(service);
    show_server();
}

void PivotrakWindow::open_settings()
{
    if (auto *open = findChild<SettingsDialog *>()) {
        open->raise();
        return;
    }
    auto *dialog = new SettingsDialog(m_settings, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (m_models_loaded)
        dialog->set_models(m_models);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { apply_settings(dialog->settings()); });
    dialog->open();
}

void PivotrakWindow::apply_settings(const PivotrakSettings &settings)
{
    PivotrakSettings s = settings;
    s.server = m_settings.server;
    m_settings = s;
    save();
    m_gate.set_settle_ms(m_settings.settle_ms);
    make_link();
}

void PivotrakWindow::save()
{
    QString error;
    bool kept = false;
    const bool saved = save_settings(m_location.path, m_settings, &error, m_backup_path, &kept);
    if (kept)
        m_backup_path.clear();
    if (saved) {
        m_location.read_path = m_location.path;
        m_settings_message.clear();
    } else {
        m_settings_message = error;
    }
    show_message();
}

void PivotrakWindow::show_message()
{
    QStringList lines;
    for (const QString &line : {m_settings_message, m_server_message})
        if (!line.isEmpty())
            lines << line;
    m_message->setText(lines.join(u'\n'));
}

void PivotrakWindow::make_link()
{
    m_link.reset();
    switch (m_settings.link) {
    case PivotrakSettings::Hamlib:
        m_link = std::make_unique<HamlibLink>(m_settings.hamlib);
        break;
    case PivotrakSettings::Pst:
        m_link = std::make_unique<UdpLink>(UdpLink::Pst, m_settings.pst_host, quint16(m_settings.pst_port));
        break;
    case PivotrakSettings::N1mm:
        m_link = std::make_unique<UdpLink>(UdpLink::N1mm, m_settings.n1mm_host, quint16(m_settings.n1mm_port),
                                           m_settings.n1mm_rotor);
        break;
    }
    connect(m_link.get(), &RotatorLink::status_changed, this, &PivotrakWindow::show_link);
    connect(m_link.get(), &RotatorLink::position_reported, this, &PivotrakWindow::position_reported);
    name_link_model();
    m_last_read.reset();
    m_dial->set_heading(std::nullopt);
    // The heading of the old link is no reading of the new one.
    if (m_published_heading) {
        m_published_heading.reset();
        m_heading_server.publish_text(heading_item, QString());
    }
    m_position->setText(m_link->reports_position() ? QStringLiteral("not read yet")
                                                   : QStringLiteral("not reported by this link"));
    m_link->set_turning(m_settings.offset, m_settings.dead_band);
    show_turning();
    show_link();
    // The new link takes up the target at once, as the user asked for it.
    if (m_client.value()) {
        m_gate.offer(*m_client.value(), m_clock.elapsed());
        m_gate.hurry(m_clock.elapsed());
        schedule_target();
    }
}

void PivotrakWindow::name_link_model()
{
    if (auto *hamlib = qobject_cast<HamlibLink *>(m_link.get()); hamlib && m_models_loaded)
        hamlib->name_model(m_models);
}

void PivotrakWindow::show_server()
{
    if (m_settings.server.isEmpty()) {
        m_server->setText(QStringLiteral("none (pick one in the Server menu)"));
        m_server_state->clear();
        return;
    }
    QString state;
    switch (m_client.state()) {
    case AzimuthClient::State::Idle:
        state = QStringLiteral("not followed");
        break;
    case AzimuthClient::State::Waiting:
        state = QStringLiteral("not connected");
        break;
    case AzimuthClient::State::Connecting:
        state = QStringLiteral("connecting");
        break;
    case AzimuthClient::State::Connected:
        state = QStringLiteral("connected");
        break;
    }
    m_server->setText(QStringLiteral("%1, %2").arg(m_settings.server, state));
    m_server_state->setText(m_client.problem());
}

void PivotrakWindow::show_link()
{
    if (!m_link)
        return;
    m_link_label->setText(m_link->description());
    const LinkStatus s = m_link->status();
    switch (s.state) {
    case LinkStatus::Connecting:
        m_link_state->setText(QStringLiteral("connecting"));
        show_stale_position();
        break;
    case LinkStatus::Connected:
        m_link_state->setText(QStringLiteral("connected"));
        break;
    case LinkStatus::Moving:
        m_link_state->setText(QStringLiteral("moving"));
        break;
    case LinkStatus::Sending:
        m_link_state->setText(QStringLiteral("sending"));
        break;
    case LinkStatus::Error:
        m_link_state->setText(QStringLiteral("error: ") + s.error);
        show_stale_position();
        break;
    }
    m_stop->setEnabled(m_link->can_stop());
    m_park->setEnabled(m_link->can_park());
}

void PivotrakWindow::target_received(int azimuth)
{
    m_target_value = azimuth;
    m_dial->set_target(azimuth);
    m_gate.offer(azimuth, m_clock.elapsed());
    schedule_target();
}

void PivotrakWindow::turn_now()
{
    m_gate.hurry(m_clock.elapsed());
    schedule_target();
}

void PivotrakWindow::hand_on()
{
    if (const std::optional<int> target = m_gate.take(m_clock.elapsed()); target && m_link)
        m_handed = m_link->set_target(*target);
    schedule_target();
}

void PivotrakWindow::schedule_target()
{
    if (const std::optional<qint64> due = m_gate.due_at()) {
        const qint64 wait = *due - m_clock.elapsed();
        if (wait <= 0) {
            hand_on();
            return;
        }
        m_settle.start(int(wait));
    } else {
        m_settle.stop();
    }
    show_target();
}

void PivotrakWindow::show_target()
{
    m_turn->setEnabled(m_gate.waiting().has_value());
    if (!m_target_value)
        return;  // "none yet" stays
    const QString value = degrees(*m_target_value, 0);
    if (m_gate.waiting())
        m_target->setText(tr("%1 (settling)").arg(value));
    else if (m_handed == RotatorLink::Handed::InDeadBand && m_link && m_link->sent_target())
        m_target->setText(tr("%1 (less than %2 from %3: not sent)")
                              .arg(value, degrees(m_link->dead_band(), 0), degrees(*m_link->sent_target(), 0)));
    else
        m_target->setText(value);
}

void PivotrakWindow::show_turning()
{
    m_turning->setText(tr("offset %1, dead band %2, settle %3 s")
                           .arg(degrees(m_settings.offset, 0), degrees(m_settings.dead_band, 0),
                                QLocale().toString(m_settings.settle_ms / 1000.0, 'g', 6)));
}

void PivotrakWindow::show_stale_position()
{
    if (!m_last_read)
        return;  // "not read yet" stays
    m_position->setText(QStringLiteral("%1, last read %2")
                            .arg(degrees(*m_last_read, 1), m_last_read_time.toString(QStringLiteral("HH:mm:ss"))));
    m_dial->set_heading(std::nullopt);
    if (m_published_heading) {
        m_published_heading.reset();
        m_heading_server.publish_text(heading_item, QString());
    }
}

void PivotrakWindow::position_reported(double azimuth)
{
    m_last_read = azimuth;
    m_last_read_time = QTime::currentTime();
    m_position->setText(degrees(azimuth, 1));
    m_dial->set_heading(azimuth);
    // Published when the rotator reports a new heading, not at every poll.
    if (m_published_heading != azimuth) {
        m_published_heading = azimuth;
        m_heading_server.publish(heading_item, static_cast<long double>(azimuth));
    }
}

} // namespace quarbel
