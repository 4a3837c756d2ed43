// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/state.h"

#include <QString>

namespace quarbel {

// The help pages, one a language, and the sections the program links to.
inline constexpr char16_t kHelpPageEnglish[] = u"Quarbel_EN.htm";
inline constexpr char16_t kHelpPageFrench[] = u"Quarbel_FR.htm";
inline constexpr char16_t kRotatorSection[] = u"pivotrak";  // the rotator program
inline constexpr char16_t kAboutSection[] = u"about";       // the program and its author

QString help_page_name(Language language);

// Full path of a help page: the one in the working folder, else the one in the
// program folder, else the one in the installed data folder
// (programFolder/../share/quarbel). When none has it, the path in the working
// folder, so that the desktop is asked for the name as given and the user sees
// what was missing.
QString find_help_page(const QString &name, const QString &workingFolder,
                       const QString &programFolder);

// "file://" address of a section of the page found as above.
QString help_section_url(Language language, const QString &section, const QString &workingFolder,
                         const QString &programFolder);

} // namespace quarbel
