// SPDX-License-Identifier: GPL-3.0-or-later
// The stations of qrb's command line and of its batch lines: the fast byte
// reader of batch lines must accept exactly what the command-line reader
// accepts, give the same place, and every output line must be one line of
// printable text.

#include "fuzz_support.h"

#include "qrb/cli.h"

#include <cmath>

using namespace quarbel;
using namespace quarbel::qrb;

namespace {

std::optional<Station> from_command_line(const std::string &text)
{
    try {
        return read_station("FROM", text);
    } catch (const BadInput &bad) {
        fuzz::require(!bad.message.empty() && bad.message.find('\n') == std::string::npos, "message not one line");
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t styleBits = in.byte();
    const QByteArray bytes = in.rest_bytes();
    const qsizetype space = bytes.indexOf(' ');
    const QByteArray first = space < 0 ? bytes : bytes.left(space);
    const QByteArray second = space < 0 ? QByteArray("JN18EU") : bytes.mid(space + 1);

    const std::optional<Station> fast = read_station_bytes(std::string_view(first.constData(), size_t(first.size())));
    // Only ASCII reaches the comparison: the byte reader sees bytes, the
    // command line characters.
    bool ascii = true;
    for (char c : first)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        const std::optional<Station> slow = from_command_line(first.toStdString());
        fuzz::require(fast.has_value() == slow.has_value(), "batch and command line disagree");
        if (fast)
            fuzz::require(fast->position == slow->position, "batch and command line give other places");
    }

    const std::optional<Station> to = read_station_bytes(std::string_view(second.constData(), size_t(second.size())));
    if (fast && to) {
        BeamStyle style;
        style.longPath = styleBits & 1;
        style.miles = styleBits & 2;
        style.json = styleBits & 4;
        std::string out;
        append_beam(out, style, *fast, *to);
        fuzz::require(!out.empty(), "empty output line");
        for (char c : out)
            fuzz::require(c >= 0x20 && c <= 0x7e, "output line not printable ASCII");
    }
    return 0;
}
