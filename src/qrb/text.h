// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Command-line text in plain C++. The arguments are bytes; qrb reads them as
// UTF-8, a byte that starts no valid sequence standing for U+FFFD, one
// U+FFFD a byte of a sequence cut short or out of range (the rule Qt's
// UTF-8 reader keeps, so that the modes that run on Qt read every argument
// the same way).

#include <string>
#include <string_view>

namespace quarbel::qrb {

// The text as UTF-16 code units.
std::u16string utf16_of(std::string_view utf8);

// The text without the byte order mark at its start, if any: text from
// outside (an argument, a line of input) is read without it, as Qt reads
// it.
std::string_view without_bom(std::string_view utf8);

// UTF-16 code units back to UTF-8 (a lone surrogate as U+FFFD).
void append_utf8(std::string &out, std::u16string_view text);

// The bytes from outside as valid UTF-8: without a byte order mark at the
// start, each bad byte as U+FFFD, as read above.
std::string valid_utf8(std::string_view bytes);

// Whether a UTF-16 code unit is a decimal digit of any script (the Unicode
// category Nd: 0-9, the Arabic-Indic digits, the full-width ones...).
bool is_decimal_digit(char16_t c);

} // namespace quarbel::qrb
