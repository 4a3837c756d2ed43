// SPDX-License-Identifier: GPL-3.0-or-later
#include "pivotrak/main_window.h"

#include "controls/help_pages.h"
#include "controls/help_window.h"
#include "controls/window_placement.h"
#include "formats/settings_file.h"

#include "pivotrak/heading_dial.h"
#include "pivotrak/program.h"
#include "pivotrak/settings_dialog.h"
#include "pivotrak/udp_link.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace quarbel {

namespace {

// Builds the window and carries an azimuth from its source to the rotator. A value from the
// followed server or a listener's request goes through aim() into m_gate; schedule_target() sets
// the timer for the moment it is due, and hand_on() passes it to m_link. Readings come back
// through position_reported(), which shows and publishes them. m_hold decides whether targets are
// taken up: Stop and Park set it, resume() clears it. Link and listeners are replaced whole when
// settings are applied, so code here checks m_link before using it.
QLabel *value_label(const char *name)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The window's language, as its translation was chosen.
Language window_language()
{
    // Only the start is compared, so fr_CA counts as French too; any other language, or an empty
    // name, gives English.
    return pivotrak_language().startsWith(QLatin1String("fr")) ? Language::French : Language::English;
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
    // The picture its menu entry shows, drawn at the size and pixel ratio
    // asked (Qt's SVG icon engine).
    setWindowIcon(QIcon(QStringLiteral(":/icons/pivotrak.svg")));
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
        // Saving writes to m_location.path, so a refused file read from elsewhere is not
        // overwritten and needs no copy kept aside.
        if (m_location.read_path != m_location.path)
            m_backup_path.clear();  // the file beside the program stays
    }

