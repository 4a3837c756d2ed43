// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include "beam/beam_panel.h"
#include "beam/dial.h"
#include "directory/builtin_directory.h"
#include "directory/directory_panel.h"
#include "station/converter_dialog.h"
#include "geodesy/degrees.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"
#include "link/link_server.h"
#include "link/rotator_launcher.h"
#include "core/follow_settings.h"
#include "shell/config.h"
#include "shell/follow_control.h"
#include "shell/map_window.h"
#include "shell/info_dialog.h"
#include "controls/help_window.h"
#include "controls/edit.h"
#include "controls/focus_button.h"
#include "controls/help_pages.h"
#include "controls/label_url.h"
#include "core/language.h"
#include "controls/window_placement.h"
#include "station/call_field.h"
#include "station/dx_panel.h"
#include "station/local_dialog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QFontInfo>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QProxyStyle>
#include <QScreen>
#include <QSet>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <cmath>
#include <cstdio>

namespace quarbel {

namespace {

// A radio menu item whose handler sets the check marks itself: Qt's own
// toggle is undone first, so the handler sees whether the item was already
// checked.
void connect_radio_item(QAction *action, std::function<void()> handler)
{
    action->setCheckable(true);
    QObject::connect(action, &QAction::triggered, action, [action, handler](bool checked) {
        action->setChecked(!checked);
        handler();
    });
}

QFrame *panel(const char *name, const QRect &geometry, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(geometry);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

// The locale's long time format without its time-zone name: unquoted "t"
// fields go, with the brackets or blank that held them.
QString long_time_format()
{
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out.append(c);
    }
    out.replace(QStringLiteral("()"), QString());
    out.replace(QStringLiteral("[]"), QString());
    return out.simplified();
}

// How much larger than the design's the user's font is (at least 1): the
// design's 12 px system font against the application's.
qreal interface_scale()
{
    const int pixels = QFontInfo(QApplication::font()).pixelSize();
    return qMax(1.0, pixels / 12.0);
}

// The smallest scale of the window: the style's frames (of fields, groups,
// boxes) keep their size, and below this the texts no longer fit in them.
constexpr qreal kSmallestScale = 0.85;

// The largest scale at which the window (568 x 308 with its menu bar, about
// 330 px high, and the desktop's frame) lies wholly inside `screen`: below
// the design's on a screen too small for it, down to kSmallestScale.
qreal fitting_scale(const QScreen *screen)
{
    if (!screen)
        return 1.0;
    const QRect area = screen->availableGeometry();
    const qreal scale = qMin((area.width() - 16) / 568.0, (area.height() - 40) / 330.0);
    return qMax(kSmallestScale, scale);
}

int scaled(int value, qreal scale) { return qRound(value * scale); }

// The application's style with its check marks made smaller with the window
// (the style gives them one size at every scale, too large for a box made
// smaller: cut at its edge, or pushing the caption out).
class ScaledMarkStyle : public QProxyStyle {
public:
    ScaledMarkStyle(qreal scale, QObject *owner)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), m_scale(scale)
    {
        setParent(owner);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_CheckBoxLabelSpacing:
            return qMax(1, qRound(value * m_scale));
        default:
            return value;
        }
    }

private:
    qreal m_scale;
};

// The edges of `r` (in the window's design pixels) at `scale`: each edge is
// rounded where it lies in the window, so that controls that meet or share
// an edge in the design still do, and a control inside its panel stays in.
QRect scaled_rect(const QRect &r, qreal scale)
{
    const int left = scaled(r.left(), scale);
    const int top = scaled(r.top(), scale);
    return {left, top, scaled(r.left() + r.width(), scale) - left,
            scaled(r.top() + r.height(), scale) - top};
}

// The controls placed by position under `root`, moved and sized by `scale`
// with the fonts given to them; what a layout places follows by itself.
void scale_layout(QWidget *root, qreal scale)
{
    if (root->minimumSize() == root->maximumSize())
        root->setFixedSize(scaled(root->width(), scale), scaled(root->height(), scale));
    struct Placed {
        QWidget *widget;
        QRect design;    // in the window's design pixels, or its parent's
        bool inWindow;   // design given in the window's pixels
    };
    QList<Placed> placed;
    QSet<const QWidget *> byPosition{root};
    QStyle *markStyle = nullptr;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (w->isWindow())
            continue;
        QWidget *parent = w->parentWidget();
        bool inWindow = true;
        for (QWidget *p = parent; p && p != root; p = p->parentWidget())
            if (p->isWindow())
                inWindow = false;
        if (!inWindow)
            continue;
        if (w->testAttribute(Qt::WA_SetFont)) {
            QFont f = w->font();
            if (f.pixelSize() > 0)
                f.setPixelSize(scaled(f.pixelSize(), scale));
            else
                f.setPointSizeF(f.pointSizeF() * scale);
            w->setFont(f);
        }
        if (scale < 1.0 && qobject_cast<QCheckBox *>(w)) {
            if (!markStyle)
                markStyle = new ScaledMarkStyle(scale, root);
            w->setStyle(markStyle);
        }
        if (parent && parent->layout() && parent->layout()->indexOf(w) >= 0)
            continue;
        // Under a parent that a layout places, relative to that parent.
        if (byPosition.contains(parent))
            placed.append({w, QRect(w->mapTo(root, QPoint(0, 0)), w->size()), true});
        else
            placed.append({w, w->geometry(), false});
        byPosition.insert(w);
    }
    for (const Placed &p : std::as_const(placed)) {
        QRect r = scaled_rect(p.design, scale);
        // Parents are placed before their children.
        QWidget *parent = p.widget->parentWidget();
        if (p.inWindow && parent != root)
            r.translate(-parent->mapTo(root, QPoint(0, 0)));
        p.widget->setGeometry(r);
    }
}

} // namespace

