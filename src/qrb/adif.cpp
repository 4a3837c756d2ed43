// SPDX-License-Identifier: GPL-3.0-or-later
#include "qrb/adif.h"

#include <algorithm>
#include <cstring>

namespace quarbel::qrb::adif {

namespace {

// Longest tag looked at: a field name, a length and a type.
constexpr std::size_t kMaxTag = 128;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// Offset after `count` UTF-8 characters from `at`, or 0 when the bytes are
// no such characters; `pastEnd` set when they ran into the end of the input
// before that was known.
std::size_t after_characters(std::string_view input, std::size_t at, std::size_t count, bool &pastEnd)
{
    pastEnd = false;
    for (; count > 0; --count) {
        if (at >= input.size()) {
            pastEnd = true;
            return 0;
        }
        const auto lead = static_cast<unsigned char>(input[at]);
        const std::size_t bytes = lead < 0x80   ? 1
                                  : lead < 0xc2 ? 0
                                  : lead < 0xe0 ? 2
                                  : lead < 0xf0 ? 3
                                  : lead < 0xf5 ? 4
                                                : 0;
        if (bytes == 0)
            return 0;
        for (std::size_t k = 1; k < bytes; ++k) {
            if (at + k >= input.size()) {
                pastEnd = true;
                return 0;
            }
            if (!is_continuation(input[at + k]))
                return 0;
        }
        at += bytes;
    }
    return at;
}

// ':', '>' and '<', one look-up a character of a name.
constexpr struct NameEnds {
    bool at[256] = {};
    constexpr NameEnds() { at[int(':')] = at[int('>')] = at[int('<')] = true; }
} kNameEnds;

bool ends_name(char c) { return kNameEnds.at[static_cast<unsigned char>(c)]; }

enum class At { Tag, NoTag, More };

// A tag starting at input[at] == '<'. More where the end of an incomplete
// input is reached before the tag is known.
At tag_at(std::string_view input, std::size_t at, bool complete, Tag &tag, std::size_t *lengthOut)
{
    tag.begin = at;
    tag.dataBegin = 0;
    const std::size_t limit = std::min(input.size(), at + kMaxTag);
    // Running into `limit` decides nothing when it is only the window's end.
    const At atLimit = !complete && limit == input.size() && input.size() - at < kMaxTag ? At::More : At::NoTag;
    std::size_t i = at + 1;
    const std::size_t nameBegin = i;
    while (i < limit && !ends_name(input[i]))
        ++i;
    if (i >= limit)
        return atLimit;
    if (input[i] == '<' || i == nameBegin)
        return At::NoTag;
    tag.name = input.substr(nameBegin, i - nameBegin);
    tag.type = {};
    tag.cutShort = false;
    if (input[i] == '>') {
        tag.dataBegin = tag.end = i + 1;
        if (name_is(tag.name, "EOR"))
            tag.kind = TagKind::EndOfRecord;
        else if (name_is(tag.name, "EOH"))
            tag.kind = TagKind::EndOfHeader;
        else
            return At::NoTag;
        return At::Tag;
    }
    ++i;  // ':'
    std::size_t length = 0;
    const std::size_t digitsBegin = i;
    while (i < limit && is_digit(input[i])) {
        length = std::min(length * 10 + std::size_t(input[i] - '0'), kHugeLength);
        ++i;
    }
    if (i >= limit)
        return atLimit;
    if (i == digitsBegin)
        return At::NoTag;
    if (input[i] == ':') {
        const std::size_t typeBegin = ++i;
        while (i < limit && input[i] != '>' && input[i] != '<' && input[i] != ':')
            ++i;
        if (i >= limit)
            return atLimit;
        if (input[i] != '>')
            return At::NoTag;
        tag.type = input.substr(typeBegin, i - typeBegin);
    }
    if (input[i] != '>')
        return At::NoTag;
    tag.kind = TagKind::Field;
    tag.dataBegin = i + 1;
    if (lengthOut)
        *lengthOut = length;
    if (length > input.size() - tag.dataBegin) {
        if (!complete)
            return At::More;
        tag.cutShort = true;
        tag.end = input.size();
        return At::Tag;
    }
    tag.end = tag.dataBegin + length;
    if (tag.end == input.size())
        return complete ? At::Tag : At::More;  // the byte after it is still to come
    // A length that ends inside a UTF-8 character was counted in
    // characters: take that many characters.
    if (is_continuation(input[tag.end])) {
        bool pastEnd = false;
        if (const std::size_t end = after_characters(input, tag.dataBegin, length, pastEnd))
            tag.end = end;
        else if (pastEnd && !complete)
            return At::More;
    }
    return At::Tag;
}

} // namespace

Scan next_tag_in(std::string_view window, std::size_t from, bool complete, Tag &tag, std::size_t *length)
{
    while (from < window.size()) {
        std::size_t at = from;
        // Most tags follow the data before them directly.
        if (window[from] != '<') {
            const void *lt = std::memchr(window.data() + from, '<', window.size() - from);
            if (!lt)
                return Scan::None;
            at = std::size_t(static_cast<const char *>(lt) - window.data());
        }
        switch (tag_at(window, at, complete, tag, length)) {
        case At::Tag:
            return Scan::Tag;
        case At::More:
            return Scan::More;
        case At::NoTag:
            break;
        }
        from = at + 1;
    }
    return Scan::None;
}

bool next_tag(std::string_view input, std::size_t from, Tag &tag)
{
    return next_tag_in(input, from, true, tag) == Scan::Tag;
}

} // namespace quarbel::qrb::adif
