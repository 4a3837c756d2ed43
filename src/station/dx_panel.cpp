// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/dx_panel.h"

#include "controls/letter_button.h"
#include "geodesy/degrees.h"
#include "geodesy/locator.h"

namespace quarbel {

namespace {
const QString kLocator = QStringLiteral("locator");
const QString kLatitude = QStringLiteral("latitude");
const QString kLongitude = QStringLiteral("longitude");

// Only the letter of a hemisphere box shows; the rest of its caption is a
// longer text further right, cut off by the box's width.
QCheckBox *hemisphere_box(const char *name, const QString &caption, const QRect &at, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(at);
    return box;
}

QLabel *label(const char *name, const QString &caption, const QRect &at, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    return l;
}

TEdit *edit(const char *name, const QString &text, const QRect &at, QWidget *parent)
{
    auto *e = new TEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(at);
    e->setText(text);
    return e;
}

// A DX field whose start text is its placeholder.
TEdit *placeholder_edit(const char *name, const QString &placeholder, const QRect &at, QWidget *parent)
{
    TEdit *e = edit(name, placeholder, at, parent);
    e->set_placeholder(placeholder);
    return e;
}
} // namespace

DxPanel::DxPanel(DxStation &dx, Platform &platform, QWidget *parent)
    : QWidget(parent), m_station(dx), m_platform(platform)
{
    setObjectName(QStringLiteral("DxPanel"));
    QWidget *box = this;
    LabelDXLocator = label("LabelDXLocator", QStringLiteral("Locator"), {8, 20, 60, 14}, box);
    EditDXLocator = placeholder_edit("EditDXLocator", kLocator, {8, 35, 62, 21}, box);

    LabelDXLattitude = label("LabelDXLattitude", QStringLiteral("Latitude (dec)"), {92, 20, 80, 14}, box);
    const LanguageTexts &english = english_texts();
    CheckBoxLattitudeNordDX = hemisphere_box("CheckBoxLattitudeNordDX", english.north, {76, 35, 32, 15}, box);
    EditDXLattitude = placeholder_edit("EditDXLattitude", kLatitude, {108, 35, 56, 21}, box);
    CheckBoxLattitudeSudDX = hemisphere_box("CheckBoxLattitudeSudDX", english.south, {76, 51, 32, 15}, box);

    LabelDXLongitude = label("LabelDXLongitude", QStringLiteral("Longitude (dec)"), {186, 20, 94, 14}, box);
    CheckBoxLongitudeOuestDX = hemisphere_box("CheckBoxLongitudeOuestDX", english.west, {168, 35, 32, 15}, box);
    EditDXLongitude = placeholder_edit("EditDXLongitude", kLongitude, {200, 35, 60, 21}, box);
    CheckBoxLongitudeEstDX = hemisphere_box("CheckBoxLongitudeEstDX", english.east, {168, 51, 32, 15}, box);

    BitBtnConv = new LetterButton(QStringLiteral("?    Conversion"), box);
    BitBtnConv->setObjectName(QStringLiteral("BitBtnConv"));
    BitBtnConv->setGeometry(263, 35, 19, 21);
    BitBtnConv->setToolTip(QStringLiteral("Conversion"));
    BitBtnConv->setToolTipDuration(4000);

    LabelUTc = label("LabelUTc", QStringLiteral("UTC"), {211, 244, 60, 14}, box);
    EditUTC = edit("EditUTC", QString(), {211, 259, 89, 24}, box);
    EditUTC->setReadOnly(true);
    QFont utcFont(QStringLiteral("Arial"));
    utcFont.setPointSize(10);
    utcFont.setBold(true);
    EditUTC->setFont(utcFont);

    CheckBoxLattitudeNordDX->setChecked(true);
    CheckBoxLongitudeOuestDX->setChecked(true);

    connect(EditDXLocator, &ChangeEdit::changed, this, &DxPanel::EditDXLocatorChange);
    connect(EditDXLattitude, &ChangeEdit::changed, this, &DxPanel::EditDXLattitudeChange);
    connect(EditDXLongitude, &ChangeEdit::changed, this, &DxPanel::EditDXLongitudeChange);
    connect(EditDXLocator, &ChangeEdit::clicked, this, &DxPanel::EditDXLocatorClick);
    connect(EditDXLattitude, &ChangeEdit::clicked, this, &DxPanel::EditDXLattitudeClick);
    connect(EditDXLongitude, &ChangeEdit::clicked, this, &DxPanel::EditDXLongitudeClick);
    connect(CheckBoxLattitudeNordDX, &QCheckBox::toggled, this, &DxPanel::CheckBoxLattitudeNordDXClick);
    connect(CheckBoxLattitudeSudDX, &QCheckBox::toggled, this, &DxPanel::CheckBoxLattitudeSudDXClick);
    connect(CheckBoxLongitudeOuestDX, &QCheckBox::toggled, this, &DxPanel::CheckBoxLongitudeOuestDXClick);
    connect(CheckBoxLongitudeEstDX, &QCheckBox::toggled, this, &DxPanel::CheckBoxLongitudeEstDXClick);
    connect(BitBtnConv, &QPushButton::clicked, this, &DxPanel::BitBtnConvClick);
}

void DxPanel::set_texts(const LanguageTexts &t)
{
    CheckBoxLattitudeNordDX->setText(t.north);
    CheckBoxLattitudeSudDX->setText(t.south);
    CheckBoxLongitudeEstDX->setText(t.east);
    CheckBoxLongitudeOuestDX->setText(t.west);
}

void DxPanel::chain_tab_order(QWidget *first, QWidget *last)
{
    QWidget::setTabOrder(EditDXLocator, CheckBoxLattitudeNordDX);
    QWidget::setTabOrder(CheckBoxLattitudeNordDX, EditDXLattitude);
    QWidget::setTabOrder(EditDXLattitude, CheckBoxLattitudeSudDX);
    QWidget::setTabOrder(CheckBoxLattitudeSudDX, CheckBoxLongitudeOuestDX);
    QWidget::setTabOrder(CheckBoxLongitudeOuestDX, EditDXLongitude);
    QWidget::setTabOrder(EditDXLongitude, CheckBoxLongitudeEstDX);
    QWidget::setTabOrder(CheckBoxLongitudeEstDX, BitBtnConv);
    QWidget::setTabOrder(BitBtnConv, first);
    QWidget::setTabOrder(last, EditUTC);
}

void DxPanel::LocatorChange_Noevent(const QString &texte)
{
    const ChangeEdit::NoEvent quiet(*EditDXLocator);
    EditDXLocator->write(texte);
}

void DxPanel::LatitudeChange_Noevent(const QString &texte)
{
    const ChangeEdit::NoEvent quiet(*EditDXLattitude);
    EditDXLattitude->write(texte);
}

void DxPanel::LongitudeChange_Noevent(const QString &texte)
{
    const ChangeEdit::NoEvent quiet(*EditDXLongitude);
    EditDXLongitude->write(texte);
}

Coordinates DxPanel::dx_coordinates() const
{
    // A field that shows its placeholder stands for 0, as at start: the value
    // kept behind it belongs to a station the user no longer sees.
    Coordinates c;
    c.latitude = EditDXLattitude->shows_placeholder() ? 0 : m_station.position.latitude;
    c.longitude = EditDXLongitude->shows_placeholder() ? 0 : m_station.position.longitude;
    c.north = CheckBoxLattitudeNordDX->isChecked();
    c.east = CheckBoxLongitudeEstDX->isChecked();
    return c;
}

bool DxPanel::has_station() const
{
    return EditDXLocator->text().size() == 6 && !EditDXLocator->shows_placeholder();
}

void DxPanel::calcul_locator_DX()
{
    const Coordinates c = dx_coordinates();
    if (EditDXLongitude->text().isEmpty() || EditDXLattitude->text().isEmpty()
        || !locator_range_ok(c)) {
        LocatorChange_Noevent(kLocator);
        EditUTC->write(QString());
        return;
    }
    m_station.locator = *position_to_locator(c);
    // Quiet: the locator of the position is no locator typed, even while
    // the field has the keyboard (another program set the station); handled
    // as typed it would move the station to its subsquare's centre.
    LocatorChange_Noevent(m_station.locator);
    emit beam_needed(dx_coordinates(), EditDXLocator->text());
}

void DxPanel::show_placeholders()
{
    LocatorChange_Noevent(kLocator);
    LatitudeChange_Noevent(kLatitude);
    LongitudeChange_Noevent(kLongitude);
    EditUTC->write(QString());
}

void DxPanel::erreur_format()
{
    m_platform.beep();
    show_placeholders();
    emit beam_cleared(NoBeam::Zero);
}

void DxPanel::EditDXLocatorChange()
{
    if (!EditDXLocator->hasFocus())
        return;
    locator_typed();
}

void DxPanel::enter_locator(const QString &locator)
{
    {
        const ChangeEdit::NoEvent quiet(*EditDXLocator);
        EditDXLocator->write(locator);
    }
    EditDXLocator->caret_to_end();
    locator_typed();
}

void DxPanel::enter_position(const Coordinates &p)
{
    EditUTC->write(QString());
    emit station_edited();
    const QChar separator = decimal_separator();
    CheckBoxLattitudeNordDX->setChecked(p.north);
    CheckBoxLattitudeSudDX->setChecked(!p.north);
    m_station.position.latitude = p.latitude;
    LatitudeChange_Noevent(format_degrees(p.latitude, separator));
    CheckBoxLongitudeEstDX->setChecked(p.east);
    CheckBoxLongitudeOuestDX->setChecked(!p.east);
    m_station.position.longitude = p.longitude;
    LongitudeChange_Noevent(format_degrees(p.longitude, separator));
    calcul_locator_DX();
}

void DxPanel::locator_typed()
{
    EditUTC->write(QString());
    emit station_edited();

    const LocatorEdit filtered = filter_locator_keystroke(EditDXLocator->text(), EditDXLocator->caret());
    if (filtered.text != EditDXLocator->text()) {
        const ChangeEdit::NoEvent quiet(*EditDXLocator);
        EditDXLocator->write(filtered.text);
    }
    EditDXLocator->set_caret(filtered.caret);
    m_station.locator = filtered.text;

    if (filtered.text.isEmpty()) {
        LatitudeChange_Noevent(kLatitude);
        m_station.position.latitude = 0;
        LongitudeChange_Noevent(kLongitude);
        m_station.position.longitude = 0;
        emit beam_cleared(NoBeam::Blank);
        return;
    }
    if (filtered.text.size() != 6) {
        LongitudeChange_Noevent(kLongitude);
        LatitudeChange_Noevent(kLatitude);
        emit beam_cleared(NoBeam::Zero);
        return;
    }

    const Coordinates p = locator_to_position(filtered.text);
    const QChar separator = decimal_separator();
    CheckBoxLongitudeEstDX->setChecked(p.east);
    CheckBoxLongitudeOuestDX->setChecked(!p.east);
    m_station.position.longitude = p.longitude;
    EditDXLongitude->write(format_degrees(p.longitude, separator));
    CheckBoxLattitudeNordDX->setChecked(p.north);
    CheckBoxLattitudeSudDX->setChecked(!p.north);
    m_station.position.latitude = p.latitude;
    EditDXLattitude->write(format_degrees(p.latitude, separator));
    emit beam_needed(dx_coordinates(), EditDXLocator->text());
}

void DxPanel::degree_field_changed(TEdit *field, long double Coordinates::*value)
{
    if (!field->hasFocus())
        return;
    if (field->text().isEmpty()) {
        LocatorChange_Noevent(kLocator);
        EditUTC->write(QString());
        emit station_edited();
        emit beam_cleared(NoBeam::Zero);
        return;
    }
    const DegreeEntry entry = parse_degree_entry(field->text(), field->caret(), decimal_separator());
    if (entry.outcome != DegreeEntry::Outcome::Accepted) {
        if (entry.outcome == DegreeEntry::Outcome::Refused)
            m_platform.beep();
        // The write is a new change of the focused field and is handled again.
        field->write(entry.text);
        field->set_caret(entry.caret);
        return;
    }
    m_station.position.*value = entry.value;
    EditUTC->write(QString());
    emit station_edited();
    calcul_locator_DX();
}

void DxPanel::EditDXLattitudeChange()
{
    degree_field_changed(EditDXLattitude, &Coordinates::latitude);
}

void DxPanel::EditDXLongitudeChange()
{
    degree_field_changed(EditDXLongitude, &Coordinates::longitude);
}

void DxPanel::hemisphere_clicked(QCheckBox *box, QCheckBox *partner)
{
    // Setting the partner runs its handler, which finds the pair opposite.
    partner->setChecked(!box->isChecked());
    if (box->hasFocus()) {
        EditUTC->write(QString());
        emit station_edited();
        calcul_locator_DX();
    }
}

void DxPanel::CheckBoxLattitudeNordDXClick()
{
    hemisphere_clicked(CheckBoxLattitudeNordDX, CheckBoxLattitudeSudDX);
}

void DxPanel::CheckBoxLattitudeSudDXClick()
{
    hemisphere_clicked(CheckBoxLattitudeSudDX, CheckBoxLattitudeNordDX);
}

void DxPanel::CheckBoxLongitudeOuestDXClick()
{
    hemisphere_clicked(CheckBoxLongitudeOuestDX, CheckBoxLongitudeEstDX);
}

void DxPanel::CheckBoxLongitudeEstDXClick()
{
    hemisphere_clicked(CheckBoxLongitudeEstDX, CheckBoxLongitudeOuestDX);
}

void DxPanel::EditDXLocatorClick() { EditDXLocator->select_whole(); }
void DxPanel::EditDXLattitudeClick() { EditDXLattitude->select_whole(); }
void DxPanel::EditDXLongitudeClick() { EditDXLongitude->select_whole(); }

void DxPanel::BitBtnConvClick()
{
    emit conversion_requested();
}

void DxPanel::apply_dx_line(const DxLineReading &r)
{
    // Checking one box of a pair unchecks its partner through the boxes' own
    // handlers, which do nothing more without the focus.
    auto set_pair = [](QCheckBox *on, QCheckBox *off) {
        on->setChecked(true);
        off->setChecked(false);
    };
    const DxEntry &e = r.entry;
    if (r.passed(DxLineStep::LatitudeSide)) {
        if (e.north)
            set_pair(CheckBoxLattitudeNordDX, CheckBoxLattitudeSudDX);
        else
            set_pair(CheckBoxLattitudeSudDX, CheckBoxLattitudeNordDX);
    }
    if (r.passed(DxLineStep::LatitudeNumber)) {
        m_station.position.latitude = e.latitude;
        LatitudeChange_Noevent(e.latitude_text);
        EditUTC->write(e.utc);
    }
    if (r.passed(DxLineStep::LongitudeSide)) {
        if (e.east)
            set_pair(CheckBoxLongitudeEstDX, CheckBoxLongitudeOuestDX);
        else
            set_pair(CheckBoxLongitudeOuestDX, CheckBoxLongitudeEstDX);
    }
    if (!r.ok()) {
        erreur_format();
        return;
    }
    m_station.position.longitude = e.longitude;
    LongitudeChange_Noevent(e.longitude_text);
    // Out of range is no failure here: the locator shows its placeholder.
    calcul_locator_DX();
}

} // namespace quarbel
