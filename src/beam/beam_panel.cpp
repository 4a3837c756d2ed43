// SPDX-License-Identifier: GPL-3.0-or-later
#include "beam/beam_panel.h"

#include "beam/dial.h"
#include "controls/compass_card.h"
#include "geodesy/beam.h"
#include "geodesy/degrees.h"
#include "geodesy/numbers.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quarbel {

void DblClickLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

namespace {
QFont result_font()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(19);
    font.setBold(true);
    return font;
}
} // namespace

BeamPanel::BeamPanel(BeamState &beam, const LocalStation &local, Platform &platform,
                     QWidget *parent)
    : QGroupBox(QStringLiteral("BEAM"), parent), m_beam(beam), m_local(local), m_platform(platform)
{
    setObjectName(QStringLiteral("GroupBoxBeam"));

    LabelAzimut = new DblClickLabel(QStringLiteral("Azimuth = (deg)"), this);
    LabelAzimut->setObjectName(QStringLiteral("LabelAzimut"));
    LabelAzimut->setGeometry(8, 20, 100, 14);

    EditAzimut = new TEdit(this);
    EditAzimut->setObjectName(QStringLiteral("EditAzimut"));
    EditAzimut->setGeometry(8, 35, 73, 30);
    EditAzimut->setFont(result_font());
    EditAzimut->setText(QStringLiteral("0"));

    UpDownAzimut = new UpDown(this);
    UpDownAzimut->setObjectName(QStringLiteral("UpDownAzimut"));
    UpDownAzimut->setGeometry(81, 35, 16, 30);
    UpDownAzimut->set_range(0, 359);
    UpDownAzimut->set_wrap(true);
    UpDownAzimut->bind(EditAzimut);

    LabelDistance = new QLabel(QStringLiteral("QRB = (km)"), this);
    LabelDistance->setObjectName(QStringLiteral("LabelDistance"));
    LabelDistance->setGeometry(8, 70, 100, 14);

    EditDistance = new TEdit(this);
    EditDistance->setObjectName(QStringLiteral("EditDistance"));
    EditDistance->setGeometry(8, 85, 89, 30);
    EditDistance->setFont(result_font());
    EditDistance->setReadOnly(true);
    EditDistance->setText(QStringLiteral("0"));
    EditAzimut->SetAlignment(TEdit::TAlignment::Right);
    EditDistance->SetAlignment(TEdit::TAlignment::Right);

    m_clean = make_dial_picture();
    m_canvas = m_clean;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(128, 20, 68, 68);
    // Drawn at 68 px; a window enlarged for a larger font shows it enlarged.
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(m_canvas));
    Image1->installEventFilter(this);

    BitBtnLP = new QPushButton(m_longPathOff, this);
    BitBtnLP->setObjectName(QStringLiteral("BitBtnLP"));
    BitBtnLP->setGeometry(118, 96, 88, 26);
    BitBtnLP->setToolTip(QStringLiteral("Long pass"));
    BitBtnLP->setToolTipDuration(4000);

    connect(EditAzimut, &ChangeEdit::changed, this, &BeamPanel::EditAzimutChange);
    connect(UpDownAzimut, &UpDown::clicked, this, &BeamPanel::UpDownAzimutClick);
    connect(LabelAzimut, &DblClickLabel::doubleClicked, this, &BeamPanel::LabelAzimutDblClick);
    connect(BitBtnLP, &QPushButton::clicked, this, &BeamPanel::BitBtnLPClick);
}

void BeamPanel::set_unit_actions(QAction *km, QAction *mile)
{
    m_km = km;
    m_mile = mile;
}

QString BeamPanel::azimuth_text(long double value) const
{
    return format_computed(value, 1, decimal_separator());
}

void BeamPanel::publish(long double azimuth)
{
    m_published = rounded_integer_text(azimuth);
    emit azimuth_published(m_published);
}

QSize BeamPanel::dial_size() const
{
    return Image1->size();
}

void BeamPanel::set_start_titles(const LanguageTexts &t)
{
    m_azimuthTitle = t.azimuth_title;
    m_rangeTitle = t.range_title;
    BitBtnLP->setText(t.long_path_off);
}

void BeamPanel::set_texts(const LanguageTexts &t)
{
    LabelAzimut->setText(t.azimuth_label);
    const QString oldAzimuthTitle = m_azimuthTitle;
    const QString oldRangeTitle = m_rangeTitle;
    m_azimuthTitle = t.azimuth_title;
    m_rangeTitle = t.range_title;
    m_longPathOn = t.long_path_on;
    m_longPathOff = t.long_path_off;

    QString azimuthText = EditAzimut->text();
    if (azimuthText.startsWith(oldAzimuthTitle))
        azimuthText.remove(0, oldAzimuthTitle.size());
    AzimutChange_Noevent(azimuthText);
    QString distanceText = EditDistance->text();
    if (distanceText.startsWith(oldRangeTitle))
        distanceText.remove(0, oldRangeTitle.size());
    EditDistance->setText(t.range_title + distanceText);
    EditDistance->caret_to_end();
}

