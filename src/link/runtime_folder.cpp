// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/runtime_folder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarbel {

namespace {

// The re-entrant form: other threads may read the user database meanwhile.
QString user_name(uid_t uid)
{
    passwd entry {};
    passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// Empty problem folder when `folder` is usable.
RuntimeFolderProblem check_folder(const QString &folder)
{
    RuntimeFolderProblem p;
    p.folder = folder;
    const QByteArray f = QFile::encodeName(folder);
    struct stat st {};
    if ((::mkdir(f.constData(), 0700) != 0 && errno != EEXIST) || ::lstat(f.constData(), &st) != 0) {
        p.kind = RuntimeFolderProblem::CannotMake;
        p.detail = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISDIR(st.st_mode)) {
        p.kind = RuntimeFolderProblem::NotAFolder;
    } else if (st.st_uid != ::geteuid()) {
        p.kind = RuntimeFolderProblem::OtherOwner;
        p.detail = user_name(st.st_uid);
    } else if ((st.st_mode & 077) != 0) {
        p.kind = RuntimeFolderProblem::OpenToOthers;
        p.detail = QStringLiteral("%1").arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
    } else {
        p.folder.clear();
    }
    return p;
}

} // namespace

RuntimeFolder find_runtime_folder()
{
    RuntimeFolder r;
    auto take = [&r](const QString &folder) {
        const RuntimeFolderProblem p = check_folder(folder);
        if (p.folder.isEmpty())
            r.path = folder;
        else
            r.problems.append(p);
        return r.found();
    };
    const QString named = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (named.isEmpty())
        r.problems.append({RuntimeFolderProblem::NotSet, {}, {}});
    else if (!QDir::isAbsolutePath(named))
        r.problems.append({RuntimeFolderProblem::NotAbsolute, named, {}});
    else if (take(QDir::cleanPath(named)))
        return r;
    // Qt's stand-in, so that programs that ask Qt agree with this one.
    QString temporary = QDir::tempPath();
    if (!QDir::isAbsolutePath(temporary))
        temporary = QStringLiteral("/tmp");
    take(QDir::cleanPath(temporary) + QStringLiteral("/runtime-") + user_name(::geteuid()));
    return r;
}

QString no_runtime_folder_text(const RuntimeFolder &folder, const LinkTexts &texts)
{
    QStringList sentences {texts.no_runtime_folder};
    for (const RuntimeFolderProblem &p : folder.problems) {
        switch (p.kind) {
        case RuntimeFolderProblem::NotSet:
            sentences.append(texts.not_set);
            break;
        case RuntimeFolderProblem::NotAbsolute:
            sentences.append(texts.not_absolute.arg(p.folder));
            break;
        case RuntimeFolderProblem::CannotMake:
            sentences.append(texts.cannot_make.arg(p.folder, p.detail));
            break;
        case RuntimeFolderProblem::NotAFolder:
            sentences.append(texts.not_a_folder.arg(p.folder));
            break;
        case RuntimeFolderProblem::OtherOwner:
            sentences.append(texts.other_owner.arg(p.folder, p.detail));
            break;
        case RuntimeFolderProblem::OpenToOthers:
            sentences.append(texts.open_to_others.arg(p.folder, p.detail));
            break;
        }
    }
    return sentences.join(u' ');
}

} // namespace quarbel
