// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace quarbel {

// The stored rows of the built-in directory (the header first), from the
// program's resources.
QStringList builtin_directory_rows();

// The same rows, only those whose prefix (the text before their first tab)
// begins `text`, in the same order: the few a call's area can come from,
// without decoding all the others.
QStringList builtin_directory_rows_beginning(QStringView text);

} // namespace quarbel