void BeamPanel::clear_beam(NoBeam shown)
{
    AzimutChange_Noevent(shown == NoBeam::Zero ? QStringLiteral("0") : QString());
    show_distance_title();
}

void BeamPanel::azim_dist(const Coordinates &dx, const QString &dxLocator)
{
    // A DX locator of other than six characters (the user is still typing it)
    // is no station either: the panel shows 0 for it, and an activation of the
    // window must not bring back the beam of the station it replaced.
    if (!m_local.is_set() || dxLocator.size() != 6)
        return;

    const BeamResult shortPath = station_beam(m_local.position, m_local.locator, dx, dxLocator);
    m_beam.azimuth = shortPath.azimuth;
    m_beam.distance = shortPath.distance_km;

    AzimutChange_Noevent(azimuth_text(m_beam.azimuth));
    // The rest of the work takes a small fraction of a frame, so the new
    // azimuth is painted in the same frame as the distance and the dial;
    // forcing a paint of its own here would cost more than the whole keystroke.
    EditAzimut->update();
    publish(m_beam.azimuth);
    show_distance();
    cadran();

    if (m_beam.long_path) {
        const BeamResult longPath = to_long_path(shortPath);
        m_beam.azimuth = longPath.azimuth;
        m_beam.distance = longPath.distance_km;
        cadran();
        AzimutChange_Noevent(azimuth_text(m_beam.azimuth));
        publish(m_beam.azimuth);
        show_distance();
    }
}

void BeamPanel::show_distance()
{
    EditDistance->setText(m_rangeTitle
                          + format_computed(m_beam.distance * m_beam.distance_factor, 1,
                                         decimal_separator()));
    m_distanceShown = true;
    EditDistance->caret_to_end();
}

void BeamPanel::show_distance_title()
{
    EditDistance->setText(m_rangeTitle);
    m_distanceShown = false;
    EditDistance->caret_to_end();
}

void BeamPanel::AzimutChange_Noevent(const QString &texte)
{
    const ChangeEdit::NoEvent quiet(*EditAzimut);
    if (!texte.isEmpty()) {
        if (const auto value = parse_decimal(texte, decimal_separator())) {
            // Clamped first: a typed exponent can make the number huge.
            const long double whole = std::trunc(std::clamp(*value, -1e9L, 1e9L));
            UpDownAzimut->set_position(int(whole));
        }
    }
    EditAzimut->write(m_azimuthTitle + texte);
    EditAzimut->caret_to_end();
}

bool BeamPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && (event->type() == QEvent::Resize || event->type() == QEvent::Show
                              || event->type() == QEvent::ScreenChangeInternal)) {
        if (m_clean.width() != qMax(1, qRound(Image1->width() * Image1->devicePixelRatioF())))
            draw_dial();
    }
    return QGroupBox::eventFilter(watched, event);
}

void BeamPanel::cadran()
{
    m_needle = needle_end(m_beam.azimuth);
    m_needleShown = true;
    draw_dial();
}

void BeamPanel::draw_dial()
{
    // The card as many pixels wide as the screen shows of it (the window's
    // scale and the screen's pixel ratio), drawn afresh when that changes.
    const int pixels = qMax(1, qRound(Image1->width() * Image1->devicePixelRatioF()));
    if (m_clean.width() != pixels)
        m_clean = dial_picture_at(pixels);
    m_canvas = m_clean;
    if (m_needleShown) {
        QPainter p(&m_canvas);
        // At the card's own 68 px the needle is the plain two-pixel line it
        // has always been; finer pixels draw it smooth.
        p.setRenderHint(QPainter::Antialiasing, pixels != 68);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paint_compass_needle(p, m_needle);
        p.end();
    }
    Image1->setPixmap(QPixmap::fromImage(m_canvas));
}

void BeamPanel::apply_long_path_look()
{
    BitBtnLP->setText(m_beam.long_path ? m_longPathOn : m_longPathOff);
    QPalette buttonPalette = BitBtnLP->palette();
    buttonPalette.setColor(QPalette::ButtonText, m_beam.long_path ? Qt::red : Qt::black);
    BitBtnLP->setPalette(buttonPalette);
    for (TEdit *field : {EditAzimut, EditDistance}) {
        QPalette pal = field->palette();
        pal.setColor(QPalette::Text, m_beam.long_path ? QColor(Qt::red)
                                                       : palette().color(QPalette::WindowText));
        field->setPalette(pal);
    }
}

void BeamPanel::BitBtnLPClick()
{
    m_beam.long_path = !m_beam.long_path;
    apply_long_path_look();
    if (EditAzimut->text() == m_azimuthTitle)
        return;  // the user emptied the field: no azimuth to turn

    // The azimuth always turns round; the distance only when one is shown
    // and the azimuth was not typed (a typed azimuth has no distance).
    const BeamResult other = to_long_path({m_beam.azimuth, m_beam.distance});
    m_beam.azimuth = other.azimuth;
    AzimutChange_Noevent(azimuth_text(m_beam.azimuth));
    publish(m_beam.azimuth);

    if (!EditAzimut->hasFocus() && m_distanceShown) {
        m_beam.distance = other.distance_km;
        show_distance();
    }
    cadran();
}

