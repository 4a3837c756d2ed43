// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/local_dialog.h"

#include "controls/window_placement.h"

#include "geodesy/degrees.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"
#include "controls/edit.h"
#include "controls/letter_button.h"
#include "desktop/platform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace quarbel {

namespace {

// The hemisphere captions are long ("N        north latitude"); the dialog
// has room for the letter only, so the box draws its first character and
// keeps the whole caption as its text.
class LetterCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

    QSize sizeHint() const override
    {
        QStyleOptionButton opt = letter_option();
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, opt.text);
        return style()->sizeFromContents(QStyle::CT_CheckBox, &opt, text, this);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        painter.drawControl(QStyle::CE_CheckBox, letter_option());
    }
    // The whole narrow box answers a click, letter included.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QStyleOptionButton letter_option() const
    {
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.text = text().left(1);
        return opt;
    }
};

} // namespace

TFormInit::TFormInit(LocalStation &local, const DisplayScale &scale, Platform &platform,
                     QWidget *parent)
    // Fixed in size like the main window: no minimise or maximise button.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_local(local), m_scale(scale), m_platform(platform)
{
    setObjectName(QStringLiteral("TFormInit"));
    setWindowTitle(QStringLiteral("Quarbel - Initialisation"));
    // A hidden dialog is still part of the program: closing it never ends it.
    setAttribute(Qt::WA_QuitOnClose, false);

    GroupBoxLocal = new QGroupBox(QStringLiteral("LOCAL"), this);
    GroupBoxLocal->setObjectName(QStringLiteral("GroupBoxLocal"));

    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, GroupBoxLocal);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto edit = [this](const char *name, const QString &text) {
        auto *e = new ChangeEdit(GroupBoxLocal);
        e->setObjectName(QLatin1String(name));
        e->setText(text);
        // The start texts are the placeholders.
        e->set_placeholder(text);
        e->setMinimumWidth(72);
        return e;
    };
    auto box = [this](const char *name, const QString &text, bool caption_left) {
        auto *b = new LetterCheckBox(text, GroupBoxLocal);
        b->setObjectName(QLatin1String(name));
        if (caption_left)
            b->setLayoutDirection(Qt::RightToLeft);
        return b;
    };

    LabelLocalLocator = label("LabelLocalLocator", QStringLiteral("Locator"));
    LabelLocalLattitude = label("LabelLocalLattitude", QStringLiteral("Latitude (dec)"));
    LabelLocalLongitude = label("LabelLocalLongitude", QStringLiteral("Longitude (dec)"));
    EditLocalLocator = edit("EditLocalLocator", QStringLiteral("locator"));
    CheckBoxLattitudeNord = box("CheckBoxLattitudeNord", QStringLiteral("N"), true);
    EditLocalLattitude = edit("EditLocalLattitude", QStringLiteral("latitude"));
    CheckBoxLattitudeSud = box("CheckBoxLattitudeSud", QStringLiteral("S"), false);
    CheckBoxLongitudeOuest = box("CheckBoxLongitudeOuest", QStringLiteral("W"), true);
    EditLocalLongitude = edit("EditLocalLongitude", QStringLiteral("longitude"));
    CheckBoxLongitudeEst = box("CheckBoxLongitudeEst", QStringLiteral("E"), false);
    BitBtnConv = new LetterButton(QStringLiteral("?    Conversion"), GroupBoxLocal);
    BitBtnConv->setObjectName(QStringLiteral("BitBtnConv"));
    BitBtnConv->setToolTip(QStringLiteral("Conversion"));

    auto *grid = new QGridLayout(GroupBoxLocal);
    grid->addWidget(LabelLocalLocator, 0, 0);
    grid->addWidget(LabelLocalLattitude, 0, 2);
    grid->addWidget(LabelLocalLongitude, 0, 5);
    grid->addWidget(EditLocalLocator, 1, 0);
    grid->addWidget(CheckBoxLattitudeNord, 1, 1);
    grid->addWidget(EditLocalLattitude, 1, 2);
    grid->addWidget(CheckBoxLattitudeSud, 1, 3);
    grid->addWidget(CheckBoxLongitudeOuest, 1, 4);
    grid->addWidget(EditLocalLongitude, 1, 5);
    grid->addWidget(CheckBoxLongitudeEst, 1, 6);
    grid->addWidget(BitBtnConv, 1, 7);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(GroupBoxLocal);

    setTabOrder(EditLocalLocator, CheckBoxLattitudeNord);
    setTabOrder(CheckBoxLattitudeNord, EditLocalLattitude);
    setTabOrder(EditLocalLattitude, CheckBoxLattitudeSud);
    setTabOrder(CheckBoxLattitudeSud, CheckBoxLongitudeOuest);
    setTabOrder(CheckBoxLongitudeOuest, EditLocalLongitude);
    setTabOrder(EditLocalLongitude, CheckBoxLongitudeEst);
    setTabOrder(CheckBoxLongitudeEst, BitBtnConv);

    // The boxes start as the station's flags say, so that the hemisphere
    // used for typed numbers and the one used for the beam agree.
    const Coordinates &p = m_local.position;
    CheckBoxLattitudeNord->setChecked(p.north);
    CheckBoxLattitudeSud->setChecked(!p.north);
    CheckBoxLongitudeEst->setChecked(p.east);
    CheckBoxLongitudeOuest->setChecked(!p.east);

    connect(EditLocalLocator, &ChangeEdit::changed, this, &TFormInit::EditLocalLocatorChange);
    connect(EditLocalLattitude, &ChangeEdit::changed, this, &TFormInit::EditLocalLattitudeChange);
    connect(EditLocalLongitude, &ChangeEdit::changed, this, &TFormInit::EditLocalLongitudeChange);
    connect(EditLocalLocator, &ChangeEdit::clicked, this, &TFormInit::EditLocalLocatorClick);
    connect(EditLocalLattitude, &ChangeEdit::clicked, this, &TFormInit::EditLocalLattitudeClick);
    connect(EditLocalLongitude, &ChangeEdit::clicked, this, &TFormInit::EditLocalLongitudeClick);
    // toggled: program changes of a box run its handler as a click does.
    connect(CheckBoxLattitudeNord, &QCheckBox::toggled, this, &TFormInit::CheckBoxLattitudeNordClick);
    connect(CheckBoxLattitudeSud, &QCheckBox::toggled, this, &TFormInit::CheckBoxLattitudeSudClick);
    connect(CheckBoxLongitudeOuest, &QCheckBox::toggled, this, &TFormInit::CheckBoxLongitudeOuestClick);
    connect(CheckBoxLongitudeEst, &QCheckBox::toggled, this, &TFormInit::CheckBoxLongitudeEstClick);
    connect(BitBtnConv, &QPushButton::clicked, this, &TFormInit::conversion_requested);

    set_size(QSize(design_width, design_height));
    // Each opening: the first key typed replaces the locator.
    new OpeningFocus(this, EditLocalLocator);
    // Escape asks the close box's question when no station is set.
    close_on_escape(this);
}

