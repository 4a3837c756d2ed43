// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/info_dialog.h"

#include "beam/dial.h"
#include "controls/label_url.h"
#include "controls/window_placement.h"
#include "map/coast.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace quarbel {

TFormInfo::TFormInfo(Platform &platform, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_texts(&english_texts())
{
    setObjectName(QStringLiteral("TFormInfo"));
    setWindowTitle(QStringLiteral("Info"));
    // A hidden dialog is still part of the program: closing it never ends it.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The version, settings, licence and coastline lines need room below
    // the window's own controls; no taller than the main window, over
    // which it opens centred.
    setFixedSize(277, 327);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(10, 8, 257, 65);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    auto *callsign = new QLabel(QStringLiteral("Norvo"), Panel1);
    callsign->setObjectName(QStringLiteral("LabelNorvo"));
    callsign->setGeometry(2, 2, 253, 61);
    callsign->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("Arial Black"));
    big.setPixelSize(36);
    big.setBold(true);
    big.setItalic(true);
    callsign->setFont(big);
    callsign->setStyleSheet(QStringLiteral("color: grey"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 84, 32, 32);
    Image1->setPixmap(icon_for(Image1, 32));

    Label1 = new QLabel(QStringLiteral("Quarbel"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(58, 82, 209, 18);
    QFont bold = font();
    bold.setBold(true);
    Label1->setFont(bold);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(58, 101, 209, 16);

    LabelUrl3 = new TLabelUrl(platform, this);
    LabelUrl3->setObjectName(QStringLiteral("LabelUrl3"));
    LabelUrl3->setGeometry(10, 124, 257, 22);
    LabelUrl3->setAlignment(Qt::AlignCenter);
    QFont link(QStringLiteral("Arial"));
    link.setPixelSize(15);
    link.setBold(true);
    link.setUnderline(true);
    LabelUrl3->setFont(link);

    LabelVersion = new QLabel(this);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    LabelVersion->setGeometry(10, 154, 257, 18);
    LabelVersion->setTextFormat(Qt::PlainText);

    LabelSettings = new QLabel(this);
    LabelSettings->setObjectName(QStringLiteral("LabelSettings"));
    LabelSettings->setGeometry(10, 176, 257, 52);
    LabelSettings->setTextFormat(Qt::PlainText);
    LabelSettings->setWordWrap(true);
    LabelSettings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The path can be copied from here.
    LabelSettings->setTextInteractionFlags(Qt::TextSelectableByMouse);

    LabelLicence = new QLabel(this);
    LabelLicence->setObjectName(QStringLiteral("LabelLicence"));
    LabelLicence->setGeometry(10, 230, 257, 18);
    LabelLicence->setTextFormat(Qt::PlainText);

    // Where the map's coastlines come from, and their licence.
    auto *coast = new QLabel(Coastlines::attribution(), this);
    coast->setObjectName(QStringLiteral("LabelCoast"));
    coast->setGeometry(10, 250, 257, 32);
    coast->setTextFormat(Qt::PlainText);
    coast->setWordWrap(true);
    coast->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(101, 290, 75, 27);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormInfo::BitBtn1Click);

    show_details();
    close_on_escape(this);
}

void TFormInfo::set_details(const QString &version, const QString &settingsPath,
                            bool settingsInProgramFolder)
{
    m_version = version;
    m_settingsPath = settingsPath;
    m_settingsInProgramFolder = settingsInProgramFolder;
    show_details();
}

void TFormInfo::set_texts(const LanguageTexts &texts)
{
    m_texts = &texts;
    show_details();
}

void TFormInfo::show_details()
{
    Label2->setText(m_texts->about_author);
    LabelVersion->setText(m_texts->about_version.arg(m_version, QString::fromLatin1(qVersion())));
    const QString &where = m_settingsInProgramFolder ? m_texts->about_settings_in_program_folder
                                                     : m_texts->about_settings_in_user_folder;
    LabelSettings->setText(where + u'\n' + m_settingsPath);
    LabelLicence->setText(m_texts->about_licence);
}

void TFormInfo::BitBtn1Click() { hide(); }

} // namespace quarbel
