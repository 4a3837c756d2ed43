// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/follow_control.h"

#include "core/follow_settings.h"

#include <QAction>
#include <QActionGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>

namespace quarbel {

namespace {

// Without the network library: the program does not load it at start.
bool ipv4(const QString &text, in_addr *out = nullptr)
{
    in_addr address{};
    if (inet_pton(AF_INET, text.toLatin1().constData(), &address) != 1 || text.contains(QChar(0)))
        return false;
    // Written only on success, so a refused text leaves the caller's value as it was.
    if (out)
        *out = address;
    return true;
}

bool multicast_group(const QString &text)
{
    in_addr address{};
    return ipv4(text, &address) && IN_MULTICAST(ntohl(address.s_addr));
}

// An interface name as the system writes them (eth0, enp3s0, wlan0.1), or
// an IPv4 address of one.
bool interface_usable(const QString &text)
{
    // Empty is a valid choice: endpoint_of() puts "lo" in its place when a group is set.
    if (text.isEmpty())
        return true;
    if (ipv4(text))
        return true;
    // Linux keeps an interface name in 16 bytes with its closing NUL, which leaves 15 characters.
    if (text.size() > 15)
        return false;
    // isLetterOrNumber() also accepts accented letters and the digits of other scripts, so the
    // bound at 0x80 keeps the name to ASCII. Only the spelling is checked: a well-formed name
    // passes even if the system has no such interface.
    for (QChar c : text)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'.' && c != u'-' && c != u'_' && c != u'@')
            return false;
    return true;
}

// The divisions round down, so a unit changes only once it is complete: 59999 ms is 59 seconds,
// 60000 ms is 1 minute, 3599000 ms is still 59 minutes and 7199000 ms is 1 hour.
QString age_text(const FollowTexts &t, qint64 ms)
{
    const qint64 s = ms / 1000;
    if (s < 60)
        return t.seconds_ago.arg(s);
    if (s < 3600)
        return t.minutes_ago.arg(s / 60);
    return t.hours_ago.arg(s / 3600);
}

// Any source other than Wsjtx, Off included, gives the logger's endpoint, so a caller must rule
// out Off first, as apply_settings() does in both places.
FollowEndpoint endpoint_of(const FollowSettings &s)
{
    FollowEndpoint e;
    const bool wsjtx = s.source == FollowSettings::Source::Wsjtx;
    e.format = wsjtx ? FollowEndpoint::Wsjtx : FollowEndpoint::N1mm;
    // The cast keeps 1 to 65535, the range of the dialog's spin boxes, unchanged; a larger number
    // would wrap, 65536 to 0.
    e.port = quint16(wsjtx ? s.wsjtx_port : s.logger_port);
    e.group = wsjtx ? s.wsjtx_group : s.logger_group;
    // The interface matters only for joining a group. Without one, the address stays as
    // FollowEndpoint sets it by default, whatever interface the settings name.
    if (!e.group.isEmpty())
        e.address = s.interface_name.isEmpty() ? QStringLiteral("lo") : s.interface_name;
    return e;
}

} // namespace