    m_server_menu = menuBar()->addMenu(tr("&Server"));
    m_server_menu->setObjectName(QStringLiteral("MenuServer"));
    // The menu is filled anew each time it opens, so its list is as fresh as the look at it.
    connect(m_server_menu, &QMenu::aboutToShow, this, &PivotrakWindow::refresh_server_menu);
    QMenu *rotator = menuBar()->addMenu(tr("&Rotator"));
    rotator->setObjectName(QStringLiteral("MenuRotator"));
    QAction *settings = rotator->addAction(tr("&Settings…"), this, &PivotrakWindow::open_settings);
    settings->setObjectName(QStringLiteral("MenuSettings"));
    rotator->addSeparator();
    QAction *quit = rotator->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("MenuQuit"));
    quit->setShortcut(QKeySequence::Quit);
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    QAction *contents = help->addAction(tr("Pivotrak &Help"), this, &PivotrakWindow::open_help);
    contents->setObjectName(QStringLiteral("MenuHelpContents"));
    contents->setShortcut(QKeySequence::HelpContents);
    QAction *about = help->addAction(tr("&About Pivotrak"), this, &PivotrakWindow::open_about);
    about->setObjectName(QStringLiteral("MenuAbout"));

    auto *central = new QWidget;
    auto *grid = new QGridLayout;
    m_server = value_label("LabelServer");
    m_server_state = value_label("LabelServerState");
    m_target = value_label("LabelTarget");
    m_source = value_label("LabelSource");
    m_position = value_label("LabelPosition");
    m_link_label = value_label("LabelLink");
    m_link_state = value_label("LabelLinkState");
    m_link_state->setWordWrap(true);
    m_server_state->setWordWrap(true);
    int row = 0;
    // QT_TR_NOOP only marks the titles for translation; tr(title) below translates them. A null
    // title makes a row without a caption, here the server's state under its name.
    for (auto [title, label] : {std::pair{QT_TR_NOOP("Server:"), m_server}, {nullptr, m_server_state},
                                {QT_TR_NOOP("Target:"), m_target}, {QT_TR_NOOP("Turned by:"), m_source},
                                {QT_TR_NOOP("Rotator:"), m_position}, {QT_TR_NOOP("Link:"), m_link_label},
                                {QT_TR_NOOP("State:"), m_link_state}}) {
        if (title)
            grid->addWidget(new QLabel(tr(title)), row, 0, Qt::AlignTop);
        grid->addWidget(label, row, 1);
        ++row;
    }
    m_turning = value_label("LabelTurning");
    grid->addWidget(new QLabel(tr("Turning:")), row, 0, Qt::AlignTop);
    grid->addWidget(m_turning, row, 1);
    ++row;
    // The server's trouble, under its name; no row at all while there is none.
    m_server_state->hide();
    grid->setColumnStretch(1, 1);

    m_dial = new HeadingDial;
    m_dial->setObjectName(QStringLiteral("Dial"));
    m_stop = new QPushButton(tr("Stop"));
    m_stop->setObjectName(QStringLiteral("ButtonStop"));
    m_park = new QPushButton(tr("Park"));
    m_park->setObjectName(QStringLiteral("ButtonPark"));
    m_resume = new QPushButton(tr("Resume"));
    m_resume->setObjectName(QStringLiteral("ButtonResume"));
    m_resume->setToolTip(tr("Follows the server's azimuth again"));
    m_resume->setEnabled(false);
    // A target still settling would turn the rotator again right after.
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (!m_link)
            return;
        m_gate.drop();
        m_link->stop();
        // Set before schedule_target(), which ends in show_target(): that reads m_hold to take the
        // needle off the dial and enable Resume.
        m_hold = Hold::Stopped;
        schedule_target();
    });
    connect(m_park, &QPushButton::clicked, this, [this] {
        if (!m_link)
            return;
        m_gate.drop();
        m_link->park();
        // Not Parked yet: the link's parked signal, connected in make_link(), makes that change
        // once the rotator is there.
        m_hold = Hold::Parking;
        schedule_target();
    });
    connect(m_resume, &QPushButton::clicked, this, &PivotrakWindow::resume);
    m_turn = new QPushButton(tr("Turn now"));
    m_turn->setObjectName(QStringLiteral("ButtonTurn"));
    m_turn->setEnabled(false);
    connect(m_turn, &QPushButton::clicked, this, &PivotrakWindow::turn_now);
    // Qt tells the main Return key from the keypad's Enter, so each needs its own shortcut.
    for (int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, &PivotrakWindow::turn_now);
    m_message = value_label("LabelMessage");
    m_message->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_turn);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_park);
    buttons->addWidget(m_resume);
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
    // Its usual size, but no larger than the screen it opens on, whatever
    // the display scale; room is left for the frame the desktop adds.
    QSize size(520, 230);
    if (const QScreen *shown_on = screen())
        size = size.boundedTo(shown_on->availableGeometry().size() - QSize(16, 40));
    // The layout's minimum has the last word, so the contents are not squeezed even where the
    // screen allowed less.
    resize(size.expandedTo(minimumSizeHint()));
    // Wholly on the screen, wherever the desktop would place it.
    new InsideScreen(this);

    connect(&m_client, &AzimuthClient::state_changed, this, &PivotrakWindow::show_server);
    connect(&m_client, &AzimuthClient::problem_changed, this, &PivotrakWindow::show_server);
    connect(&m_client, &AzimuthClient::value_received, this, &PivotrakWindow::target_received);

    load_hamlib_models(this, [this](const QList<HamlibModel> &models) {
        m_models = models;
        // Has to be set before name_link_model(), which does nothing while it is false. The list
        // may come after the link and a settings dialog were made, so both are told here;
        // make_link() and open_settings() cover the other order.
        m_models_loaded = true;
        name_link_model();
        if (auto *dialog = findChild<SettingsDialog *>())
            dialog->set_models(models);
    });

    // Without the server the rotator still turns; the message says why.
    const LinkStart started = m_heading_server.start();
    if (!started.listening())
        m_server_message = start_message(started, link_texts(window_language()));
    show_message();

    // Every time given to the gate is read from this clock, so it has to run before make_link(),
    // which may already aim a target.
    m_clock.start();
    m_gate.set_settle_ms(m_settings.settle_ms);
    m_settle.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, which on a wait of 2 s is 100 ms.
    m_settle.setTimerType(Qt::PreciseTimer);
    connect(&m_settle, &QTimer::timeout, this, &PivotrakWindow::hand_on);
    make_link();
    make_listeners();
    m_client.set_texts(link_texts(window_language()));
    m_client.follow(m_settings.server);
    show_server();
    show_target();
    m_source->setText(tr("none yet"));

    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &PivotrakWindow::tick);
    m_tick.start();
}

