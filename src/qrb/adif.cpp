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
// no such characters.
std::size_t after_characters(std::string_view input, std::size_t at, std::size_t count)
{
    for (; count > 0; --count) {
        if (at >= input.size())
            return 0;
        const auto lead = static_cast<unsigned char>(input[at]);
        const std::size_t bytes = lead < 0x80   ? 1
                                  : lead < 0xc2 ? 0
                                  : lead < 0xe0 ? 2
                                  : lead < 0xf0 ? 3
                                  : lead < 0xf5 ? 4
                                                : 0;
        if (bytes == 0 || at + bytes > input.size())
            return 0;
        for (std::size_t k = 1; k < bytes; ++k)
            if (!is_continuation(input[at + k]))
                return 0;
        at += bytes;
    }
    return at;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c; }

// A tag starting at input[at] == '<', or false.
bool tag_at(std::string_view input, std::size_t at, Tag &tag)
{
    const std::size_t limit = std::min(input.size(), at + kMaxTag);
    std::size_t i = at + 1;
    const std::size_t nameBegin = i;
    while (i < limit && input[i] != ':' && input[i] != '>' && input[i] != '<')
        ++i;
    if (i >= limit || input[i] == '<' || i == nameBegin)
        return false;
    tag.begin = at;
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
            return false;
        return true;
    }
    ++i;  // ':'
    std::size_t length = 0;
    const std::size_t digitsBegin = i;
    while (i < limit && is_digit(input[i])) {
        length = length * 10 + std::size_t(input[i] - '0');
        if (length > input.size())  // stays a number; runs past the end anyway
            length = input.size() + 1;
        ++i;
    }
    if (i == digitsBegin || i >= limit)
        return false;
    if (input[i] == ':') {
        const std::size_t typeBegin = ++i;
        while (i < limit && input[i] != '>' && input[i] != '<' && input[i] != ':')
            ++i;
        if (i >= limit || input[i] != '>')
            return false;
        tag.type = input.substr(typeBegin, i - typeBegin);
    }
    if (input[i] != '>')
        return false;
    tag.kind = TagKind::Field;
    tag.dataBegin = i + 1;
    if (length > input.size() - tag.dataBegin) {
        tag.cutShort = true;
        tag.end = input.size();
    } else {
        tag.end = tag.dataBegin + length;
        // A length that ends inside a UTF-8 character was counted in
        // characters: take that many characters.
        if (tag.end < input.size() && is_continuation(input[tag.end])) {
            if (const std::size_t end = after_characters(input, tag.dataBegin, length))
                tag.end = end;
        }
    }
    return true;
}

} // namespace

bool name_is(std::string_view name, std::string_view upperName)
{
    if (name.size() != upperName.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (upper(name[i]) != upperName[i])
            return false;
    return true;
}

bool next_tag(std::string_view input, std::size_t from, Tag &tag)
{
    while (from < input.size()) {
        const void *lt = std::memchr(input.data() + from, '<', input.size() - from);
        if (!lt)
            return false;
        const std::size_t at = std::size_t(static_cast<const char *>(lt) - input.data());
        if (tag_at(input, at, tag))
            return true;
        from = at + 1;
    }
    return false;
}

} // namespace quarbel::qrb::adif
