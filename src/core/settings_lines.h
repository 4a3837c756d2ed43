// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/state.h"

#include <QChar>
#include <QStringList>
#include <functional>

namespace quarbel {

// Quarbel.ini as lines: what the reader makes of them and what the writer
// makes of the state. No file and no window here; the shell reads and writes
// the file.

// What the reader hands back to the main window: the unit and time mode live
// in menu check marks, and a list line loads its list at once. Empty functions
// are skipped.
struct ConfigurationActions {
    std::function<void()> beep;
    std::function<void()> unit_km;
    std::function<void()> unit_mile;
    std::function<void()> time_local;
    std::function<void()> time_utc;
    // Called after lists.paths[n] (n = 1..3) has been set; the loader empties
    // the entry again when the file cannot be opened.
    std::function<void(int n)> load_list;
};

// Applies the lines in file order; a key that comes again overrides the
// earlier one. `separator` is the locale's decimal separator: degree values
// written with either ',' or '.' are read. A latitude or longitude that does
// not read as a number beeps and leaves the local station not set.
// Sets the language, the local station, the rotator program's path, the
// list paths and the map window's place (MAP_WINDOW=x,y,width,height; a
// value that does not read is dropped). Keys it does not know are skipped,
// as copies before the map window's key skip that one.
void read_configuration(const QStringList &lines, ProgramState &state, QChar separator,
                        const ConfigurationActions &actions);

// The menu check marks the writer needs.
struct ConfigurationChoices {
    bool mile = false;
    bool utc = false;
};

// The lines of the file, in order, without line ends.
QStringList configuration_lines(const ProgramState &state, const ConfigurationChoices &choices,
                                QChar separator);

} // namespace quarbel
