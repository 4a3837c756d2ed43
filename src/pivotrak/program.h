// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QCoreApplication;

namespace quarbel {

// The program's version, as the package names it.
QString pivotrak_version();

// Loads the window's texts in the desktop's language (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG, as QLocale reads them), with Qt's own texts for its
// standard buttons where Qt's translations are installed. English, the
// language of the sources, needs no file. Returns the language loaded, or
// an empty string for English.
QString install_pivotrak_translations(QCoreApplication &app);
// The language installed last, an empty string for English.
QString pivotrak_language();

// --help and --version, answered before any display is needed: true when
// one of them was given and its text printed to `out`.
bool answer_command_line(int argc, char **argv, QString *out);

} // namespace quarbel
