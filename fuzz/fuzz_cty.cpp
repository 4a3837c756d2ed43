// SPDX-License-Identifier: GPL-3.0-or-later
// The country file: any bytes parsed as one, then callsigns looked up in it.
// The real file from the system, when present, is loaded once so that the
// lookups also run over its thousands of prefixes.

#include "fuzz_support.h"

#include "formats/cty.h"
#include "formats/dx_line.h"

#include <cmath>
#include <optional>

using namespace quarbel;

namespace {

const std::optional<CountryFile> &system_file()
{
    static const std::optional<CountryFile> file = [] {
        QString error;
        return CountryFile::load(QStringLiteral("/usr/share/hamradio-files/cty.dat"), &error);
    }();
    return file;
}

void check_lookup(const CountryFile &file, QStringView call)
{
    const CtyLookup result = file.lookup(call);
    if (result.status != CtyStatus::Found) {
        fuzz::require(!describe_failure(result, call).isEmpty(), "failure without words");
        return;
    }
    const CtyPlace &p = result.place;
    fuzz::require(std::isfinite(p.latitude) && std::isfinite(p.longitude), "place not finite");
    // What reaches the DX panel: a directory row that reads in full.
    const QString row = cty_dx_row(p);
    fuzz::require(!row.contains(u'\r') && !row.contains(u'\n'), "row with a line end");
    if (std::fabs(p.latitude) <= 90 && std::fabs(p.longitude) <= 180)
        fuzz::require(read_dx_line(row, u'.').ok(), "row of a found place does not read");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t callLength = in.byte() % 40;
    QByteArray callBytes;
    for (int i = 0; i < callLength; ++i)
        callBytes.append(char(in.byte()));
    const QString call = QString::fromLatin1(callBytes);
    const QByteArray bytes = in.rest_bytes();

    QString error;
    if (const auto file = CountryFile::parse(bytes, QStringLiteral("cty.dat"), &error)) {
        check_lookup(*file, call);
    } else {
        fuzz::require(!error.isEmpty() && !error.contains(u'\n'), "refusal without one line");
    }
    if (const auto &real = system_file())
        check_lookup(*real, call);
    return 0;
}
