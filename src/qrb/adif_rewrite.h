// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// qrb --adif over the bytes of a log: the log written back with DISTANCE
// (km, one decimal) and ANT_AZ (degrees, one decimal) filled in for each
// record with both grid squares, every other byte copied as it was. Read in
// one pass: what is held is the record being read, up to
// AdifRewrite::maxRecord bytes, so a log of any size takes the same memory.

#include "qrb/cli.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarbel::qrb {

// What is done with each record; each record is counted in `records` and in
// exactly one of the others.
struct AdifCounts {
    long long records = 0;
    long long filled = 0;
    long long alreadyThere = 0;
    long long noGrid = 0;       // no GRIDSQUARE
    long long noOwnGrid = 0;    // no MY_GRIDSQUARE and no --from
    long long coarseGrid = 0;   // a grid square of 2 characters: a whole field, no place to aim at
    // The log's own faults, each also told to AdifRewrite::fault:
    long long badLocator = 0;   // a grid square that is no locator of 2, 4, 6 or 8 characters
    long long cutShort = 0;     // the last record, without <EOR> or with a field past the end
    long long tooLong = 0;      // longer than AdifRewrite::maxRecord: copied as it was
};

// A record the log itself gets wrong: the log is damaged, or a field is not
// what its name says.
struct AdifFault {
    enum class Kind {
        NotALocator,    // `name` is GRIDSQUARE or MY_GRIDSQUARE, `text` its data
        PastTheEnd,     // `text` is the tag ("<COMMENT:99>") whose length runs past the end
        NoEndOfRecord,  // the log ends inside the record
    };
    Kind kind = Kind::NotALocator;
    long long record = 0;  // 1 for the first record after the header
    std::string_view name;
    std::string_view text;  // bytes of the log
};

// One change made to the log: `replaced` bytes of the log at offset `at`
// (0 for a field added) gave way to `written` bytes of output.
struct AdifEdit {
    std::size_t at = 0;
    std::size_t replaced = 0;
    std::size_t written = 0;
};

// The longest record held by default.
inline constexpr std::size_t kAdifMaxRecord = std::size_t(8) << 20;

struct AdifRewrite {
    std::optional<Station> from;  // for records without MY_GRIDSQUARE (--from)
    bool overwrite = false;       // DISTANCE and ANT_AZ already there are replaced
    std::vector<AdifEdit> *edits = nullptr;  // when given, each change, in the log's order
    // When given, each fault as it is met, in the log's order, once a record.
    // Its texts are valid during the call only.
    std::function<void(const AdifFault &)> fault;
    // A record (or a header) is held while it is read, to this many bytes;
    // a longer one is copied as it is read and left as it was (tooLong).
    // Within it, a field longer than maxRecord / 8 is passed by its length
    // in bytes.
    std::size_t maxRecord = kAdifMaxRecord;
};

// The log whole in memory.
AdifCounts rewrite_adif(std::string_view log, Output &out, const AdifRewrite &how);

// The log as `read` gives it: up to `capacity` bytes into `buffer`, their
// count returned, 0 at its end (it throws to stop the run).
using LogSource = std::function<std::size_t(char *buffer, std::size_t capacity)>;
AdifCounts rewrite_adif(const LogSource &read, Output &out, const AdifRewrite &how);

} // namespace quarbel::qrb
