// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/language.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace quarbel {

class Platform;
class TLabelUrl;

// The About window: the program's title line, its author and the author's
// link, and what a user asks first on Linux: which version runs, on which Qt,
// under which licence, and where the settings file is. Modeless; OK only hides it.
class TFormInfo : public QWidget {
    Q_OBJECT
public:
    TFormInfo(Platform &platform, QWidget *parent = nullptr);

    // The version and the settings file shown; settingsInProgramFolder says
    // which of the two places the program uses.
    void set_details(const QString &version, const QString &settingsPath,
                     bool settingsInProgramFolder);
    void set_texts(const LanguageTexts &texts);

    void BitBtn1Click();

    QFrame *Panel1;
    QLabel *Image1;
    QLabel *Label1;   // title line, written by the main window at each activation
    QLabel *Label2;   // the author
    TLabelUrl *LabelUrl3;
    QLabel *LabelVersion;
    QLabel *LabelLicence;
    QLabel *LabelSettings;
    QPushButton *BitBtn1;

private:
    void show_details();

    QString m_version;
    QString m_settingsPath;
    bool m_settingsInProgramFolder = true;
    const LanguageTexts *m_texts;
};

} // namespace quarbel