TForm1::TForm1(Platform &platform, const QString &programDirectory, QWidget *parent)
    : TForm1(platform, programDirectory, nullptr, parent)
{
}

TForm1::TForm1(Platform &platform, const QString &programDirectory, LinkServer *link,
               QWidget *parent)
    : QMainWindow(parent), m_platform(platform), m_link(link)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Quarbel"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                   | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    init_configuration_paths(m_state.files, programDirectory);
    remove_stale_temporary_file(m_state.files);
    build_menu();
    // The window is laid out in pixels for an 11 px interface font beside a
    // 12 px system font; a larger system font enlarges both alike.
    // A screen too small for that makes it smaller instead.
    const qreal scale = qMin(interface_scale(), fitting_scale(screen()));
    QFont interfaceFont = font();
    interfaceFont.setPixelSize(qRound(11 * scale));
    setFont(interfaceFont);

    build_layout();
    if (scale != 1.0)
        scale_layout(centralWidget(), scale);
    m_areaHeight = centralWidget()->height();
    m_areaHeightFollowing = LabelFollow->geometry().bottom() + 1 + qRound(4 * scale);
    if (m_link) {
        connect(m_beam, &BeamPanel::azimuth_published, m_link,
                [this](const QString &text) { m_link->publish_text(text); });
    }
    FormCreate();
    // As large as the content, never resized or maximised.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_init = new TFormInit(m_state.local, m_state.scale, m_platform, this);
    m_init->setWindowFlag(Qt::Window);
    // The dialog's hemisphere boxes show the captions of the DX panel's.
    m_init->set_hemisphere_captions(english_texts());
    connect(m_init, &TFormInit::closed, this, [this] {
        update_map();
        m_directory->focus_builtin_list();
        activateWindow();
    });
    connect(m_init, &TFormInit::conversion_requested, this, &TForm1::menuconvertClick);

    // Made smaller with the window where the screen has no room for either
    // at the font's size: the dialog is as wide as its fields and the font.
    if (scale < interface_scale()) {
        QFont dialogFont = QApplication::font(m_init);
        if (dialogFont.pixelSize() > 0)
            dialogFont.setPixelSize(qRound(dialogFont.pixelSize() * scale / interface_scale()));
        else
            dialogFont.setPointSizeF(dialogFont.pointSizeF() * scale / interface_scale());
        m_init->setFont(dialogFont);
    }

    make_dialog_window(m_init);
    new DialogPlacement(m_init, this);
    new InsideScreen(this);
}

