// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/help_pages.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace quarbel {

QString help_page_name(Language language)
{
    return QString::fromUtf16(language == Language::French ? kHelpPageFrench : kHelpPageEnglish);
}

QString find_help_page(const QString &name, const QString &workingFolder,
                       const QString &programFolder)
{
    const QString candidates[] = {
        QDir(workingFolder).absoluteFilePath(name),
        QDir(programFolder).absoluteFilePath(name),
        QDir(programFolder).absoluteFilePath(QStringLiteral("../share/quarbel/") + name),
    };
    for (const QString &path : candidates) {
        const QFileInfo info(path);
        if (info.isFile() && info.isReadable())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QDir::cleanPath(candidates[0]);
}

QString help_section_url(Language language, const QString &section, const QString &workingFolder,
                         const QString &programFolder)
{
    QUrl url = QUrl::fromLocalFile(find_help_page(help_page_name(language), workingFolder, programFolder));
    url.setFragment(section);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace quarbel
