// SPDX-License-Identifier: GPL-3.0-or-later
#include "qrb/options.h"

#include <algorithm>

namespace quarbel::qrb {

namespace {

bool contains(const std::vector<std::string> &list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

bool Options::flag(std::string_view name) const
{
    return contains(flags, name);
}

std::optional<std::string> Options::value(std::string_view name) const
{
    for (const auto &[key, text] : values)
        if (key == name)
            return text;
    return std::nullopt;
}

void Options::expect_no_operands(const char *mode) const
{
    if (!operands.empty())
        throw BadInput{"unexpected argument " + quoted(operands.front()) + " after " + mode};
}

} // namespace quarbel::qrb