void TFormInit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window brought back from the task bar is not an opening.
    if (!event->spontaneous())
        FormShow();
}

void TFormInit::closeEvent(QCloseEvent *event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

bool TFormInit::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TFormInit::FormShow()
{
    m_filling = true;
    if (!m_local.locator.isEmpty())
        EditLocalLocator->write(m_local.locator);
    EditLocalLocator->select_whole();
    m_filling = false;
}

void TFormInit::FormActivate()
{
    // Brought back while no station is set: the first key replaces the
    // locator's placeholder instead of joining it.
    if (m_local.locator.isEmpty() && EditLocalLocator->shows_placeholder()
        && focusWidget() == EditLocalLocator)
        EditLocalLocator->select_whole();
    if (!m_scaled) {
        m_scaled = true;
        set_size(QSize(int(round_half_even(width() * m_scale.horizontal)),
                       int(round_half_even(height() * m_scale.vertical))));
    }
    if (m_captions) {
        CheckBoxLattitudeNord->setText((*m_captions)[0]);
        CheckBoxLattitudeSud->setText((*m_captions)[1]);
        CheckBoxLongitudeEst->setText((*m_captions)[2]);
        CheckBoxLongitudeOuest->setText((*m_captions)[3]);
    }
}

void TFormInit::set_size(QSize size)
{
    // Never smaller than the fields need, so that a large font clips nothing.
    setFixedSize(size.expandedTo(layout()->minimumSize()));
}

void TFormInit::set_texts(const LanguageTexts &t)
{
    m_close_question = t.close_question;
    set_hemisphere_captions(t);
}

void TFormInit::set_hemisphere_captions(const LanguageTexts &t)
{
    m_captions = std::array<QString, 4>{t.north, t.south, t.east, t.west};
}

bool TFormInit::FormClose()
{
    if (m_local.locator.isEmpty()
        && m_platform.message(this, Platform::MessageKind::Confirmation, m_close_question)
               == Platform::Answer::No)
        return false;
    emit closed();
    return true;
}

void TFormInit::EditLocalLocatorChange()
{
    // Only the user's typing, or the opening that puts the stored locator in.
    if (!EditLocalLocator->hasFocus() && !m_filling)
        return;

    const int p = EditLocalLocator->caret();
    // Character by character, so that the caret still stands where it was.
    m_locator.clear();
    for (const QChar c : EditLocalLocator->text())
        m_locator.append(c.toUpper());
    {
        // Written back without running this handler again: that run would
        // see the caret at 0, where the typing rule removes nothing, and
        // convert a locator whose wrong character is still in it.
        const ChangeEdit::NoEvent quiet(*EditLocalLocator);
        EditLocalLocator->write(m_locator);
    }
    EditLocalLocator->set_caret(p);

    if (m_locator.isEmpty()) {
        EditLocalLattitude->write(QString());
        EditLocalLongitude->write(QString());
        m_latitude = 0;
        m_longitude = 0;
        m_local.locator.clear();  // the local station is no longer set
        return;
    }

    const LocatorEdit filtered = filter_locator_keystroke(m_locator, p);
    if (filtered.text != m_locator) {
        // A character went: whatever is left is the station's locator now.
        // Writing it runs this handler again, which converts six characters.
        m_locator = filtered.text;
        EditLocalLocator->write(m_locator);
        m_local.locator = m_locator;
        EditLocalLocator->set_caret(filtered.caret);
        return;
    }

    if (m_locator.size() != 6) {
        EditLocalLattitude->write(QString());
        EditLocalLongitude->write(QString());
        return;
    }

    const Coordinates c = locator_to_position(m_locator);
    const QChar separator = decimal_separator();
    // Ticking a box runs its handler, which unticks the partner and sets the
    // flag; the fields' own handlers do nothing without the focus.
    (c.east ? CheckBoxLongitudeEst : CheckBoxLongitudeOuest)->setChecked(true);
    (c.east ? CheckBoxLongitudeOuest : CheckBoxLongitudeEst)->setChecked(false);
    m_local.position.east = c.east;
    m_longitude = c.longitude;
    EditLocalLongitude->write(format_degrees(m_longitude, separator));

    (c.north ? CheckBoxLattitudeNord : CheckBoxLattitudeSud)->setChecked(true);
    (c.north ? CheckBoxLattitudeSud : CheckBoxLattitudeNord)->setChecked(false);
    m_local.position.north = c.north;
    m_latitude = c.latitude;
    EditLocalLattitude->write(format_degrees(m_latitude, separator));

    m_local.position.latitude = m_latitude;
    m_local.position.longitude = m_longitude;
    m_local.locator = m_locator;
}

void TFormInit::EditLocalLattitudeChange()
{
    degree_field_changed(EditLocalLattitude, m_latitude);
}

void TFormInit::EditLocalLongitudeChange()
{
    degree_field_changed(EditLocalLongitude, m_longitude);
}

void TFormInit::degree_field_changed(ChangeEdit *field, long double &dialog_value)
{
    if (!field->hasFocus())
        return;
    const QString text = field->text();
    if (text.isEmpty()) {
        // No locator without both numbers; the station keeps what it had.
        EditLocalLocator->write(QString());
        return;
    }
    const DegreeEntry entry = parse_degree_entry(text, field->caret(), decimal_separator());
    if (entry.outcome == DegreeEntry::Outcome::Accepted) {
        // The station takes the value only with the locator made from it
        // (calcul_locator), so that its locator and position always describe
        // one place; a value out of range leaves both as they were.
        dialog_value = entry.value;
        calcul_locator();
        return;
    }
    if (entry.outcome == DegreeEntry::Outcome::Refused)
        m_platform.beep();
    // The rewrite runs this handler again on the new text.
    field->write(entry.text);
    field->set_caret(entry.caret);
}

void TFormInit::calcul_locator()
{
    // A placeholder counts as a value (the dialog's 0); only an empty field
    // stops the computation.
    if (EditLocalLongitude->text().isEmpty() || EditLocalLattitude->text().isEmpty()) {
        EditLocalLocator->write(QString());
        return;
    }
    Coordinates c;
    c.latitude = m_latitude;
    c.north = CheckBoxLattitudeNord->isChecked();
    c.longitude = m_longitude;
    c.east = CheckBoxLongitudeEst->isChecked();
    const std::optional<QString> locator = position_to_locator(c);
    if (!locator) {
        EditLocalLocator->write(QString());  // the local station keeps its locator
        return;
    }
    m_locator = *locator;
    EditLocalLocator->write(m_locator);
    m_local.locator = m_locator;
    m_local.position.latitude = m_latitude;
    m_local.position.longitude = m_longitude;
}

// Each pair behaves as a radio pair; the hemisphere flag follows at once
// (true when the north or east box is ticked), and a click by the user (the
// box has the focus) recomputes the locator.
void TFormInit::hemisphere_clicked(QCheckBox *box, QCheckBox *partner, bool &flag, bool boxIsPositive)
{
    // Setting the partner runs its handler, which finds the pair opposite.
    const bool ticked = box->isChecked();
    partner->setChecked(!ticked);
    flag = boxIsPositive ? ticked : !ticked;
    if (box->hasFocus())
        calcul_locator();
}

void TFormInit::CheckBoxLattitudeNordClick()
{
    hemisphere_clicked(CheckBoxLattitudeNord, CheckBoxLattitudeSud, m_local.position.north, true);
}

void TFormInit::CheckBoxLattitudeSudClick()
{
    hemisphere_clicked(CheckBoxLattitudeSud, CheckBoxLattitudeNord, m_local.position.north, false);
}

void TFormInit::CheckBoxLongitudeOuestClick()
{
    hemisphere_clicked(CheckBoxLongitudeOuest, CheckBoxLongitudeEst, m_local.position.east, false);
}

void TFormInit::CheckBoxLongitudeEstClick()
{
    hemisphere_clicked(CheckBoxLongitudeEst, CheckBoxLongitudeOuest, m_local.position.east, true);
}

// A click selects the whole field, so that the next key replaces it
// (a placeholder as well as a value).

void TFormInit::EditLocalLocatorClick() { EditLocalLocator->select_whole(); }

void TFormInit::EditLocalLattitudeClick() { EditLocalLattitude->select_whole(); }

void TFormInit::EditLocalLongitudeClick() { EditLocalLongitude->select_whole(); }

} // namespace quarbel