// A child window of this one: the desktop keeps it over it, minimises it with
// it and ties it to its owner as a dialog; it opens over it.
void TForm1::make_dialog_window(QWidget *dialog)
{
    dialog->setWindowFlags((dialog->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
}

TFormConv *TForm1::converter()
{
    if (!m_conv) {
        m_conv = new TFormConv(this);
        make_dialog_window(m_conv);
        new DialogPlacement(m_conv, this);
        if (m_languageApplied)
            m_conv->set_texts(texts());
    }
    return m_conv;
}

TFormInfo *TForm1::info_dialog()
{
    if (!m_info) {
        m_info = new TFormInfo(m_platform, this);
        make_dialog_window(m_info);
        new DialogPlacement(m_info, this);
        m_info->set_details(m_state.version_text.trimmed().mid(1), m_state.files.configuration_path,
                            QFileInfo(m_state.files.configuration_path).absolutePath()
                                == QFileInfo(m_state.files.program_directory).absoluteFilePath());
        if (!m_aboutTitle.isEmpty())
            m_info->Label1->setText(m_aboutTitle);
        m_info->set_texts(shown_texts());
        if (!m_aboutUrl.isEmpty())
            m_info->LabelUrl3->SetUrl(m_aboutUrl);
        connect(m_info->LabelUrl3, &TLabelUrl::OpenFailed, this, &TForm1::link_not_opened);
    }
    return m_info;
}

TForm1::~TForm1() = default;

bool TForm1::conversation_open() const
{
    return m_link && m_link->conversation_open();
}

const LanguageTexts &TForm1::texts() const
{
    return language_texts(m_state.language);
}

Language TForm1::shown_language() const
{
    return m_languageApplied ? m_state.language : Language::English;
}

const LanguageTexts &TForm1::shown_texts() const
{
    return language_texts(shown_language());
}

void TForm1::build_menu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto item = [this](const char *name, const QString &caption) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    auto menu = [bar](const char *name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };

    MenuQuitter = item("MenuQuitter", QStringLiteral("&Quit"));
    MenuQuitter->setShortcut(Qt::Key_F4);
    bar->addAction(MenuQuitter);
    MenuInit = item("MenuInit", QStringLiteral("&Init"));
    bar->addAction(MenuInit);
    MenuMap = item("MenuMap", QStringLiteral("Map"));
    bar->addAction(MenuMap);

    MenuListe = menu("MenuListe", QStringLiteral("&My Lists"));
    MenuListe1 = item("MenuListe1", QStringLiteral("List 1"));
    Menuliste2 = item("Menuliste2", QStringLiteral("List 2"));
    MenuListe3 = item("MenuListe3", QStringLiteral("List 3"));
    for (QAction *a : {MenuListe1, Menuliste2, MenuListe3})
        MenuListe->addAction(a);

    MenuTime = menu("MenuTime", QStringLiteral("Time"));
    MenuTimeLocal = item("MenuTimeLocal", QStringLiteral("Local"));
    MenuTimeUTC = item("MenuTimeUTC", QStringLiteral("UTC (Z)"));
    MenuTime->addAction(MenuTimeLocal);
    MenuTime->addAction(MenuTimeUTC);

    MenuUnit = menu("MenuUnit", QStringLiteral("&Unit"));
    MenuKm = item("MenuKm", QStringLiteral("&Km"));
    MenuMile = item("MenuMile", QStringLiteral("&Mile"));
    MenuUnit->addAction(MenuKm);
    MenuUnit->addAction(MenuMile);

    MenuPivotrak = item("MenuPivotrak", QStringLiteral("Pivotrak"));
    bar->addAction(MenuPivotrak);

    m_follow = new FollowControl(m_state.follow, this);
    bar->addMenu(m_follow->menu());

    MenuLangue = menu("MenuLangue", QStringLiteral("&Language"));
    MenuEnglish = item("MenuEnglish", QStringLiteral("&English"));
    MenuFrancais = item("MenuFrancais", QString::fromUtf8("&Français"));
    MenuLangue->addAction(MenuEnglish);
    MenuLangue->addAction(MenuFrancais);

    MenuHelp = menu("MenuHelp", QStringLiteral("?"));
    MenuAide = item("MenuAide", QStringLiteral("Help"));
    MenuAide->setShortcut(Qt::Key_F1);
    MenuAPropos = item("MenuAPropos", QStringLiteral("About Quarbel"));
    menuconvert = item("menuconvert", QString::fromUtf8("Convertir degrés"));
    MenuHelp->addAction(MenuAide);
    MenuHelp->addAction(MenuAPropos);
    MenuHelp->addAction(menuconvert);

    connect(MenuQuitter, &QAction::triggered, this, &TForm1::MenuQuitterClick);
    const QAction *listItems[4] = {nullptr, MenuListe1, Menuliste2, MenuListe3};
    for (int n = 1; n <= 3; ++n) {
        connect(listItems[n], &QAction::triggered, this, [this, n] { m_directory->MenuListe_click(n); });
    }
    connect(MenuInit, &QAction::triggered, this, &TForm1::MenuInitClick);
    connect(MenuPivotrak, &QAction::triggered, this, [this] { m_launcher->MenuPivotrakClick(); });
    connect(menuconvert, &QAction::triggered, this, &TForm1::menuconvertClick);
    connect(MenuMap, &QAction::triggered, this, &TForm1::MenuMapClick);
    connect(MenuAide, &QAction::triggered, this, &TForm1::MenuAideClick);
    connect(MenuAPropos, &QAction::triggered, this, &TForm1::MenuAProposClick);
    connect_radio_item(MenuTimeLocal, [this] { MenuTimeLocalClick(); });
    connect_radio_item(MenuTimeUTC, [this] { MenuTimeUTCClick(); });
    connect_radio_item(MenuKm, [this] {
        m_beam->MenuKmClick();
        update_map();
    });
    connect_radio_item(MenuMile, [this] {
        m_beam->MenuMileClick();
        update_map();
    });
    connect_radio_item(MenuEnglish, [this] { MenuEnglishClick(); });
    connect_radio_item(MenuFrancais, [this] { MenuFrancaisClick(); });
    // Radio marks; which item is checked is still the handlers' decision.
    const std::pair<QAction *, QAction *> pairs[] = {
        {MenuTimeLocal, MenuTimeUTC}, {MenuKm, MenuMile}, {MenuEnglish, MenuFrancais}};
    for (const auto &[first, second] : pairs) {
        auto *group = new QActionGroup(this);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        group->addAction(first);
        group->addAction(second);
    }
    MenuTimeLocal->setChecked(true);
    MenuKm->setChecked(true);
    MenuEnglish->setChecked(true);
}

void TForm1::build_layout()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    // The controls reach y = 300; the area leaves a margin below them.
    central->setFixedSize(568, 308);
    setCentralWidget(central);

    GroupBoxDX = new QGroupBox(QStringLiteral("DX"), central);
    GroupBoxDX->setObjectName(QStringLiteral("GroupBoxDX"));
    GroupBoxDX->setGeometry(10, 8, 308, 292);
    // The DX panel covers the group; the directory panel lies above it in
    // the gap between the DX field rows.
    m_dx = new DxPanel(m_state.dx, m_platform, GroupBoxDX);
    m_dx->setGeometry(0, 0, 308, 292);
    m_directory = new DirectoryPanel(m_state.lists, m_state.beam, m_state.files, m_platform, GroupBoxDX);
    m_directory->setGeometry(0, 68, 308, 166);
    // The call field fills the row left of the UTC field, below the lists.
    m_call = new CallField(GroupBoxDX);
    m_call->setGeometry(0, 238, 206, 50);
    // Keyboard order of the group: the DX fields, the lists, the call, then EditUTC.
    m_dx->chain_tab_order(m_directory->tab_first(), m_call->tab_widget());
    QWidget::setTabOrder(m_directory->tab_last(), m_call->tab_widget());

    QFrame *titre = panel("PanelTitre", QRect(325, 8, 231, 44), central);
    auto *icon = new QLabel(titre);
    icon->setObjectName(QStringLiteral("ImageTitre"));
    icon->setGeometry(6, 6, 32, 32);
    icon->setPixmap(icon_for(icon, 32));
    LabelTitre = new QLabel(QStringLiteral("Quarbel Norvo"), titre);
    LabelTitre->setObjectName(QStringLiteral("LabelTitre"));
    LabelTitre->setGeometry(44, 4, 182, 36);
    LabelTitre->setWordWrap(true);
    LabelTitre->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    LabelTitre->setFont(titleFont);
    LabelTitre->setStyleSheet(QStringLiteral("color: blue"));

    QFont clockFont(QStringLiteral("Arial"));
    clockFont.setPointSize(9);
    clockFont.setBold(true);
    EditDate = new TEdit(central);
    EditDate->setObjectName(QStringLiteral("EditDate"));
    EditDate->setGeometry(325, 56, 105, 21);
    EditTime = new TEdit(central);
    EditTime->setObjectName(QStringLiteral("EditTime"));
    EditTime->setGeometry(432, 56, 95, 21);
    for (TEdit *e : {EditDate, EditTime}) {
        e->setReadOnly(true);
        e->setFont(clockFont);
        e->setFocusPolicy(Qt::NoFocus);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, QColor(0xff, 0xff, 0xe1));  // tool-tip yellow
        e->setPalette(pal);
    }
    LabelZ = new QLabel(QStringLiteral("L"), central);
    LabelZ->setObjectName(QStringLiteral("LabelZ"));
    LabelZ->setGeometry(536, 56, 20, 21);
    LabelZ->setAlignment(Qt::AlignCenter);
    LabelZ->setFont(clockFont);

    m_beam = new BeamPanel(m_state.beam, m_state.local, m_platform, central);
    m_beam->setGeometry(325, 80, 231, 133);
    m_beam->set_unit_actions(MenuKm, MenuMile);
    m_directory->set_menu_items(MenuListe1, Menuliste2, MenuListe3);

    QFrame *lampe = panel("PanelLampe", QRect(325, 222, 231, 45), central);
    lampe->setStyleSheet(QStringLiteral("QFrame#PanelLampe { background: #800080; }"));
    lampe->setFrameShadow(QFrame::Sunken);
    // Its frame is purple: the focus is shown inside the button's face.
    BitBtnPivotrak = new FocusRingButton(QStringLiteral("Run tracking (PIVOTRAK)"), lampe);
    BitBtnPivotrak->setObjectName(QStringLiteral("BitBtnPivotrak"));
    BitBtnPivotrak->setGeometry(6, 6, 219, 33);
    // The frame's style sheet keeps the window's font from the button, which
    // shows the system font: given it at the design's size, so that the
    // window's scale reaches it as it does the other texts.
    QFont buttonFont = QApplication::font(BitBtnPivotrak);
    if (buttonFont.pixelSize() > 0)
        buttonFont.setPixelSize(qRound(buttonFont.pixelSize() / interface_scale()));
    else
        buttonFont.setPointSizeF(buttonFont.pointSizeF() / interface_scale());
    BitBtnPivotrak->setFont(buttonFont);

    // The path panel lies over the DX group, in front of everything.
    m_launcher = new RotatorLauncher(m_state.launcher, m_platform, central);
    m_launcher->raise();
    // The rotator program turns to what it reads at once: before any beam or
    // azimuth given by hand there is nothing to send it (every beam and every
    // entry is published, so a published text means one).
    m_launcher->publish_current_azimuth = [this] {
        if (!m_beam->published_text().isEmpty())
            m_beam->publish(m_state.beam.azimuth);
    };
    m_launcher->conversation_open = [this] { return conversation_open(); };
    connect(m_launcher->LabelUrlNorvo, &TLabelUrl::OpenFailed, this, &TForm1::link_not_opened);
    m_launcher->watch_start_button(BitBtnPivotrak);
    connect(BitBtnPivotrak, &QPushButton::clicked, m_launcher,
            &RotatorLauncher::BitBtnPivotrakClick);

    QFrame *interface = panel("PanelInterface", QRect(325, 283, 231, 17), central);
    LabelEtatLocal = new QLabel(QStringLiteral(" Local = none"), interface);
    LabelEtatLocal->setObjectName(QStringLiteral("LabelEtatLocal"));
    LabelEtatLocal->setGeometry(2, 1, 227, 15);

    // Below the rest, while a program is followed.
    LabelFollow = new QLabel(central);
    LabelFollow->setObjectName(QStringLiteral("LabelFollow"));
    LabelFollow->setGeometry(10, 304, 546, 16);
    LabelFollow->hide();

    TimerSeconde = new QTimer(this);
    TimerSeconde->setObjectName(QStringLiteral("TimerSeconde"));
    TimerSeconde->setInterval(1000);
    connect(TimerSeconde, &QTimer::timeout, this, &TForm1::TimerSecondeTimer);
    TimerSeconde->start();

    wire_panels();
}

