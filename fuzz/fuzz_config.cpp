// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: any bytes read as the program reads Quarbel.ini; what the
// writer makes of the result must read back to the same lines.

#include "fuzz_support.h"

#include "core/settings_lines.h"
#include "formats/textfile.h"

using namespace quarbel;

namespace {

QStringList written(const ProgramState &state, const ConfigurationChoices &choices, QChar sep)
{
    QStringList lines = configuration_lines(state, choices, sep);
    // The degree lines are the formatter's own text; the others carry what
    // was read.
    for (const QString &line : lines)
        if (line.startsWith(u"LATTITUDE=") || line.startsWith(u"LONGITUDE="))
            fuzz::require(fuzz::printable(line), "degree line not printable");
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const QChar sep = fuzz::separator_from(in.byte());
    const DecodedText decoded = decode_text(in.rest_bytes());
    const QStringList lines = split_lines(decoded.text, false);

    ConfigurationChoices choices;
    auto readInto = [&](const QStringList &source, ProgramState &state) {
        ConfigurationActions actions;
        actions.unit_km = [&] { choices.mile = false; };
        actions.unit_mile = [&] { choices.mile = true; };
        actions.time_local = [&] { choices.utc = false; };
        actions.time_utc = [&] { choices.utc = true; };
        read_configuration(source, state, sep, actions);
    };

    ProgramState first;
    readInto(lines, first);
    const QStringList out1 = written(first, choices, sep);

    ProgramState second;
    readInto(out1, second);
    const QStringList out2 = written(second, choices, sep);
    fuzz::require(out1 == out2, "settings do not survive a save and a read");

    // Bytes as stored, and back.
    QString text;
    for (const QString &line : out1)
        text += line + QStringLiteral("\r\n");
    const DecodedText stored = decode_text(encode_text(text, decoded.encoding));
    fuzz::require(split_lines(stored.text, false) == out1, "encoding round trip");
    return 0;
}
