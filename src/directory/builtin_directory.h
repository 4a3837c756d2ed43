// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace quarbel {

// The stored rows of the built-in directory (the header first), from the
// program's resources.
QStringList builtin_directory_rows();

} // namespace quarbel
