// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/rotator_launcher.h"

#include "controls/edit.h"
#include "controls/label_url.h"
#include "core/language.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>

namespace quarbel {

RotatorLauncher::RotatorLauncher(LauncherState &state, Platform &platform, QWidget *parent)
    : QFrame(parent), m_state(state), m_platform(platform), m_texts(&english_texts())
{
    setObjectName(QStringLiteral("PanelPivotrak"));
    setGeometry(0, 4, 433, 169);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xff, 0xff, 0xe1));   // tool-tip yellow
    setPalette(pal);

    StaticTextPivotrakPath =
        new QLabel(QStringLiteral("Chemin complet du programme Pivotrak.exe"), this);
    StaticTextPivotrakPath->setObjectName(QStringLiteral("StaticTextPivotrakPath"));
    StaticTextPivotrakPath->setGeometry(16, 8, 401, 17);

    // A ChangeEdit: a pasted path loses line ends and other control
    // characters, which the settings file could not keep.
    EditPivotrakpath = new ChangeEdit(this);
    EditPivotrakpath->setObjectName(QStringLiteral("EditPivotrakpath"));
    EditPivotrakpath->setGeometry(16, 28, 401, 21);

    auto button = [this](const char *name, const QString &caption, int left) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, 56, 89, 25);
        return b;
    };
    ButtonParcourirPivotrak = button("ButtonParcourirPivotrak", QStringLiteral("Parcourir"), 16);
    ButtonOKPivotrak = button("ButtonOKPivotrak", QStringLiteral("OK"), 224);
    ButtonAnnuler = button("ButtonAnnuler", QStringLiteral("Annuler"), 328);

    PanelLien = new QFrame(this);
    PanelLien->setObjectName(QStringLiteral("PanelLien"));
    PanelLien->setGeometry(16, 92, 401, 65);
    PanelLien->setFrameShape(QFrame::Panel);
    PanelLien->setFrameShadow(QFrame::Sunken);
    LabelPivotrak = new QLabel(
        QStringLiteral("If Pivotrak is not installed, please download it from this link :"), PanelLien);
    LabelPivotrak->setObjectName(QStringLiteral("LabelPivotrak"));
    LabelPivotrak->setGeometry(8, 6, 385, 17);
    // The download link; its address is set with the language.
    LabelUrlNorvo = new TLabelUrl(m_platform, PanelLien);
    LabelUrlNorvo->setObjectName(QStringLiteral("LabelUrlNorvo"));
    LabelUrlNorvo->setGeometry(8, 28, 385, 22);
    LabelUrlNorvo->setAlignment(Qt::AlignCenter);
    QFont linkFont(QStringLiteral("Arial"));
    linkFont.setPixelSize(15);
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    LabelUrlNorvo->setFont(linkFont);

    connect(ButtonParcourirPivotrak, &QPushButton::clicked, this,
            &RotatorLauncher::ButtonParcourirPivotrakClick);
    connect(ButtonOKPivotrak, &QPushButton::clicked, this, &RotatorLauncher::ButtonOKPivotrakClick);
    connect(ButtonAnnuler, &QPushButton::clicked, this, &RotatorLauncher::ButtonAnnulerClick);
    // The keys of a desktop panel: Enter in the path field is OK, Escape
    // anywhere on the panel is Annuler.
    connect(EditPivotrakpath, &QLineEdit::returnPressed, this, &RotatorLauncher::ButtonOKPivotrakClick);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &RotatorLauncher::ButtonAnnulerClick,
                                 Qt::WidgetWithChildrenShortcut);
    escape->setObjectName(QStringLiteral("ShortcutAnnuler"));

    hide();
}

void RotatorLauncher::set_texts(const LanguageTexts &texts)
{
    StaticTextPivotrakPath->setText(texts.pivotrak_path);
    LabelPivotrak->setText(texts.pivotrak_download);
    m_texts = &texts;
}

QString RotatorLauncher::already_running_text() const
{
    return m_texts->pivotrak_running;
}

QString RotatorLauncher::start_failed_text() const
{
    return m_texts->pivotrak_start_failed;
}

void RotatorLauncher::MenuPivotrakClick() { start_command(false); }

void RotatorLauncher::BitBtnPivotrakClick() { start_command(true); }

void RotatorLauncher::start_command(bool from_button)
{
    if (!m_state.start_pending) {
        if (m_platform.window_exists(window_title())) {
            m_platform.message(window(), Platform::MessageKind::Error, already_running_text());
            return;
        }
        if (conversation_open && conversation_open())
            return;
        if (m_state.path.isEmpty()) {
            open_panel();
            if (from_button)
                EditPivotrakpath->setFocus();
            m_state.start_pending = true;
            return;
        }
    }
    m_state.start_pending = false;
    // The program's own path, started directly: no shell reads it, no
    // arguments go with it.
    if (m_platform.start_program(m_state.path)) {
        if (publish_current_azimuth)
            publish_current_azimuth();
        return;
    }
    m_platform.message(window(), Platform::MessageKind::Error, start_failed_text());
    m_state.path.clear();
    EditPivotrakpath->clear();
}

void RotatorLauncher::open_panel()
{
    show();
    raise();
}

void RotatorLauncher::BitBtnPivotrakMouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    EditPivotrakpath->setText(m_state.path);
    open_panel();
    EditPivotrakpath->setFocus();
    m_state.start_pending = true;
}

void RotatorLauncher::ButtonParcourirPivotrakClick()
{
    // Any file: a program on this system carries no fixed extension. The
    // dialog starts in the folder of a path already given, else in this
    // program's own folder, where Pivotrak is built and installed beside it.
    const QString given = QFileInfo(EditPivotrakpath->text()).absolutePath();
    const QString folder = !EditPivotrakpath->text().isEmpty() && QFileInfo(given).isDir()
                               ? given
                               : m_platform.program_directory();
    const QString path = m_platform.open_file(window(), QString(), folder);
    if (path.isEmpty())
        return;
    m_state.path = path;
    EditPivotrakpath->setText(path);
}

void RotatorLauncher::ButtonOKPivotrakClick()
{
    const QString text = EditPivotrakpath->text();
    if (text.isEmpty())
        return;
    if (text != m_state.path) {
        m_state.path = text;
        hide();
        if (m_state.start_pending)
            MenuPivotrakClick();
        return;
    }
    m_state.start_pending = false;
    hide();
}

void RotatorLauncher::ButtonAnnulerClick()
{
    m_state.start_pending = false;
    hide();
}

void RotatorLauncher::watch_start_button(QWidget *button)
{
    if (m_startButton)
        m_startButton->removeEventFilter(this);
    m_startButton = button;
    if (button)
        button->installEventFilter(this);
}

bool RotatorLauncher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_startButton && event->type() == QEvent::MouseButtonPress)
        BitBtnPivotrakMouseDown(static_cast<QMouseEvent *>(event)->button());
    return QFrame::eventFilter(watched, event);
}

} // namespace quarbel