void BeamPanel::MenuKmClick()
{
    if (!m_km || m_km->isChecked())
        return;
    m_km->setChecked(true);
    m_mile->setChecked(false);
    LabelDistance->setText(QStringLiteral("QRB = (km)"));
    m_beam.distance_factor = 1.0L;
    if (m_distanceShown)
        show_distance();
}

void BeamPanel::MenuMileClick()
{
    if (!m_mile || m_mile->isChecked())
        return;
    m_mile->setChecked(true);
    m_km->setChecked(false);
    LabelDistance->setText(QStringLiteral("QRB = (mile)"));
    m_beam.distance_factor = kMileFactor;
    if (m_distanceShown)
        show_distance();
}

void BeamPanel::EditAzimutChange()
{
    const QString &title = m_azimuthTitle;
    const QChar separator = decimal_separator();
    QString text = EditAzimut->text();
    if (text.isEmpty())
        return;
    if (text.back() == u' ') {
        // The value was removed (or a blank typed at its end): the field
        // looks empty and nothing else changes.
        AzimutChange_Noevent(QString());
        return;
    }
    if (!EditAzimut->hasFocus()) {
        // A bare number written by the up-down while the focus is elsewhere.
        if (const auto value = parse_integer(text))
            UpDownAzimut->set_position(*value);
        if (!EditAzimut->text().contains(title))
            AzimutChange_Noevent(EditAzimut->text());
    }

    emit dx_station_forgotten();
    show_distance_title();

    text = EditAzimut->text();
    // The title is the program's, not the user's: an edit that breaks into it
    // and leaves no bare number is taken back whole (the repair of a typed
    // decimal mark would otherwise turn a comma typed there into a point).
    if (EditAzimut->hasFocus() && EditAzimut->text_before_edit().startsWith(title)
        && !text.startsWith(title) && !parse_decimal(text, separator)) {
        m_platform.beep();
        EditAzimut->write(EditAzimut->text_before_edit());
        EditAzimut->caret_to_end();
        return;
    }
    const QString valueText = text.startsWith(title) ? text.mid(title.size(), 10) : text;
    const auto value = parse_decimal(valueText, separator);

    auto remove_typed_character = [&] {
        m_platform.beep();
        // A paste, a deletion or a replaced selection that does not read is
        // taken back whole: removing one character would leave the rest of
        // it, or eat into the title.
        if (EditAzimut->hasFocus() && !EditAzimut->one_character_typed()) {
            EditAzimut->write(EditAzimut->text_before_edit());
            EditAzimut->caret_to_end();
            return;
        }
        const int p = EditAzimut->caret();
        QString shortened = text;
        if (p > 0 && p <= shortened.size())
            shortened.remove(p - 1, 1);
        EditAzimut->write(shortened);
        EditAzimut->set_caret(std::max(p - 1, 0));
    };

    if (!value) {
        // The whole field does not read either (its title holds letters), so
        // the entry is repaired (the other decimal mark typed: ours put in its
        // place) or refused (the typed character taken out again).
        const DegreeEntry entry = parse_degree_entry(text, EditAzimut->caret(), separator);
        // A mark typed into the title is no repair: the title would be lost.
        const bool breaks_title = entry.outcome == DegreeEntry::Outcome::Repaired
                                  && EditAzimut->text_before_edit().startsWith(title)
                                  && !entry.text.startsWith(title) && entry.text != QString(separator);
        if (entry.outcome == DegreeEntry::Outcome::Accepted || breaks_title
            || (entry.outcome == DegreeEntry::Outcome::Refused && EditAzimut->hasFocus()
                && !EditAzimut->one_character_typed())) {
            remove_typed_character();
            return;
        }
        if (entry.outcome == DegreeEntry::Outcome::Refused)
            m_platform.beep();
        EditAzimut->write(entry.text);
        EditAzimut->set_caret(entry.caret);
        return;
    }
    if (*value < 0 || *value >= 360) {
        remove_typed_character();
        return;
    }

    m_beam.azimuth = *value;
    publish(*value);
    UpDownAzimut->set_position(int(round_half_even(*value)));
    if (!EditAzimut->text().contains(title))
        AzimutChange_Noevent(EditAzimut->text());
    cadran();
}

void BeamPanel::UpDownAzimutClick()
{
    AzimutChange_Noevent(QString::number(UpDownAzimut->position()));
    if (!EditAzimut->hasFocus()) {
        EditAzimut->setFocus();
        EditAzimutChange();
    }
    EditAzimut->caret_to_end();
}

void BeamPanel::LabelAzimutDblClick()
{
    if (!m_labelToggle) {
        m_savedCaption = LabelAzimut->text();
        m_labelToggle = true;
    } else {
        m_labelToggle = false;
        LabelAzimut->setText(m_savedCaption);
    }
}

} // namespace quarbel
