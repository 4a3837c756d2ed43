// SPDX-License-Identifier: GPL-3.0-or-later
// What the companion program reads from outside: lines from an azimuth
// server, and its settings file, whose writer's lines must read back the same.

#include "fuzz_support.h"

#include "link/azimuth_client.h"
#include "pivotrak/settings.h"

using namespace quarbel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const QString text = in.rest_text();
    // Split as the program reads its file: at LF, a CR before it dropped.
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);

    for (const QString &line : lines) {
        const ServerLine read = read_server_line(line, QStringLiteral("Azimuth"));
        if (read.value)
            fuzz::require(*read.value >= 0 && *read.value <= 360, "azimuth out of 0..360");
        if (read.value)
            fuzz::require(read.kind == ServerLine::Data, "a value from a line that is no DATA");
    }

    const PivotrakSettings settings = read_settings_lines(lines);
    const QStringList written = settings_lines(settings);
    for (const QString &line : written)
        fuzz::require(!line.contains(u'\n') && !line.contains(u'\r'), "settings line with a line end");
    // What the writer wrote reads back to the same settings and the same
    // lines (a line end inside a value was dropped on the way out).
    const PivotrakSettings again = read_settings_lines(written);
    fuzz::require(settings_lines(again) == written, "written settings do not read back");
    return 0;
}