void TForm1::wire_panels()
{
    // The DX station typed in: the beam follows, the lists let go of their row.
    connect(m_dx, &DxPanel::beam_needed, m_beam, &BeamPanel::azim_dist);
    connect(m_dx, &DxPanel::beam_cleared, m_beam, &BeamPanel::clear_beam);
    connect(m_dx, &DxPanel::station_edited, m_directory, &DirectoryPanel::reset_directory_selection);
    connect(m_dx, &DxPanel::conversion_requested, this, &TForm1::menuconvertClick);
    // A directory row picked: the long path goes off, the DX panel shows the row.
    connect(m_directory, &DirectoryPanel::long_path_off_wanted, m_beam, &BeamPanel::BitBtnLPClick);
    connect(m_directory, &DirectoryPanel::dx_line_read, m_dx, &DxPanel::apply_dx_line);
    // A call found in the country file: the DX station as a picked row of its
    // entity, the lists back on their headers as after a typed locator.
    connect(m_call, &CallField::call_found, this, [this](const DxLineReading &reading) {
        if (m_state.beam.long_path)
            m_beam->BitBtnLPClick();
        m_dx->apply_dx_line(reading);
        // A place without a locator (Antarctica at 90 S) leaves no beam: the
        // one shown came from the call half typed, not from a station.
        if (!m_dx->has_station())
            m_beam->clear_beam();
        m_directory->reset_directory_selection();
    });
    connect(m_call, &CallField::call_not_found, this, [this] {
        m_dx->show_placeholders();
        m_beam->clear_beam();
        m_directory->reset_directory_selection();
    });
    // The DX station set any other way: the call field no longer names it.
    connect(m_dx, &DxPanel::station_edited, m_call, &CallField::forget);
    connect(m_directory, &DirectoryPanel::dx_line_read, m_call, &CallField::forget);
    connect(m_beam, &BeamPanel::dx_station_forgotten, m_call, &CallField::forget);
    // An azimuth set by hand: no DX station any more.
    connect(m_beam, &BeamPanel::dx_station_forgotten, m_dx, &DxPanel::show_placeholders);
    connect(m_beam, &BeamPanel::dx_station_forgotten, m_directory,
            &DirectoryPanel::reset_directory_selection);
    // The program followed names a new station; the line says what it follows.
    connect(m_follow, &FollowControl::station, this, &TForm1::follow_station);
    connect(m_follow, &FollowControl::line_changed, this, &TForm1::update_follow_line);
    // The map follows every change of the beam, as the dial does.
    connect(m_dx, &DxPanel::beam_needed, this, [this] {
        m_handAzimuth = false;
        update_map();
    });
    connect(m_dx, &DxPanel::beam_cleared, this, [this] {
        m_handAzimuth = false;
        update_map();
    });
    // An azimuth set by hand is stored after this signal: the map looks
    // once the edit has been handled.
    connect(m_beam, &BeamPanel::dx_station_forgotten, this, [this] {
        m_handAzimuth = true;
        update_map();
        QTimer::singleShot(0, this, &TForm1::update_map);
    });
}

