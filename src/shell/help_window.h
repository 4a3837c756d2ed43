// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/language.h"

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace quarbel {

// The help page in a window of the program's own, for a desktop that cannot
// open it in a browser. Modeless, made once; closing it only hides it.
class TFormHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFormHelp(QWidget *parent = nullptr);

    // Shows the page at `path` (its pictures beside it) with the caption of
    // `texts`; a page that cannot be read is said in the window.
    void show_page(const QString &path, const LanguageTexts &texts);
    QString page() const { return m_page; }

    QTextBrowser *TextBrowserHelp;

private:
    QString m_page;
};

} // namespace quarbel
