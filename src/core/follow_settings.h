// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/state.h"

#include <QStringList>

namespace quarbel {

// The follow settings as lines of Quarbel.ini, under keys of their own that
// copies of the program older than them skip:
//   FOLLOW=WSJTX | LOGGER | OFF
//   FOLLOW_WSJTX_PORT=2237     FOLLOW_WSJTX_GROUP=239.255.0.1
//   FOLLOW_LOGGER_PORT=12060   FOLLOW_LOGGER_GROUP=
//   FOLLOW_INTERFACE=eth0
// Kept apart from the other settings lines, whose reader is left as it was.

// Reads those keys of `lines`, the last of a key winning; every other line
// is skipped. A port outside 1 to 65535, a group or interface longer than
// 64 characters or holding a control character, an unknown FOLLOW value
// leave the setting as it was.
void read_follow_configuration(const QStringList &lines, FollowSettings &follow);

// The lines of the settings that differ from the defaults (none for a
// program that has never followed).
QStringList follow_configuration_lines(const FollowSettings &follow);

// A group or interface name the settings can hold.
bool follow_text_storable(const QString &text);

} // namespace quarbel
