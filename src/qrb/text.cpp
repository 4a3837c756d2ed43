// SPDX-License-Identifier: GPL-3.0-or-later
#include "qrb/text.h"

#include <algorithm>
#include <iterator>

namespace quarbel::qrb {

namespace {

// Converts between UTF-8 and UTF-16, with U+FFFD in place of whatever is malformed, so bad input
// never raises an error. valid_utf8 chains the decoder and the encoder, which makes its result
// well-formed for any bytes. is_decimal_digit stands apart and searches a sorted table.
constexpr char16_t kReplacement = 0xfffd;

bool continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

} // namespace

std::u16string utf16_of(std::string_view s)
{
    std::u16string out;
    // Enough for any input: no byte yields more than one unit, and four-byte sequences yield two.
    out.reserve(s.size());
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(s[i++]);
        if (b < 0x80) {
            out += char16_t(b);
            continue;
        }
        // The bytes the lead announces; 0xc0, 0xc1 (overlong) and 0xf5 up
        // lead nothing, a continuation byte is no lead.
        const int need = b < 0xc2 ? 0 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : b < 0xf5 ? 4 : 0;
        // i is already past the lead, so n - i counts the bytes that may follow it. Only the lead
        // is consumed here; the rest are read again as leads of their own.
        if (need == 0 || n - i < std::size_t(need - 1)) {
            out += kReplacement;
            continue;
        }
        // Keeps the lead's payload bits; each continuation byte adds six. E2 82 AC gives 0x2, then
        // 0x82, then 0x20AC.
        char32_t c = b & (need == 2 ? 0x1f : need == 3 ? 0x0f : 0x07);
        bool whole = true;
        for (int k = 0; k < need - 1 && whole; ++k) {
            const unsigned char next = static_cast<unsigned char>(s[i + std::size_t(k)]);
            whole = continuation(next);
            c = (c << 6) | (next & 0x3f);
        }
        // An overlong form, a surrogate or a value past U+10FFFF stands for
        // U+FFFD and its bytes are read again one by one, as a cut sequence's.
        if (!whole || (need == 3 && (c < 0x800 || (c >= 0xd800 && c <= 0xdfff)))
            || (need == 4 && (c < 0x10000 || c > 0x10ffff))) {
            out += kReplacement;
            continue;
        }
        // i moves only once the sequence is accepted, which is what lets a rejected one be read
        // again from its second byte.
        i += std::size_t(need - 1);
        if (c >= 0x10000) {
            // U+1F600 becomes 0xF600, whose upper bits 0x3D give 0xD83D and lower ten bits 0x200
            // give 0xDE00.
            c -= 0x10000;
            out += char16_t(0xd800 + (c >> 10));
            out += char16_t(0xdc00 + (c & 0x3ff));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

void append_utf8(std::string &out, std::u16string_view text)
{
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        if (c >= 0xd800 && c <= 0xdbff && i + 1 < n && text[i + 1] >= 0xdc00 && text[i + 1] <= 0xdfff) {
            c = 0x10000 + ((c - 0xd800) << 10) + (text[i + 1] - 0xdc00);
            // The low surrogate is already part of c and must not be read again as a lone one.
            ++i;
        } else if (c >= 0xd800 && c <= 0xdfff) {
            c = kReplacement;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }
}

std::string_view without_bom(std::string_view utf8)
{
    return utf8.starts_with("\xef\xbb\xbf") ? utf8.substr(3) : utf8;
}

std::string valid_utf8(std::string_view bytes)
{
    // Removed before the ASCII test, since the mark's own bytes would fail it and force the full
    // conversion.
    bytes = without_bom(bytes);
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(bytes);
    std::string out;
    append_utf8(out, utf16_of(bytes));
    return out;
}

bool is_decimal_digit(char16_t c)
{
    // The first of each run of ten digits of the category Nd in the Basic
    // Multilingual Plane (Unicode 15).
    static constexpr char16_t kZeros[] = {
        0x0030, 0x0660, 0x06f0, 0x07c0, 0x0966, 0x09e6, 0x0a66, 0x0ae6, 0x0b66, 0x0be6,
        0x0c66, 0x0ce6, 0x0d66, 0x0de6, 0x0e50, 0x0ed0, 0x0f20, 0x1040, 0x1090, 0x17e0,
        0x1810, 0x1946, 0x19d0, 0x1a80, 0x1a90, 0x1b50, 0x1bb0, 0x1c40, 0x1c50, 0xa620,
        0xa8d0, 0xa900, 0xa9d0, 0xa9f0, 0xaa50, 0xabf0, 0xff10,
    };
    // The entry before next is the largest zero not above c, so the table must stay in ascending
    // order. 0x0665 finds 0x0660 and is 5 away, a digit; 0x003A is 10 away from 0x0030 and is not.
    // Below 0x0030 there is no earlier entry to read.
    const auto next = std::upper_bound(std::begin(kZeros), std::end(kZeros), c);
    return next != std::begin(kZeros) && c - *(next - 1) < 10;
}

} // namespace quarbel::qrb
