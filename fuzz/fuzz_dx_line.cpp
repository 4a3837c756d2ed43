// SPDX-License-Identifier: GPL-3.0-or-later
// The directory line reader and the re-rendering of built-in rows.

#include "fuzz_support.h"

#include "formats/dx_line.h"

#include <cmath>

using namespace quarbel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const QChar sep = fuzz::separator_from(in.byte());
    const QString line = in.rest_text();

    const DxLineReading reading = read_dx_line(line, sep);
    if (reading.passed(DxLineStep::LatitudeNumber))
        fuzz::require(std::isfinite(reading.entry.latitude), "latitude finite");
    if (reading.ok()) {
        fuzz::require(std::isfinite(reading.entry.longitude), "longitude finite");
        fuzz::require(reading.entry.utc.size() <= kUtcLength, "UTC text bounded");
    }
    const QString rendered = rerender_builtin_row(line, sep);
    // Only the coordinate tokens' decimal mark may change.
    fuzz::require(rendered.size() == line.size() || line.count(u'\t') >= 3,
                  "rerender changes a short row");
    fuzz::require(row_prefix(line).size() <= line.size(), "row prefix");
    return 0;
}
