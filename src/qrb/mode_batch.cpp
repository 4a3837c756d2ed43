// SPDX-License-Identifier: GPL-3.0-or-later
// Pairs of stations from standard input, one "FROM TO" a line, and one
// output line for each, so that the lines stay in step with the input.

#include "qrb/lines.h"
#include "qrb/modes.h"
#include "qrb/text.h"

#include <unistd.h>

namespace quarbel::qrb {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The next word of a line (blanks and tabs between words).
std::string_view next_word(std::string_view &rest)
{
    std::size_t i = 0;
    while (i < rest.size() && is_blank(rest[i]))
        ++i;
    std::size_t j = i;
    while (j < rest.size() && !is_blank(rest[j]))
        ++j;
    const std::string_view word = rest.substr(i, j - i);
    rest.remove_prefix(j);
    return word;
}

// The output line of one input line, or throws BadInput with the reason.
void beam_line(std::string &out, const BeamStyle &style, std::string_view line)
{
    std::string_view rest = line;
    const std::string_view from = next_word(rest);
    const std::string_view to = next_word(rest);
    if (from.empty())
        throw BadInput{"no FROM and TO"};
    if (to.empty())
        throw BadInput{"missing TO after " + quoted(without_bom(from))};
    if (const std::string_view more = next_word(rest); !more.empty())
        throw BadInput{"unexpected " + quoted(without_bom(more)) + " after FROM TO"};
    std::optional<Station> a = read_station_bytes(from);
    if (!a)
        a = read_station("FROM", without_bom(from));
    std::optional<Station> b = read_station_bytes(to);
    if (!b)
        b = read_station("TO", without_bom(to));
    append_beam(out, style, *a, *b);
}

} // namespace

int run_batch(const Options &o, Output &out)
{
    o.expect_no_operands("--batch");
    const BeamStyle style{o.flag("--long"), o.flag("--miles"), o.flag("--json")};
    LineReader input(STDIN_FILENO, "standard input");
    std::string_view line;
    bool tooLong = false;
    std::string result;
    bool anyBad = false;
    for (long long number = 1; !out.failed() && input.next(line, tooLong); ++number) {
        result.clear();
        try {
            if (tooLong)
                throw BadInput{"longer than " + std::to_string(LineReader::kMaxLine) + " bytes"};
            beam_line(result, style, line);
        } catch (const BadInput &bad) {
            warn("line " + std::to_string(number) + ": " + bad.message);
            result.clear();
            anyBad = true;
        }
        out.line(result);
    }
    return anyBad ? kExitFailed : 0;
}

} // namespace quarbel::qrb
