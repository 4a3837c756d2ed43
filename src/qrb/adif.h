// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ADI form of an ADIF log, read over its bytes without changing any: a
// header ending in <EOH>, then records of <NAME:LENGTH[:TYPE]>data fields
// ending in <EOR>. Names in any case; the length counts bytes. Everything
// between fields (line ends, blanks, comments, text that is no tag) is
// left where it is, so a writer can copy the input and change only what it
// means to.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace quarbel::qrb::adif {

enum class TagKind {
    Field,        // <NAME:LENGTH[:TYPE]> and its data
    EndOfHeader,  // <EOH>
    EndOfRecord,  // <EOR>
};

struct Tag {
    TagKind kind = TagKind::Field;
    std::size_t begin = 0;    // offset of '<'
    std::size_t dataBegin = 0;  // just after '>'
    std::size_t end = 0;      // just after the data (after '>' for EOH and EOR)
    std::string_view name;    // as written
    std::string_view type;    // as written, empty when not given
    bool cutShort = false;    // the length runs past the end of the input
};

// Finds the next tag at or after `from`. A '<' that starts no well-formed
// tag (no '>' soon after, a length that is not digits, a tag without a
// length other than EOH and EOR) is ordinary text. False at the end.
bool next_tag(std::string_view input, std::size_t from, Tag &tag);

enum class Scan {
    Tag,   // `tag` found
    None,  // no tag from `from` to the end of the window
    More,  // what the window holds cannot tell: read on and scan again from tag.begin
};

// The same over a window of a longer input, `complete` when the input ends
// with the window. Gives exactly what next_tag gives over the whole input:
// a tag that the window's end could change (a '<' too near it, a field whose
// data runs past it) is More, with tag.begin at its '<'. For a field, More
// also sets tag.dataBegin and `length` (in bytes, at most kHugeLength) once
// its '<NAME:LENGTH[:TYPE]>' is whole in the window (tag.dataBegin stays 0
// otherwise), so that a reader that cannot hold the data can pass it.
Scan next_tag_in(std::string_view window, std::size_t from, bool complete, Tag &tag, std::size_t *length = nullptr);

// Lengths beyond this are read as this: past the end of any input. 2^60
// with a 64-bit size_t; with a 32-bit one (armhf) the largest a reader can
// still count on by tens without overflow.
inline constexpr std::size_t kHugeLength = std::size_t(
    std::min<std::uint64_t>(std::uint64_t(1) << 60, (std::numeric_limits<std::size_t>::max() - 9) / 10));

// Whether a name is `upper` (given in upper case) in any case.
inline bool name_is(std::string_view name, std::string_view upper)
{
    if (name.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if ((c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c) != upper[i])
            return false;
    }
    return true;
}

} // namespace quarbel::qrb::adif