// The widgets are children of the dialog and go with it. The labels are made blank, so set_texts()
// has to come last, once they all exist.
FollowDialog::FollowDialog(QWidget *parent) : QDialog(parent), m_texts(&english_texts())
{
    setObjectName(QStringLiteral("FollowDialog"));
    auto *layout = new QVBoxLayout(this);
    auto spin = [this](const char *name) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QLatin1String(name));
        // setValue() clamps to this range: a stored port of 0 is shown as 1, and OK then hands
        // back 1.
        box->setRange(1, 65535);
        return box;
    };
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(64);
        e->setPlaceholderText(QStringLiteral("127.0.0.1"));
        return e;
    };
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    SpinWsjtxPort = spin("SpinFollowWsjtxPort");
    SpinLoggerPort = spin("SpinFollowLoggerPort");
    EditWsjtxGroup = edit("EditFollowWsjtxGroup");
    EditLoggerGroup = edit("EditFollowLoggerGroup");
    EditInterface = edit("EditFollowInterface");
    // Replaces the placeholder that edit() gave, because an empty interface stands for "lo" here.
    EditInterface->setPlaceholderText(QStringLiteral("lo"));
    m_wsjtxTitle = label("LabelFollowWsjtx");
    m_loggerTitle = label("LabelFollowLogger");
    m_wsjtxPort = label("LabelFollowWsjtxPort");
    m_loggerPort = label("LabelFollowLoggerPort");
    m_wsjtxGroup = label("LabelFollowWsjtxGroup");
    m_loggerGroup = label("LabelFollowLoggerGroup");
    m_interface = label("LabelFollowInterface");
    m_hint = label("LabelFollowHint");
    m_hint->setWordWrap(true);
    LabelProblem = label("LabelFollowProblem");
    LabelProblem->setWordWrap(true);
    LabelProblem->setStyleSheet(QStringLiteral("color: red"));
    LabelProblem->hide();
    for (QLabel *title : {m_wsjtxTitle, m_loggerTitle}) {
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
    }

    layout->addWidget(m_wsjtxTitle);
    auto *wsjtx = new QFormLayout;
    wsjtx->addRow(m_wsjtxPort, SpinWsjtxPort);
    wsjtx->addRow(m_wsjtxGroup, EditWsjtxGroup);
    layout->addLayout(wsjtx);
    layout->addWidget(m_loggerTitle);
    auto *logger = new QFormLayout;
    logger->addRow(m_loggerPort, SpinLoggerPort);
    logger->addRow(m_loggerGroup, EditLoggerGroup);
    layout->addLayout(logger);
    auto *common = new QFormLayout;
    common->addRow(m_interface, EditInterface);
    layout->addLayout(common);
    layout->addWidget(m_hint);
    layout->addWidget(LabelProblem);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("FollowButtons"));
    Buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BitBtnFollowOk"));
    Buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BitBtnFollowCancel"));
    layout->addWidget(Buttons);
    // The button box leads to the override below, which checks the fields first. QDialog's own
    // accepted signal, the one FollowControl listens to, is sent only after that check has passed.
    connect(Buttons, &QDialogButtonBox::accepted, this, &FollowDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &FollowDialog::reject);
    set_texts(english_texts());
}

// Keeps a pointer to the texts, not a copy, so they must outlive the dialog; problem() reads its
// messages through it later.
void FollowDialog::set_texts(const LanguageTexts &texts)
{
    m_texts = &texts;
    const FollowTexts &t = texts.follow;
    setWindowTitle(t.dialog_title);
    m_wsjtxTitle->setText(t.wsjtx_group);
    m_loggerTitle->setText(t.logger_group);
    m_wsjtxPort->setText(t.port);
    m_loggerPort->setText(t.port);
    m_wsjtxGroup->setText(t.group);
    m_loggerGroup->setText(t.group);
    m_interface->setText(t.interface_name);
    m_hint->setText(t.group_hint);
}

// Runs at each opening, so entries left behind by a Cancel are overwritten and an old complaint
// does not reappear.
void FollowDialog::show_settings(const FollowSettings &s)
{
    SpinWsjtxPort->setValue(s.wsjtx_port);
    SpinLoggerPort->setValue(s.logger_port);
    EditWsjtxGroup->setText(s.wsjtx_group);
    EditLoggerGroup->setText(s.logger_group);
    EditInterface->setText(s.interface_name);
    LabelProblem->hide();
}

// Starts from a copy of `base`, so whatever has no field in the dialog passes through unchanged.
// The texts are trimmed just as problem() trims them: what was checked is what is kept.
FollowSettings FollowDialog::settings(const FollowSettings &base) const
{
    FollowSettings s = base;
    s.wsjtx_port = SpinWsjtxPort->value();
    s.logger_port = SpinLoggerPort->value();
    s.wsjtx_group = EditWsjtxGroup->text().trimmed();
    s.logger_group = EditLoggerGroup->text().trimmed();
    s.interface_name = EditInterface->text().trimmed();
    return s;
}

// Reports the first fault only, in the order WSJT-X group, logger group, interface. Both groups
// are checked whichever program is followed, since OK stores them both.
QString FollowDialog::problem() const
{
    const FollowTexts &t = m_texts->follow;
    for (QLineEdit *e : {EditWsjtxGroup, EditLoggerGroup}) {
        const QString group = e->text().trimmed();
        if (!group.isEmpty() && (!multicast_group(group) || !follow_text_storable(group)))
            return t.bad_group.arg(group);
    }
    const QString on = EditInterface->text().trimmed();
    if (!interface_usable(on) || !follow_text_storable(on))
        return t.bad_interface.arg(on);
    return QString();
}