PivotrakWindow::~PivotrakWindow() = default;

// Runs once a second and does not look at m_hold: readings have to go on during a park, since a
// Hamlib link tells from them when the rotator has stopped turning.
void PivotrakWindow::tick()
{
    if (m_link)
        m_link->poll();
}

void PivotrakWindow::refresh_server_menu()
{
    // Clearing deletes the menu's own actions together with their connections, so nothing piles up
    // from one opening to the next.
    m_server_menu->clear();
    QStringList services = running_azimuth_services();
    services.removeAll(m_heading_server.description().service);  // not this program's own
    if (!m_settings.server.isEmpty() && !services.contains(m_settings.server))
        services.append(m_settings.server);  // the choice stays visible while its server is away
    if (services.isEmpty()) {
        QAction *none = m_server_menu->addAction(tr("No server is running"));
        none->setObjectName(QStringLiteral("MenuNoServer"));
        none->setEnabled(false);
        return;
    }
    for (const QString &service : services) {
        QAction *a = m_server_menu->addAction(service);
        a->setObjectName(QStringLiteral("MenuServer_") + service);
        a->setCheckable(true);
        a->setChecked(service == m_settings.server);
        // Clicking the service already followed unchecks it, so `checked` is false and follow()
        // gets an empty name, which means no server.
        connect(a, &QAction::triggered, this, [this, service](bool checked) {
            follow(checked ? service : QString());
        });
    }
}

// An empty name follows none. The choice is saved at once, not when the window closes, and
// show_server() is called directly because the name shown changes even if the client's state does
// not.
void PivotrakWindow::follow(const QString &service)
{
    m_settings.server = service;
    save();
    m_client.follow(service);
    show_server();
}