void TForm1::FormCreate()
{
    // Display scaling: the dial picture is 68 px at design size.
    m_state.scale.horizontal = m_beam->dial_size().width() / 68.0L;
    m_state.scale.vertical = m_beam->dial_size().height() / 68.0L;

    // Something at the path that is no readable settings file (too large, a
    // folder, a pipe, a looping link) is said once, and a regular file is kept
    // aside at the first save rather than silently replaced.
    SettingsPaths &files = m_state.files;
    const ConfigurationFile file = read_configuration_file(files.configuration_read_path);
    if (!file.read) {
        const QString refusal = refused_configuration_message(
            files.configuration_read_path, file.error, files.configuration_backup_path);
        if (files.configuration_read_path != files.configuration_path)
            files.configuration_backup_path.clear();  // the file beside the program stays
        if (!refusal.isEmpty())
            m_platform.message(this, Platform::MessageKind::Plain, refusal);
    }
    if (file.read) {
        m_configurationEncoding = file.encoding;
        ConfigurationActions actions;
        actions.beep = [this] { m_platform.beep(); };
        actions.unit_km = [this] { m_beam->MenuKmClick(); };
        actions.unit_mile = [this] { m_beam->MenuMileClick(); };
        actions.time_local = [this] { MenuTimeLocalClick(); };
        actions.time_utc = [this] { MenuTimeUTCClick(); };
        actions.load_list = [this](int n) { m_directory->load_list_file(n); };
        read_configuration(file.lines, m_state, decimal_separator(), actions);
        read_follow_configuration(file.lines, m_state.follow);
    }
    // The rotator program comes with this one: where the settings name no
    // path, the one beside it is taken.
    LauncherState &launcher = m_state.launcher;
    launcher.companion = companion_rotator_program(files.program_directory);
    if (!launcher.path_named)
        launcher.path = launcher.companion;

    m_directory->prepare_builtin_directory();
    m_directory->select_first_rows();

    // Read on a thread since the program began; the first frame does not
    // wait for it.
    m_call->set_reading();
    m_platform.take_country_file(this, [this](CountryFileChoice countries) {
        m_countries = std::move(countries);
        if (m_painted)
            use_country_file();
    });
    use_country_file();  // a platform that had it at hand

    // A six-character locator decides the local position: the centre of its
    // subsquare, held as signed values with both flags true (the flags the
    // settings file gave belong to the values it gave).
    LocalStation &local = m_state.local;
    if (local.locator.size() == 6) {
        const Coordinates centre = locator_to_position(local.locator);
        local.position = {centre.signed_latitude(), true, centre.signed_longitude(), true};
    }

    m_beam->set_start_titles(texts());
    m_beam->clear_beam();
    m_follow->apply_settings();
}