// Returning before QDialog::accept() keeps the dialog open with its entries and sends no accepted
// signal, so nothing is stored.
void FollowDialog::accept()
{
    const QString why = problem();
    if (!why.isEmpty()) {
        LabelProblem->setText(why);
        LabelProblem->show();
        return;
    }
    LabelProblem->hide();
    QDialog::accept();
}

// Holds a reference to the caller's settings, which must outlive this object and are changed in
// place. No follower is made here: the caller runs apply_settings() once the settings have been
// read.
FollowControl::FollowControl(FollowSettings &settings, QWidget *window)
    : QObject(window), m_settings(settings), m_window(window), m_texts(&english_texts())
{
    m_menu = new QMenu(window);
    m_menu->setObjectName(QStringLiteral("MenuFollow"));
    m_menu->menuAction()->setObjectName(QStringLiteral("MenuFollow"));
    auto item = [this](const char *name) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        m_menu->addAction(action);
        return action;
    };
    MenuFollowOff = item("MenuFollowOff");
    MenuFollowWsjtx = item("MenuFollowWsjtx");
    MenuFollowLogger = item("MenuFollowLogger");
    m_menu->addSeparator();
    MenuFollowSettings = item("MenuFollowSettings");
    // An action group is exclusive by default, so ticking one of the three unticks the others. The
    // settings item stays outside, as it opens a dialog and is no choice of program.
    auto *group = new QActionGroup(this);
    for (QAction *a : {MenuFollowOff, MenuFollowWsjtx, MenuFollowLogger}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    // triggered comes from the user's choice and not from setChecked(), so check_marks() cannot
    // lead back into choose().
    connect(MenuFollowOff, &QAction::triggered, this, [this] { choose(FollowSettings::Source::Off); });
    connect(MenuFollowWsjtx, &QAction::triggered, this, [this] { choose(FollowSettings::Source::Wsjtx); });
    connect(MenuFollowLogger, &QAction::triggered, this, [this] { choose(FollowSettings::Source::Logger); });
    connect(MenuFollowSettings, &QAction::triggered, this, &FollowControl::open_dialog);

    m_dialog = new FollowDialog(window);
    connect(m_dialog, &QDialog::accepted, this, [this] {
        const FollowSettings chosen = m_dialog->settings(m_settings);
        // Unchanged settings end here, so that OK alone does not close and reopen a working
        // socket.
        if (chosen == m_settings)
            return;
        m_settings = chosen;
        apply_settings();
    });
    // Each report starts a quiet time of 10 s. Refusals at 0, 3 and 8 s give a line at once and
    // one more at 10 s with the count reached by then; that line starts the next quiet time. If
    // nothing was refused meanwhile, the timer simply stops.
    m_refusedQuiet.setSingleShot(true);
    m_refusedQuiet.setInterval(refused_report_ms);
    connect(&m_refusedQuiet, &QTimer::timeout, this, [this] {
        if (m_refusedUnsaid)
            report_refused();
    });
    set_texts(english_texts());
    check_marks();
}

FollowControl::~FollowControl() = default;

void FollowControl::report_refused()
{
    if (!m_follower)
        return;
    // A single-shot timer is already inactive when its timeout handler runs, so the delayed report
    // gets past this test.
    if (m_refusedQuiet.isActive()) {
        m_refusedUnsaid = true;
        return;
    }
    m_refusedUnsaid = false;
    std::fprintf(stderr, "Quarbel: %s: %s\n", qPrintable(followed_name()),
                 qPrintable(m_texts->follow.refused.arg(m_follower->refused())));
    std::fflush(stderr);
    m_refusedQuiet.start();
}

// The texts are kept by pointer and must outlive this object. line_changed is sent because
// line_text() is built from them at each call.
void FollowControl::set_texts(const LanguageTexts &texts)
{
    m_texts = &texts;
    const FollowTexts &t = texts.follow;
    m_menu->setTitle(t.menu);
    MenuFollowOff->setText(t.off);
    MenuFollowWsjtx->setText(t.wsjtx);
    MenuFollowLogger->setText(t.logger);
    MenuFollowSettings->setText(t.settings);
    m_dialog->set_texts(texts);
    emit line_changed();
}

void FollowControl::check_marks()
{
    MenuFollowOff->setChecked(m_settings.source == FollowSettings::Source::Off);
    MenuFollowWsjtx->setChecked(m_settings.source == FollowSettings::Source::Wsjtx);
    MenuFollowLogger->setChecked(m_settings.source == FollowSettings::Source::Logger);
}