void PivotrakWindow::open_settings()
{
    // The dialog is a child of this window and deletes itself on close, so one is found only while
    // it exists; a second call raises it instead of opening another.
    if (auto *open = findChild<SettingsDialog *>()) {
        open->raise();
        return;
    }
    auto *dialog = new SettingsDialog(m_settings, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (m_models_loaded)
        dialog->set_models(m_models);
    // WA_DeleteOnClose deletes from the event loop, later than this signal, so the dialog's
    // settings can still be read here.
    connect(dialog, &QDialog::accepted, this, [this, dialog] { apply_settings(dialog->settings()); });
    dialog->open();
}

void PivotrakWindow::open_help()
{
    // The page in the working folder, else beside the program, else the
    // installed one, as Quarbel looks for it; where the desktop cannot show
    // it, in a window of our own at the same section.
    const QString page = find_help_page(help_page_name(window_language()), QDir::currentPath(),
                                        QCoreApplication::applicationDirPath());
    const QString section = QString::fromUtf16(kRotatorSection);
    m_platform->open_page(page, section, this, [this, page, section] {
        // The help window is made at the first call that needs it and used again while m_help is
        // set.
        if (!m_help) {
            m_help = new TFormHelp(this);
            // Kept over this window and tied to it by the desktop, as Quarbel's.
            m_help->setWindowFlags((m_help->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
            new DialogPlacement(m_help, this);
        }
        m_help->show_page(page, section, tr("Pivotrak - Help"), tr("The help page %1 was not found."));
        bring_to_front(m_help);
    });
}

void PivotrakWindow::open_about()
{
    if (auto *open = findChild<QMessageBox *>(QStringLiteral("AboutBox"))) {
        open->raise();
        return;
    }
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("AboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(tr("About Pivotrak"));
    box->setTextFormat(Qt::RichText);
    // The box reads its text as HTML, so each inserted text is escaped. All four go into one arg()
    // call, which keeps a percent sign and digit within one of them from being taken for the next
    // place.
    box->setText(QStringLiteral("<p><b>Pivotrak %1</b></p><p>%2</p><p>%3</p><p>%4</p>")
                     .arg(pivotrak_version().toHtmlEscaped(),
                          tr("Turns the antenna rotator to the azimuth Quarbel gives, "
                             "through Hamlib or a rotator program's UDP port.")
                              .toHtmlEscaped(),
                          tr("Licence: GNU GPL, version 3 or later").toHtmlEscaped(),
                          tr("Part of Quarbel. Help: F1.").toHtmlEscaped()));
    // The size is in logical pixels: at a ratio of 2 the picture is drawn with 96 by 96 device
    // pixels and stays sharp.
    box->setIconPixmap(windowIcon().pixmap(QSize(48, 48), devicePixelRatioF()));
    box->setStandardButtons(QMessageBox::Ok);
    box->open();
}

void PivotrakWindow::apply_settings(const PivotrakSettings &settings)
{
    PivotrakSettings s = settings;
    // The Server menu owns this choice, through follow(), so what the dialog's copy holds for it
    // is not taken over.
    s.server = m_settings.server;
    m_settings = s;
    save();
    m_gate.set_settle_ms(m_settings.settle_ms);
    // The link and the listeners are built anew even when nothing about them changed, so accepting
    // the dialog also reopens them.
    make_link();
    make_listeners();
}

// A failed save leaves m_settings as it is: the choice works until the program ends, and the
// message tells why it was not kept.
void PivotrakWindow::save()
{
    QString error;
    bool kept = false;
    const bool saved = save_settings(m_location.path, m_settings, &error, m_backup_path, &kept);
    // The old file has been put aside; with the path emptied, later saves do not ask for it again.
    if (kept)
        m_backup_path.clear();
    if (saved) {
        // From now on the file just written is the one that holds the settings, also if the first
        // reading came from another place.
        m_location.read_path = m_location.path;
        m_settings_message.clear();
    } else {
        m_settings_message = error;
    }
    show_message();
}

void PivotrakWindow::fit_height()
{
    // A line that wraps needs the height its width leaves it, which the
    // window's size hints do not count: the window grows to give it, within
    // its screen.
    QWidget::layout()->activate();
    QWidget *central = centralWidget();
    // With a central widget 200 high whose wrapped text needs 235 at its present width, 35 are
    // missing and the window grows by 35. The layout was activated above so that this width is up
    // to date.
    const int missing = central->layout()->totalHeightForWidth(central->width()) - central->height();
    if (missing <= 0)
        return;
    int wanted = height() + missing;
    if (const QScreen *shown_on = screen())
        wanted = std::min(wanted, shown_on->availableGeometry().height() - 40);
    // The bound by the screen can bring the wanted height below the present one; the window is
    // then left alone, as this only ever makes it taller.
    if (wanted > height())
        resize(width(), wanted);
}

// Each of the three messages has its own member, so that a good save clears its own line without
// wiping the trouble of the server or the listeners.
void PivotrakWindow::show_message()
{
    QStringList lines;
    for (const QString &line : {m_settings_message, m_server_message, m_listen_message})
        if (!line.isEmpty())
            lines << line;
    m_message->setText(lines.join(u'\n'));
    // Left to the event loop, so the height is measured after the running method has finished
    // changing the labels.
    QTimer::singleShot(0, this, &PivotrakWindow::fit_height);
}

void PivotrakWindow::make_link()
{
    // The old link has to go first. Assigning the new one over it would build that while the old
    // one still exists, and both may want the same serial device or port.
    m_link.reset();
    // A new link hears nothing of the old one's park; the rotator stays held.
    if (m_hold == Hold::Parking) {
        m_hold = Hold::Stopped;
        show_target();
    }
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
    connect(m_link.get(), &RotatorLink::parked, this, [this] {
        // A parked signal that comes after Resume or Stop changed the hold is ignored; it must not
        // hold a rotator that follows again.
        if (m_hold == Hold::Parking) {
            m_hold = Hold::Parked;
            show_target();
        }
    });
    name_link_model();
    // Forgotten before show_link() below: a connecting link would otherwise show the old link's
    // reading as its own last one.
    m_last_read.reset();
    m_dial->set_heading(std::nullopt);
    // The heading of the old link is no reading of the new one.
    if (m_published_heading) {
        m_published_heading.reset();
        m_heading_server.publish_text(heading_item, QString());
    }
    m_position->setText(m_link->reports_position() ? tr("not read yet")
                                                   : tr("not reported by this link"));
    // Offset and dead band have to be in place before aim() at the end can hand the link a target.
    m_link->set_turning(m_settings.offset, m_settings.dead_band);
    show_turning();
    show_link();
    // The new link takes up the target at once, as the user asked for it.
    if (const std::optional<int> target = current_target())
        aim(*target, true);
}

void PivotrakWindow::name_link_model()
{
    // The cast gives null for a UDP link and while there is no link at all. Called both when a
    // link is made and when the models arrive; whichever comes second does the naming.
    if (auto *hamlib = qobject_cast<HamlibLink *>(m_link.get()); hamlib && m_models_loaded)
        hamlib->name_model(m_models);
}

void PivotrakWindow::show_server()
{
    if (m_settings.server.isEmpty()) {
        m_server->setText(tr("none (pick one in the Server menu)"));
        m_server_state->clear();
        m_server_state->hide();
        return;
    }
    QString state;
    switch (m_client.state()) {
    case AzimuthClient::State::Idle:
        state = tr("not followed");
        break;
    case AzimuthClient::State::Waiting:
        state = tr("not connected");
        break;
    case AzimuthClient::State::Connecting:
        state = tr("connecting");
        break;
    case AzimuthClient::State::Connected:
        state = tr("connected");
        break;
    }
    // Both values go into one arg() call, so a service name with a percent sign and digit in it is
    // shown as it is.
    m_server->setText(tr("%1, %2").arg(m_settings.server, state));
    m_server_state->setText(m_client.problem());
    m_server_state->setVisible(!m_client.problem().isEmpty());
    QTimer::singleShot(0, this, &PivotrakWindow::fit_height);
}

void PivotrakWindow::show_link()
{
    if (!m_link)
        return;
    m_link_label->setText(m_link->description());
    const LinkStatus s = m_link->status();
    switch (s.state) {
    case LinkStatus::Connecting:
        m_link_state->setText(tr("connecting"));
        // While connecting or in error the last reading may no longer be true, so it is marked as
        // old; in the other states position_reported() keeps the label current.
        show_stale_position();
        break;
    case LinkStatus::Connected:
        m_link_state->setText(tr("connected"));
        break;
    case LinkStatus::Moving:
        m_link_state->setText(tr("moving"));
        break;
    case LinkStatus::Sending:
        m_link_state->setText(tr("sending"));
        break;
    case LinkStatus::Error:
        m_link_state->setText(tr("error: %1").arg(s.error));
        show_stale_position();
        break;
    }
    // Asked again at each change of status, because a Hamlib link starts with both false and
    // learns what the rotator can do only when it is opened.
    m_stop->setEnabled(m_link->can_stop());
    m_park->setEnabled(m_link->can_park());
    QTimer::singleShot(0, this, &PivotrakWindow::fit_height);
}

void PivotrakWindow::target_received(int azimuth)
{
    // The last source to speak wins: a new value from the server ends the override a listener's
    // request had set.
    m_override.reset();
    m_source->setText(m_settings.server);
    aim(azimuth);
}

// A held rotator takes the target up at Resume, whichever source gave it.
void PivotrakWindow::aim(int azimuth, bool at_once)
{
    // Nothing enters the gate while held. The azimuth is not lost: current_target() still gives
    // it, and resume() aims at the one valid by then.
    if (m_hold != Hold::Following) {
        show_target();
        return;
    }
    m_gate.offer(azimuth, m_clock.elapsed());
    if (at_once)
        m_gate.hurry(m_clock.elapsed());
    schedule_target();
}

void PivotrakWindow::turn_now()
{
    // m_hold needs no check: Stop and Park drop what is waiting, and aim() offers nothing while
    // held.
    m_gate.hurry(m_clock.elapsed());
    schedule_target();
}

void PivotrakWindow::hand_on()
{
    // m_handed keeps what became of the target, for show_target() to tell one inside the dead band
    // from one sent.
    if (const std::optional<int> target = m_gate.take(m_clock.elapsed()); target && m_link)
        m_handed = m_link->set_target(*target);
    // This and schedule_target() call each other, which ends only because a target taken is no
    // longer due; a gate that kept it would make them loop.
    schedule_target();
}

void PivotrakWindow::schedule_target()
{
    if (const std::optional<qint64> due = m_gate.due_at()) {
        // For a target due at 5000 with the clock at 3800 the timer gets 1200 ms; starting it
        // again replaces the earlier wait. At zero or less the target is handed on at once, and
        // hand_on() comes back here to redraw.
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

void PivotrakWindow::show_turning()
{
    // Milliseconds are shown as seconds without idle zeros, with the locale's decimal sign: 1500
    // gives 1.5 and 2000 gives 2.
    m_turning->setText(tr("offset %1, dead band %2, settle %3 s")
                           .arg(degrees(m_settings.offset, 0), degrees(m_settings.dead_band, 0),
                                QLocale().toString(m_settings.settle_ms / 1000.0, 'g', 6)));
}

std::optional<int> PivotrakWindow::current_target() const
{
    // A listener's azimuth goes before the server's until target_received() clears it, so Resume
    // and a new link take up the same one.
    return m_override ? m_override : m_client.value();
}

void PivotrakWindow::show_target()
{
    const std::optional<int> target = current_target();
    m_dial->set_target(m_hold == Hold::Following && target ? std::optional<double>(*target) : std::nullopt);
    m_resume->setEnabled(m_hold != Hold::Following);
    m_turn->setEnabled(m_hold == Hold::Following && m_gate.waiting().has_value());
    switch (m_hold) {
    case Hold::Following:
        if (!target) {
            m_target->setText(tr("none yet"));
        } else if (m_gate.waiting()) {
            m_target->setText(tr("%1 (settling)").arg(degrees(*target, 0)));
        } else if (m_handed == RotatorLink::Handed::InDeadBand && m_link && m_link->sent_target()) {
            // With a dead band of 5, 120 sent last and 123 wanted, this reads "123° (less than 5°
            // from 120°: not sent)".
            m_target->setText(tr("%1 (less than %2 from %3: not sent)")
                                  .arg(degrees(*target, 0), degrees(m_link->dead_band(), 0),
                                       degrees(*m_link->sent_target(), 0)));
        } else {
            m_target->setText(degrees(*target, 0));
        }
        break;
    case Hold::Stopped:
        m_target->setText(tr("stopped"));
        break;
    case Hold::Parking:
        m_target->setText(tr("parking"));
        break;
    case Hold::Parked:
        m_target->setText(tr("parked"));
        break;
    }
}

void PivotrakWindow::resume()
{
    // Has to come first, since aim() takes nothing up while the rotator is held. show_target() is
    // called as well for the case without a target, where aim() is not reached.
    m_hold = Hold::Following;
    show_target();
    if (const std::optional<int> target = current_target())
        aim(*target, true);
}

// Keeps the last reading in words, as in "123.4°, last read 12:00:05", but takes it off the dial
// and out of what is served. m_last_read stays, so repeated calls show the same time, and the
// empty text is published only once.
void PivotrakWindow::show_stale_position()
{
    if (!m_last_read)
        return;  // "not read yet" stays
    m_position->setText(tr("%1, last read %2")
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
        // Stored before heading_changed(), because the listeners read this member whenever they
        // need the heading.
        m_published_heading = azimuth;
        m_heading_server.publish(heading_item, static_cast<long double>(azimuth));
        if (m_n1mm_listener)
            m_n1mm_listener->heading_changed();
    }
}

void PivotrakWindow::make_listeners()
{
    QStringList problems;
    auto make = [&](RotorListener::Format format, const ListenSettings &settings,
                    std::unique_ptr<RotorListener> &listener) {
        // The old listener is destroyed before the new one is made, as both may want the same
        // port.
        listener.reset();
        if (!settings.on)
            return;
        // Answers give the heading the window serves: none while it is unknown or stale.
        listener = std::make_unique<RotorListener>(format, settings, [this] { return m_published_heading; });
        // A listener that could not start is kept all the same; its reason goes to the message
        // under the buttons.
        if (!listener->listening())
            problems << listener->problem();
        // The format is captured by value: the signal comes long after this call, when the
        // lambda's parameters are gone.
        connect(listener.get(), &RotorListener::requested, this,
                [this, format](const RotorRequest &r, const QString &from) { listener_request(format, r, from); });
        connect(listener.get(), &RotorListener::refused_changed, this, &PivotrakWindow::show_refused);
    };
    make(RotorListener::N1mm, m_settings.n1mm_listen, m_n1mm_listener);
    make(RotorListener::Pst, m_settings.pst_listen, m_pst_listener);
    m_listen_message = problems.join(u'\n');
    show_message();
    show_refused();
}

void PivotrakWindow::listener_request(RotorListener::Format format, const RotorRequest &request,
                                      const QString &from)
{
    const QString who = format == RotorListener::N1mm ? tr("N1MM logger at %1").arg(from)
                                                      : tr("PstRotator client at %1").arg(from);
    switch (request.kind) {
    case RotorRequest::Turn:
        // Kept even while the rotator is held; aim() then only redraws, and Resume turns to this
        // azimuth. Otherwise it goes out without the settling time.
        m_override = request.azimuth;
        m_source->setText(who);
        aim(request.azimuth, true);
        break;
    // A stop or park the link cannot make is said, not pretended.
    case RotorRequest::Stop:
        if (m_link && m_link->can_stop()) {
            m_source->setText(tr("%1 (stop)").arg(who));
            // Dropping the waiting target and stopping its timer come before the link's stop, so
            // that no settled target sets the rotator turning right after it.
            m_gate.drop();
            schedule_target();
            m_link->stop();
        } else {
            m_source->setText(tr("%1 (stop refused: the link cannot stop)").arg(who));
        }
        break;
    case RotorRequest::Park:
        if (m_link && m_link->can_park()) {
            m_source->setText(tr("%1 (park)").arg(who));
            m_gate.drop();
            schedule_target();
            m_link->park();
        } else {
            m_source->setText(tr("%1 (park refused: the link cannot park)").arg(who));
        }
        break;
    case RotorRequest::Nothing:
    case RotorRequest::Position:
        break;
    }
}

// Called at each refusal and whenever the listeners are made, so one switched off reads "off"
// instead of a number, as in "N1MM 3, PstRotator off".
void PivotrakWindow::show_refused()
{
    auto count = [this](const std::unique_ptr<RotorListener> &listener) {
        return listener ? QString::number(listener->refused()) : tr("off");
    };
    m_source->setToolTip(tr("Datagrams refused as malformed or larger than %1 bytes: N1MM %2, PstRotator %3.")
                             .arg(maximum_rotor_datagram)
                             .arg(count(m_n1mm_listener), count(m_pst_listener)));
}

} // namespace quarbel