void TForm1::use_country_file()
{
    if (!m_countries)
        return;
    CountryFileChoice countries = std::move(*m_countries);
    m_countries.reset();
    // A call takes the place of its call area where the built-in directory
    // has that area's own row (VK6: Perth).
    if (countries.file)
        countries.file->use_call_areas(builtin_directory_rows());
    m_call->set_country_file(std::move(countries.file), countries.path, countries.error);
}

bool TForm1::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // After the frame, from the event loop.
        QMetaObject::invokeMethod(this, [this] { use_country_file(); }, Qt::QueuedConnection);
    }
    return handled;
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TForm1::FormShow()
{
    if (m_state.local.is_set())
        m_directory->focus_builtin_list();
    else
        m_init->show();
}

void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm1::FormActivate()
{
    setWindowTitle(QStringLiteral("Quarbel ") + m_state.version_text + QStringLiteral("[DX]"));
    m_aboutTitle = QStringLiteral("Quarbel ") + m_state.version_text + QStringLiteral("[DX]");
    if (m_info)
        m_info->Label1->setText(m_aboutTitle);
    (m_state.language == Language::French ? MenuFrancais : MenuEnglish)->trigger();
    update_status_line();

    if (m_init->dialog_locator().size() == 6 || m_state.local.locator.size() == 6) {
        m_beam->azim_dist(m_dx->dx_coordinates(), m_dx->locator_text());
    } else {
        m_beam->clear_beam();
    }
    update_map();
    // Without a station the dialog stays where the keyboard is.
    if (m_init->isVisible() && !m_state.local.is_set())
        bring_to_front(m_init);
}

void TForm1::update_status_line()
{
    const LanguageTexts &t = shown_texts();
    const LocalStation &local = m_state.local;
    QPalette pal = LabelEtatLocal->palette();
    if (local.is_set()) {
        const QChar sep = decimal_separator();
        const Coordinates &p = local.position;
        LabelEtatLocal->setText(t.local_prefix + local.locator + QStringLiteral(" / ")
                                + (p.north ? u'N' : u'S') + format_degrees(p.latitude, sep)
                                + QStringLiteral(" / ") + (p.east ? u'E' : u'W')
                                + format_degrees(p.longitude, sep));
        pal.setColor(QPalette::WindowText, Qt::black);
    } else {
        LabelEtatLocal->setText(t.local_prefix + t.not_initialized);
        pal.setColor(QPalette::WindowText, Qt::red);
    }
    LabelEtatLocal->setPalette(pal);
    // A long line (a western station kept with its minus sign, the widest
    // locator) takes a smaller font rather than losing its end.
    QFont f = LabelEtatLocal->parentWidget()->font();
    const int room = LabelEtatLocal->contentsRect().width();
    const int smallest = qMax(1, f.pixelSize() * 3 / 4);
    while (f.pixelSize() > smallest
           && QFontMetrics(f).horizontalAdvance(LabelEtatLocal->text()) > room)
        f.setPixelSize(f.pixelSize() - 1);
    LabelEtatLocal->setFont(f);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // A termination has saved already and overrides the guard.
    if (!m_ending) {
        if (conversation_open()) {
            warn_conversation_open();
            event->ignore();
            return;
        }
        save_configuration();
    }
    event->accept();
    // The dialogs go with the main window.
    m_init->hide();
    if (m_conv)
        m_conv->hide();
    if (m_map)
        m_map->hide();
    if (m_info)
        m_info->hide();
    if (m_help)
        m_help->hide();
}

void TForm1::warn_conversation_open()
{
    if (m_guardShown)
        return;
    m_guardShown = true;
    m_platform.message(this, Platform::MessageKind::Warning, shown_texts().dde_busy);
    m_guardShown = false;
}

