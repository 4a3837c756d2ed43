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
    // `texts`, scrolled to the heading whose id is `section` when one is
    // given; a page that cannot be read is said in the window.
    void show_page(const QString &path, const LanguageTexts &texts, const QString &section = QString());
    // The same with a caption of the caller's and its line for a missing
    // page (%1 the path): for a program with a translation of its own.
    void show_page(const QString &path, const QString &section, const QString &caption,
                   const QString &missing);
    QString page() const { return m_page; }
    QString section() const { return m_section; }

    QTextBrowser *TextBrowserHelp;

private:
    QString m_page;
    QString m_section;
};

} // namespace quarbel
