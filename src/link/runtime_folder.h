// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/language.h"

#include <QList>
#include <QString>

namespace quarbel {

// Why one candidate for the runtime folder was passed over.
struct RuntimeFolderProblem {
    enum Kind {
        NotSet,         // XDG_RUNTIME_DIR is not set
        NotAbsolute,    // XDG_RUNTIME_DIR names a relative path (`folder`)
        CannotMake,     // `detail`: the system's error
        NotAFolder,     // a file or a symbolic link
        OtherOwner,     // `detail`: the owner's name
        OpenToOthers,   // `detail`: the rights, "755"
    };
    Kind kind = NotSet;
    QString folder;
    QString detail;

    friend bool operator==(const RuntimeFolderProblem &, const RuntimeFolderProblem &) = default;
};

// The user's runtime folder, where the azimuth services keep their sockets.
// It is $XDG_RUNTIME_DIR when that is a folder of this user closed to
// others, and otherwise <temporary folder>/runtime-<user>, made when missing,
// as Qt picks it; a folder that is a link, belongs to another user or is
// open to others is passed over, and a relative path never counts, so that
// no program ever looks for a service in the folder it happens to run in.
struct RuntimeFolder {
    QString path;                          // absolute; empty when none is usable
    QList<RuntimeFolderProblem> problems;  // the candidates passed over, in order
    bool found() const { return !path.isEmpty(); }
};
RuntimeFolder find_runtime_folder();


// Why the session has no runtime folder, in sentences: "this session has no
// runtime folder." and then one sentence for each candidate passed over.
QString no_runtime_folder_text(const RuntimeFolder &folder, const LinkTexts &texts);

} // namespace quarbel