bool TForm1::write_settings()
{
    if (m_map)
        m_state.map_window.geometry = m_map->remembered_geometry();
    ConfigurationChoices choices;
    choices.mile = MenuMile->isChecked();
    choices.utc = MenuTimeUTC->isChecked();
    const QStringList lines = configuration_lines(m_state, choices, decimal_separator())
                              + follow_configuration_lines(m_state.follow);
    return save_configuration_file(m_state.files, lines, m_configurationEncoding);
}

void TForm1::save_configuration()
{
    if (!write_settings())
        m_platform.message(this, Platform::MessageKind::Error, shown_texts().save_error);
}

void TForm1::termination_signalled(int count)
{
    // A box open at this moment (the close guard's, a failed save's) holds
    // no signal back: a later one still ends the program.
    const bool guardShown = m_guardShown;
    m_terminations += count;
    // First, whatever follows: the session kills what is still running a
    // few seconds from now.
    const bool saved = write_settings();
    if (!conversation_open() || m_terminations > 1 || guardShown) {
        if (!saved)
            std::fprintf(stderr, "Quarbel: %s (%s)\n", qPrintable(shown_texts().save_error),
                         qPrintable(QDir::toNativeSeparators(m_state.files.configuration_path)));
        m_ending = true;
        close();
        QCoreApplication::exit(0);  // leaves every event loop, a message box's too
        return;
    }
    // A client is still connected: the guard says so, as for a close. Its
    // box is opened from the event loop, so that the next signal is heard
    // while it is open.
    QTimer::singleShot(0, this, [this, saved] {
        if (!saved)
            m_platform.message(this, Platform::MessageKind::Error, shown_texts().save_error);
        if (!m_ending)
            warn_conversation_open();
    });
}

void TForm1::tell_link_start()
{
    if (!m_link || m_link->start_result().listening())
        return;
    const LinkStart &started = m_link->start_result();
    // In the language the window was started in; the server's other reasons
    // come as the server words them.
    QString text = start_message(started, link_texts(m_state.language));
    if (started.outcome == LinkStart::Outcome::OtherCopy)
        text = texts().other_copy_serves.arg(m_link->description().service, started.address);
    m_platform.message(this, Platform::MessageKind::Warning, text);
}

void TForm1::MenuQuitterClick() { close(); }

void TForm1::MenuInitClick()
{
    bring_to_front(m_init);
}

// The page of the ticked language. Where the working folder has none (a
// program started from a desktop menu runs in the home folder), the one in
// the program's folder, then the installed one.
void TForm1::MenuAideClick()
{
    const QString working = QDir::currentPath();
    const Language language = shown_language();
    // Where the desktop cannot show it, the page opens in a window of our own.
    m_platform.open_page(find_help_page(help_page_name(language), working, m_state.files.program_directory),
                         this, [this, language] { show_help_window(language); });
}

void TForm1::show_help_window(Language language, const QString &section)
{
    if (!m_help) {
        m_help = new TFormHelp(this);
        make_dialog_window(m_help);
        new DialogPlacement(m_help, this);
    }
    m_help->show_page(find_help_page(help_page_name(language), QDir::currentPath(),
                                     m_state.files.program_directory),
                      language_texts(language), section);
    bring_to_front(m_help);
}

void TForm1::link_not_opened(const QString &address)
{
    // The links lead to sections of the help page, in the language shown
    // when they were set, which is the one shown now.
    const QUrl url(address);
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    if (url.isLocalFile()
        && (name == help_page_name(Language::English) || name == help_page_name(Language::French))) {
        show_help_window(name == help_page_name(Language::French) ? Language::French : Language::English,
                         url.fragment(QUrl::FullyDecoded));
        return;
    }
    m_platform.message(this, Platform::MessageKind::Information, shown_texts().link_not_opened.arg(address));
}

void TForm1::MenuAProposClick()
{
    bring_to_front(info_dialog());
}

void TForm1::menuconvertClick()
{
    bring_to_front(converter());
}

void TForm1::MenuMapClick()
{
    if (!m_map) {
        m_map = new TFormMap(m_platform, this);
        m_map->set_language(shown_language());
        m_map->place(*this, m_state.map_window.geometry);
        // A click on the map is a DX locator typed in.
        connect(m_map, &TFormMap::locator_picked, m_dx, &DxPanel::enter_locator);
        update_map();
    }
    bring_to_front(m_map);
}

void TForm1::update_map()
{
    if (!m_map)
        return;
    const LocalStation &local = m_state.local;
    const bool dxShown = m_dx->has_station();
    m_map->show_stations(local.locator.size() == 6 ? local.locator : QString(), local.position,
                         dxShown, m_dx->dx_coordinates(), m_dx->locator_text());
    m_map->set_miles(MenuMile->isChecked());
    m_map->show_hand_azimuth(m_handAzimuth && !dxShown ? std::optional<double>(double(m_state.beam.azimuth))
                                                       : std::nullopt);
}

void TForm1::set_clock_colour(const QColor &colour)
{
    for (QWidget *w : {static_cast<QWidget *>(EditDate), static_cast<QWidget *>(EditTime)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Text, colour);
        w->setPalette(pal);
    }
    QPalette pal = LabelZ->palette();
    pal.setColor(QPalette::WindowText, colour);
    LabelZ->setPalette(pal);
}

