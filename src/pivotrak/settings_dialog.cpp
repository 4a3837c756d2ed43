// SPDX-License-Identifier: GPL-3.0-or-later
#include "pivotrak/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace quarbel {

bool read_host_port(const QString &text, QString *host, int *port)
{
    const QString t = text.trimmed();
    const qsizetype colon = t.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    bool ok = false;
    const int p = t.mid(colon + 1).toInt(&ok);
    if (!ok || p < 1 || p > 65535)
        return false;
    if (host)
        *host = t.left(colon);
    if (port)
        *port = p;
    return true;
}

namespace {

QSpinBox *port_box(int value, const char *name)
{
    auto *box = new QSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(1, 65535);
    box->setValue(value);
    return box;
}

QLineEdit *line_edit(const QString &text, const char *name)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

SettingsDialog::SettingsDialog(const PivotrakSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("SettingsDialog"));
    setWindowTitle(tr("Rotator link"));

    m_link = new QComboBox;
    m_link->setObjectName(QStringLiteral("ComboLink"));
    m_link->addItem(QStringLiteral("Hamlib"), PivotrakSettings::Hamlib);
    m_link->addItem(tr("PstRotator UDP"), PivotrakSettings::Pst);
    m_link->addItem(tr("N1MM rotor UDP"), PivotrakSettings::N1mm);

