// SPDX-License-Identifier: GPL-3.0-or-later
// The ADIF tag reader of qrb --adif over any bytes: every tag lies inside the
// input, in order, without overlap, and reading always moves forward, so a
// damaged log can neither send the writer outside the file nor make it loop.

#include "fuzz_support.h"

#include "qrb/adif.h"

#include <string_view>

using namespace quarbel::qrb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    adif::Tag tag;
    std::size_t from = 0, previousEnd = 0;
    std::size_t tags = 0;
    while (adif::next_tag(input, from, tag)) {
        fuzz::require(tag.begin >= from && tag.begin >= previousEnd, "tag before the reading point");
        fuzz::require(tag.begin < tag.dataBegin && tag.dataBegin <= tag.end, "tag parts out of order");
        fuzz::require(tag.end <= size, "tag runs past the input");
        fuzz::require(input[tag.begin] == '<', "tag does not start at '<'");
        if (tag.kind == adif::TagKind::Field) {
            fuzz::require(!tag.name.empty(), "field without a name");
            fuzz::require(tag.name.data() > input.data() + tag.begin
                              && tag.name.data() + tag.name.size() < input.data() + tag.dataBegin,
                          "name outside its tag");
        }
        fuzz::require(tag.end > from, "reading does not move forward");
        previousEnd = tag.end;
        from = tag.end;
        fuzz::require(++tags <= size, "more tags than bytes");
    }
    return 0;
}