void TForm1::MenuTimeLocalClick()
{
    MenuTimeLocal->setChecked(true);
    MenuTimeUTC->setChecked(false);
    LabelZ->setText(QStringLiteral("L"));
    set_clock_colour(Qt::black);
}

void TForm1::MenuTimeUTCClick()
{
    MenuTimeLocal->setChecked(false);
    MenuTimeUTC->setChecked(true);
    LabelZ->setText(QStringLiteral("Z"));
    set_clock_colour(Qt::red);
}

void TForm1::TimerSecondeTimer()
{
    const QDateTime t = MenuTimeUTC->isChecked() ? m_platform.now_utc() : m_platform.now_local();
    const QLocale locale;
    EditTime->setText(u' ' + locale.toString(t.time(), long_time_format()));
    EditDate->setText(u' ' + locale.toString(t.date(), short_date_format(locale)));
    // Republish an azimuth that changed since the last tick.
    BeamState &beam = m_state.beam;
    if (beam.azimuth != beam.last_published) {
        m_beam->publish(beam.azimuth);
        beam.last_published = beam.azimuth;
    }
    update_follow_line();
}

void TForm1::follow_station(const FollowedStation &station)
{
    // What the user would have typed: the grid's square, or else the call.
    if (const std::optional<Coordinates> centre = square_centre(station.grid)) {
        m_follow->set_unplaced(false);
        m_dx->enter_position(*centre);
    } else {
        m_follow->set_unplaced(!m_call->enter_call(station.call));
    }
    update_follow_line();
}

void TForm1::update_follow_line()
{
    const QString text = m_follow->line_text();
    const bool shown = !text.isEmpty();
    if (shown != LabelFollow->isVisible()) {
        LabelFollow->setVisible(shown);
        centralWidget()->setFixedHeight(shown ? m_areaHeightFollowing : m_areaHeight);
    }
    if (LabelFollow->text() != text)
        LabelFollow->setText(text);
    LabelFollow->setToolTip(m_follow->line_tool_tip());
    QPalette pal = LabelFollow->palette();
    pal.setColor(QPalette::WindowText, m_follow->line_is_problem() ? Qt::red : Qt::black);
    LabelFollow->setPalette(pal);
}

void TForm1::MenuEnglishClick() { apply_language(Language::English); }

void TForm1::MenuFrancaisClick() { apply_language(Language::French); }

void TForm1::apply_language(Language language)
{
    m_state.language = language;
    m_languageApplied = true;
    const bool french = language == Language::French;
    const LanguageTexts &t = texts();
    MenuEnglish->setChecked(!french);
    MenuFrancais->setChecked(french);

    MenuQuitter->setText(t.quit);
    MenuListe->setTitle(t.my_lists);
    MenuTime->setTitle(t.time);
    MenuUnit->setTitle(t.unit);
    MenuLangue->setTitle(t.language);
    MenuAPropos->setText(t.about);
    MenuAide->setText(t.help);
    menuconvert->setText(t.convert_degrees);
    MenuMap->setText(t.map);
    if (m_map)
        m_map->set_language(language);
    BitBtnPivotrak->setText(t.pivotrak_button);
    // The button's hint is kept but not shown as a tool tip.
    BitBtnPivotrak->setAccessibleDescription(t.pivotrak_hint);

    m_dx->set_texts(t);
    m_call->set_texts(t);
    m_directory->set_texts(t);
    m_beam->set_texts(t);
    m_init->set_texts(t);
    // The project has no web site: the author's link leads to the help page.
    m_aboutUrl = help_section_url(language, QString::fromUtf16(kAboutSection), QDir::currentPath(),
                                  m_state.files.program_directory);
    if (m_conv)
        m_conv->set_texts(t);
    if (m_info) {
        m_info->set_texts(t);
        m_info->LabelUrl3->SetUrl(m_aboutUrl);
    }
    // Likewise the rotator program's download link: its section of the page.
    m_launcher->LabelUrlNorvo->SetUrl(help_section_url(language, QString::fromUtf16(kRotatorSection),
                                                       QDir::currentPath(), m_state.files.program_directory));
    m_launcher->set_texts(t);
    m_follow->set_texts(t);
    apply_qt_language(language);
    // The help window, when open, follows with the page of the language.
    if (m_help && m_help->isVisible())
        m_help->show_page(find_help_page(help_page_name(language), QDir::currentPath(),
                                         m_state.files.program_directory),
                          t);

    update_status_line();
}

void TForm1::apply_qt_language(Language language)
{
    const bool french = language == Language::French;
    if (french && !m_qtFrenchLoaded) {
        m_qtFrenchLoaded = true;
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral("qtbase_fr"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            m_qtFrench = std::move(translator);
    }
    if (!m_qtFrench || french == m_qtFrenchInstalled)
        return;
    if (french)
        QCoreApplication::installTranslator(m_qtFrench.get());
    else
        QCoreApplication::removeTranslator(m_qtFrench.get());
    m_qtFrenchInstalled = french;
}

} // namespace quarbel