// The new source is stored before apply_settings(), which reads it from m_settings. Picking the
// current program again keeps its follower and only sets the marks right.
void FollowControl::choose(FollowSettings::Source source)
{
    const bool changed = source != m_settings.source;
    m_settings.source = source;
    if (changed)
        apply_settings();
    check_marks();
}

// The dialog is modeless and may already be open behind another window, so it is raised and
// activated as well as shown.
void FollowControl::open_dialog()
{
    m_dialog->show_settings(m_settings);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void FollowControl::apply_settings()
{
    // Another port or group of the same kind of program is a new socket, not
    // a new story: the station last heard, and its age, stay, and the same
    // station sent again is no news. Another kind starts afresh.
    const bool same_kind = m_follower && m_settings.source != FollowSettings::Source::Off
                           && m_follower->endpoint().format == endpoint_of(m_settings).format;
    // Taken before the reset below, because the memory belongs to the follower that is about to be
    // destroyed.
    const Follower::Memory before = same_kind ? m_follower->memory() : Follower::Memory{};
    if (!same_kind)
        m_unplaced = false;
    // The old socket is closed first: the new one may take the same port.
    m_follower.reset();
    check_marks();
    if (m_settings.source != FollowSettings::Source::Off) {
        m_follower = std::make_unique<Follower>(endpoint_of(m_settings));
        // Done before the connections are made, so nothing the follower might signal while taking
        // over the memory is passed on as news.
        if (same_kind)
            m_follower->carry_on(before);
        // Slots run in the order they were connected: the receivers of station, which may call
        // set_unplaced(), act before line_changed has the text rebuilt. Destroying a follower
        // drops its connections, so remaking one does not double them.
        connect(m_follower.get(), &Follower::station, this, &FollowControl::station);
        connect(m_follower.get(), &Follower::station, this, &FollowControl::line_changed);
        connect(m_follower.get(), &Follower::silence_changed, this, &FollowControl::line_changed);
        connect(m_follower.get(), &Follower::refused_changed, this, &FollowControl::line_changed);
        connect(m_follower.get(), &Follower::refused_changed, this, &FollowControl::report_refused);
    }
    // Sent for Off as well, so that the line is emptied.
    emit line_changed();
}

// The first case that holds decides: nothing followed, socket not listening, a station heard, or
// still waiting for one. Silence is then wrapped around either of the last two.
QString FollowControl::line_text() const
{
    if (!m_follower)
        return QString();
    const FollowTexts &t = m_texts->follow;
    const FollowEndpoint &e = m_follower->endpoint();
    const QString name = followed_name();
    const QString where = e.group.isEmpty() ? QStringLiteral("%1:%2").arg(e.address).arg(e.port)
                                            : QStringLiteral("%1:%2 (%3)").arg(e.group).arg(e.port).arg(e.address);
    if (!m_follower->listening())
        return t.problem.arg(name, m_follower->problem());
    QString text;
    if (const std::optional<FollowedStation> last = m_follower->last()) {
        QString station = last->call;
        if (!last->grid.isEmpty())
            station += u' ' + last->grid;
        if (m_unplaced)
            station = t.no_country_file.arg(station);
        // arg() with several strings fills the places in one pass, so a "%1" inside a received
        // name or call stays plain text.
        text = t.station.arg(name, station, age_text(t, m_follower->last_age_ms()));
    } else {
        text = t.listening.arg(name, where);
    }
    return m_follower->silent() ? t.silent.arg(text) : text;
}

// Uses m_follower without a test: line_text() and report_refused() return early when there is
// none. The fixed name stands in until a sender's name is known.
QString FollowControl::followed_name() const
{
    if (m_follower->endpoint().format != FollowEndpoint::Wsjtx)
        return m_texts->follow.logger_name;
    return m_follower->sender().isEmpty() ? QStringLiteral("WSJT-X") : m_follower->sender();
}

QString FollowControl::line_tool_tip() const
{
    if (!m_follower)
        return QString();
    return m_texts->follow.refused.arg(m_follower->refused());
}

// The main window paints the line red on this. The pointer is tested first, so an unplaced station
// left over from earlier does not count while nothing is followed.
bool FollowControl::line_is_problem() const
{
    return m_follower && (!m_follower->listening() || m_follower->silent() || m_unplaced);
}

} // namespace quarbel