    // Hamlib page.
    auto *hamlib = new QWidget;
    auto *hl = new QFormLayout(hamlib);
    m_model = new QComboBox;
    m_model->setObjectName(QStringLiteral("ComboModel"));
    m_model->addItem(tr("Loading Hamlib's models…"));
    m_model->setEnabled(false);
    m_model->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_port_label = new QLabel(tr("Port:"));
    m_port = line_edit(settings.hamlib.port, "EditPort");
    m_speed = new QComboBox;
    m_speed->setObjectName(QStringLiteral("ComboSpeed"));
    for (int speed : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200})
        m_speed->addItem(QString::number(speed), speed);
    const int speed_row = m_speed->findData(settings.hamlib.speed);
    if (speed_row >= 0) {
        m_speed->setCurrentIndex(speed_row);
    } else {
        m_speed->addItem(QString::number(settings.hamlib.speed), settings.hamlib.speed);
        m_speed->setCurrentIndex(m_speed->count() - 1);
    }
    hl->addRow(tr("Model:"), m_model);
    hl->addRow(m_port_label, m_port);
    hl->addRow(tr("Speed:"), m_speed);

    auto *pst = new QWidget;
    auto *pl = new QFormLayout(pst);
    m_pst_host = line_edit(settings.pst_host, "EditPstHost");
    m_pst_port = port_box(settings.pst_port, "SpinPstPort");
    pl->addRow(tr("Host:"), m_pst_host);
    pl->addRow(tr("Port:"), m_pst_port);

    auto *n1mm = new QWidget;
    auto *nl = new QFormLayout(n1mm);
    m_n1mm_host = line_edit(settings.n1mm_host, "EditN1mmHost");
    m_n1mm_port = port_box(settings.n1mm_port, "SpinN1mmPort");
    m_n1mm_rotor = line_edit(settings.n1mm_rotor, "EditN1mmRotor");
    nl->addRow(tr("Host:"), m_n1mm_host);
    nl->addRow(tr("Port:"), m_n1mm_port);
    nl->addRow(tr("Rotor name:"), m_n1mm_rotor);

    m_pages = new QStackedWidget;
    m_pages->addWidget(hamlib);
    m_pages->addWidget(pst);
    m_pages->addWidget(n1mm);

    // How a target becomes a turn, whatever the link.
    auto *turning = new QGroupBox(tr("Turning"));
    turning->setObjectName(QStringLiteral("GroupTurning"));
    auto *tl = new QFormLayout(turning);
    m_settle = new QDoubleSpinBox;
    m_settle->setObjectName(QStringLiteral("SpinSettle"));
    m_settle->setDecimals(2);
    m_settle->setSingleStep(0.1);
    m_settle->setRange(PivotrakSettings::min_settle_ms / 1000.0, PivotrakSettings::max_settle_ms / 1000.0);
    m_settle->setSuffix(tr(" s"));
    m_settle->setValue(settings.settle_ms / 1000.0);
    m_settle_shown = m_settle->value();
    m_settle->setToolTip(tr("A new target turns the rotator once it has held this long; "
                            "Enter or \"Turn now\" sends it at once."));
    m_offset = new QSpinBox;
    m_offset->setObjectName(QStringLiteral("SpinOffset"));
    m_offset->setRange(0, 359);
    m_offset->setSuffix(QStringLiteral("°"));
    m_offset->setValue(settings.offset);
    m_offset->setToolTip(tr("The antenna's bearing when the rotator reads 0°."));
    m_dead_band = new QSpinBox;
    m_dead_band->setObjectName(QStringLiteral("SpinDeadBand"));
    m_dead_band->setRange(0, PivotrakSettings::max_dead_band);
    m_dead_band->setSuffix(QStringLiteral("°"));
    m_dead_band->setValue(settings.dead_band);
    m_dead_band->setToolTip(tr("A target less than this far from the last one sent does not turn the rotator."));
    tl->addRow(tr("Settle time:"), m_settle);
    tl->addRow(tr("Antenna offset:"), m_offset);
    tl->addRow(tr("Dead band:"), m_dead_band);

    // Other programs' commands, each off until the user turns it on.
    auto *listen = new QGroupBox(tr("Commands from other programs"));
    listen->setObjectName(QStringLiteral("GroupListen"));
    auto *ll = new QGridLayout(listen);
    ll->addWidget(new QLabel(tr("Address")), 0, 1);
    ll->addWidget(new QLabel(tr("Port")), 0, 2);
    ll->addWidget(new QLabel(tr("Answers to port")), 0, 3);
    const struct {
        QString title;
        const char *name;
        const ListenSettings &settings;
    } listeners[2] = {{tr("N1MM rotor datagrams"), "N1mm", settings.n1mm_listen},
                      {tr("PstRotator datagrams"), "Pst", settings.pst_listen}};
    for (int i = 0; i < 2; ++i) {
        ListenRow &row = m_listen[i];
        const QString name = QLatin1String(listeners[i].name);
        row.on = new QCheckBox(listeners[i].title);
        row.on->setObjectName(QStringLiteral("CheckListen") + name);
        row.on->setChecked(listeners[i].settings.on);
        row.address = new QLineEdit(listeners[i].settings.address);
        row.address->setObjectName(QStringLiteral("EditListen%1Address").arg(name));
        row.address->setPlaceholderText(QStringLiteral("127.0.0.1"));
        // Room for any IPv4 address, with the frame and the text margins.
        row.address->setMinimumWidth(row.address->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255"))
                                     + 4 * row.address->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
        row.address->setToolTip(tr("The address to listen on: 127.0.0.1 for programs on this computer, "
                                   "0.0.0.0 for every network."));
        row.port = port_box(listeners[i].settings.port, "");
        row.port->setObjectName(QStringLiteral("SpinListen%1Port").arg(name));
        row.reply_port = port_box(listeners[i].settings.reply_port, "");
        row.reply_port->setObjectName(QStringLiteral("SpinListen%1ReplyPort").arg(name));
        ll->addWidget(row.on, i + 1, 0);
        ll->addWidget(row.address, i + 1, 1);
        ll->addWidget(row.port, i + 1, 2);
        ll->addWidget(row.reply_port, i + 1, 3);
        auto enable = [row](bool on) {
            row.address->setEnabled(on);
            row.port->setEnabled(on);
            row.reply_port->setEnabled(on);
        };
        enable(row.on->isChecked());
        connect(row.on, &QCheckBox::toggled, this, enable);
    }

    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("LabelMessage"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("Buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto *top = new QFormLayout;
    top->addRow(tr("Link:"), m_link);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages);
    layout->addWidget(turning);
    layout->addWidget(listen);
    layout->addWidget(m_message);
    layout->addWidget(buttons);

    m_link->setCurrentIndex(m_link->findData(settings.link));
    connect(m_link, &QComboBox::currentIndexChanged, this, &SettingsDialog::link_picked);
    connect(m_model, &QComboBox::currentIndexChanged, this, &SettingsDialog::model_picked);
    link_picked();
}

void SettingsDialog::set_models(const QList<HamlibModel> &models)
{
    m_models = models;
    m_models_loaded = true;
    const QSignalBlocker block(m_model);
    m_model->clear();
    for (const HamlibModel &m : models)
        m_model->addItem(QStringLiteral("%1 %2 (%3)").arg(m.maker, m.name).arg(m.id), m.id);
    int row = m_model->findData(m_settings.hamlib.model);
    if (row < 0) {
        // Kept visible, so that the user sees which model the settings name.
        m_model->addItem(tr("Model %1, unknown to Hamlib").arg(m_settings.hamlib.model),
                         m_settings.hamlib.model);
        row = m_model->count() - 1;
    }
    m_model->setCurrentIndex(row);
    m_model->setEnabled(true);
    // The list may come while the dialog is open: the box, and the dialog
    // with it, widen to the longest name, so that none loses its end (the
    // model number).
    m_model->setMinimumWidth(m_model->sizeHint().width());
    model_picked();
}

std::optional<HamlibModel> SettingsDialog::picked_model() const
{
    const int id = m_model->currentData().toInt();
    for (const HamlibModel &m : m_models)
        if (m.id == id)
            return m;
    return std::nullopt;
}

void SettingsDialog::link_picked()
{
    m_pages->setCurrentIndex(m_link->currentIndex());
    m_message->clear();
}

void SettingsDialog::model_picked()
{
    const std::optional<HamlibModel> m = picked_model();
    const bool network = m && m->network;
    // One field holds a serial device or host:port. Going from one kind of
    // model to the other keeps what was typed for each, so a serial rotator is
    // never given the address of rotctld as its device, nor the reverse.
    if (m_port_is_network && *m_port_is_network != network) {
        m_port_text[*m_port_is_network ? 1 : 0] = m_port->text();
        m_port->setText(m_port_text[network ? 1 : 0]);
    }
    m_port_is_network = network;
    m_port_label->setText(network ? tr("Host:port:") : tr("Serial device:"));
    m_port->setPlaceholderText(network ? QStringLiteral("127.0.0.1:4533") : QStringLiteral("/dev/ttyUSB0"));
    m_speed->setEnabled(!m || m->serial);
    m_message->clear();
}

void SettingsDialog::accept()
{
    PivotrakSettings s = m_settings;
    s.link = PivotrakSettings::Link(m_link->currentData().toInt());
    auto refuse = [this](const QString &message) { m_message->setText(message); };
    switch (s.link) {
    case PivotrakSettings::Hamlib: {
        if (!m_models_loaded)
            return refuse(tr("Hamlib's model list is still loading."));
        const int id = m_model->currentData().toInt();
        const std::optional<HamlibModel> model = picked_model();
        if (!model)
            return refuse(tr("Hamlib knows no rotator model %1; pick one from the list.").arg(id));
        const QString port = m_port->text().trimmed();
        if (model->network && !read_host_port(port))
            return refuse(tr("Give the rotator's address as host:port, such as 127.0.0.1:4533."));
        if (model->serial && port.isEmpty())
            return refuse(tr("Give the rotator's serial device, such as /dev/ttyUSB0."));
        s.hamlib.model = id;
        s.hamlib.port = port;
        s.hamlib.speed = m_speed->currentData().toInt();
        break;
    }
    case PivotrakSettings::Pst:
        if (m_pst_host->text().trimmed().isEmpty())
            return refuse(tr("Give the host of the rotator program, such as 127.0.0.1."));
        s.pst_host = m_pst_host->text().trimmed();
        s.pst_port = m_pst_port->value();
        break;
    case PivotrakSettings::N1mm:
        if (m_n1mm_host->text().trimmed().isEmpty())
            return refuse(tr("Give the host of the rotator program, such as 127.0.0.1."));
        s.n1mm_host = m_n1mm_host->text().trimmed();
        s.n1mm_port = m_n1mm_port->value();
        s.n1mm_rotor = m_n1mm_rotor->text().trimmed();
        break;
    }
    // A time the box cannot show exactly is kept unless it was changed.
    if (m_settle->value() != m_settle_shown)
        s.settle_ms = qRound(m_settle->value() * 1000);
    s.offset = m_offset->value();
    s.dead_band = m_dead_band->value();
    ListenSettings *listen[2] = {&s.n1mm_listen, &s.pst_listen};
    for (int i = 0; i < 2; ++i) {
        const ListenRow &row = m_listen[i];
        ListenSettings &l = *listen[i];
        l.on = row.on->isChecked();
        if (l.on && QHostAddress(row.address->text().trimmed()).isNull())
            return refuse(tr("Give the address to listen on as an IP address, such as 127.0.0.1 "
                             "(0.0.0.0 for every network)."));
        // The address typed is kept while the listener is off; an unreadable one is not.
        if (!QHostAddress(row.address->text().trimmed()).isNull())
            l.address = row.address->text().trimmed();
        l.port = row.port->value();
        l.reply_port = row.reply_port->value();
    }
    // The link's own datagrams must not come back as commands.
    auto hears_itself = [](const QString &host, int port, const ListenSettings &l) {
        if (!l.on || port != l.port)
            return false;
        const QHostAddress to = host == u"localhost" ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(host);
        const QHostAddress at(l.address);
        return to == at || (to.isLoopback() && (at.isLoopback() || at == QHostAddress::AnyIPv4 || at == QHostAddress::AnyIPv6));
    };
    if ((s.link == PivotrakSettings::Pst && hears_itself(s.pst_host, s.pst_port, s.pst_listen))
        || (s.link == PivotrakSettings::N1mm && hears_itself(s.n1mm_host, s.n1mm_port, s.n1mm_listen)))
        return refuse(tr("The link sends to the port Pivotrak listens on: it would take its own datagrams "
                         "for commands. Give one of them another port."));
    m_settings = s;
    QDialog::accept();
}

} // namespace quarbel
