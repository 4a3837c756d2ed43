// SPDX-License-Identifier: GPL-3.0-or-later
// qrb --adif over any bytes, through the rewrite the command runs on a file,
// its output caught in memory. Each input is a whole log, run plainly, with
// --from and with --from --overwrite. What a user relies on:
// - the output is the log with the reported changes and nothing else: taking
//   the added fields out (or, with --overwrite, putting the replaced ones
//   back) gives the log byte for byte; without --overwrite only additions,
//   each just before an <EOR>, and empty fields filled where they stand; no
//   record computed, no change at all;
// - every field written is <DISTANCE:n>, <ANT_AZ:n> (or, replacing, the name
//   and type as the log wrote them), n the count of its bytes, one decimal,
//   a distance on the program's sphere and an azimuth of 0 to 360;
// - the output reads as the same records: its tags are the log's tags with
//   the new fields among them, so no field swallows another;
// - each record is counted once, and the result run through again is
//   unchanged;
// - each damaged record (a grid square that is no locator, a field past the
//   end, no <EOR> at the end) is told once, in the log's order, by its
//   number, and with the bytes the log holds.

#include "fuzz_support.h"

#include "qrb/adif.h"
#include "qrb/adif_rewrite.h"

#include "geodesy/beam.h"
#include "geodesy/locator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace quarbel;
using namespace quarbel::qrb;

namespace {

struct Result {
    std::string out;
    AdifCounts counts;
    std::vector<AdifEdit> edits;
    std::vector<AdifFault> faults;
};

ssize_t append_to_string(void *cookie, const char *bytes, size_t size)
{
    static_cast<std::string *>(cookie)->append(bytes, size);
    return ssize_t(size);
}

// The rewrite into memory, through the same buffered Output as standard
// output (a stream of our own: the Output gives it its buffer).
Result rewrite(std::string_view log, const AdifRewrite &options)
{
    Result result;
    cookie_io_functions_t io{};
    io.write = append_to_string;
    std::FILE *file = fopencookie(&result.out, "w", io);
    fuzz::require(file != nullptr, "no stream in memory");
    {
        Output out(file);
        AdifRewrite how = options;
        how.edits = &result.edits;
        how.fault = [&result](const AdifFault &fault) { result.faults.push_back(fault); };
        result.counts = rewrite_adif(log, out, how);
        fuzz::require(out.finish(), "output reported lost");
    }
    std::fclose(file);
    return result;
}

// The same read from a source `block` bytes at a time, as a pipe gives a
// log: the result must be the same, byte for byte.
void check_streamed(std::string_view log, const AdifRewrite &options, const Result &whole, std::size_t block)
{
    std::string out;
    cookie_io_functions_t io{};
    io.write = append_to_string;
    std::FILE *file = fopencookie(&out, "w", io);
    fuzz::require(file != nullptr, "no stream in memory");
    AdifCounts counts;
    std::vector<AdifEdit> edits;
    std::vector<std::string> faults;
    {
        Output out(file);
        AdifRewrite how = options;
        how.edits = &edits;
        how.fault = [&faults](const AdifFault &fault) { faults.emplace_back(fault.text); };
        std::size_t given = 0;
        counts = rewrite_adif(
            [&](char *to, std::size_t capacity) {
                const std::size_t n = std::min({block, capacity, log.size() - given});
                std::memcpy(to, log.data() + given, n);
                given += n;
                return n;
            },
            out, how);
        fuzz::require(out.finish(), "output reported lost");
    }
    std::fclose(file);
    fuzz::require(out == whole.out, "read in blocks, the log gives another output");
    fuzz::require(counts.records == whole.counts.records && counts.filled == whole.counts.filled
                      && counts.cutShort == whole.counts.cutShort && counts.badLocator == whole.counts.badLocator
                      && counts.tooLong == 0,
                  "read in blocks, the log gives other counts");
    fuzz::require(edits.size() == whole.edits.size(), "read in blocks, the log gives other changes");
    for (std::size_t i = 0; i < edits.size(); ++i)
        fuzz::require(edits[i].at == whole.edits[i].at && edits[i].replaced == whole.edits[i].replaced
                          && edits[i].written == whole.edits[i].written,
                      "read in blocks, the log gives other changes");
    fuzz::require(faults.size() == whole.faults.size(), "read in blocks, the log tells other faults");
    for (std::size_t i = 0; i < faults.size(); ++i)
        fuzz::require(faults[i] == whole.faults[i].text, "read in blocks, the log tells other faults");
}

// A field's data of blanks and line ends only: a field with no value.
bool blank(std::string_view data)
{
    for (const char c : data)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

struct TagText {
    adif::TagKind kind;
    std::size_t begin, dataBegin, end;
    std::string_view name, type;
};

std::vector<TagText> tags_of(std::string_view text)
{
    std::vector<TagText> tags;
    adif::Tag tag;
    std::size_t from = 0;
    while (adif::next_tag(text, from, tag)) {
        tags.push_back({tag.kind, tag.begin, tag.dataBegin, tag.end, tag.name, tag.type});
        from = tag.end;
    }
    return tags;
}

// The tag of `tags` that starts at `at`, or null.
const TagText *tag_at(const std::vector<TagText> &tags, std::size_t at)
{
    for (const TagText &t : tags)
        if (t.begin == at)
            return &t;
    return nullptr;
}

bool all_digits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A value written: whole digits without a leading zero, a point, one digit;
// its value in tenths.
bool one_decimal(std::string_view v, long long &tenths)
{
    if (v.size() < 3 || v[v.size() - 2] != '.')
        return false;
    const std::string_view whole = v.substr(0, v.size() - 2), decimal = v.substr(v.size() - 1);
    if (!all_digits(whole) || !all_digits(decimal) || (whole.size() > 1 && whole[0] == '0') || whole.size() > 6)
        return false;
    tenths = std::stoll(std::string(whole)) * 10 + (decimal[0] - '0');
    return true;
}

// A field written: "<NAME:LENGTH[:TYPE]>VALUE" and what follows it. Read
// here by its own rules, not the log reader's, so that a fault shared with
// the reader still shows.
struct Written {
    std::string_view name, type, value, after;
};

Written read_written(std::string_view w)
{
    Written f;
    fuzz::require(!w.empty() && w[0] == '<', "field written does not start with <");
    const std::size_t close = w.find('>');
    fuzz::require(close != std::string_view::npos, "field written without >");
    const std::string_view inside = w.substr(1, close - 1);
    const std::size_t colon = inside.find(':');
    fuzz::require(colon != std::string_view::npos, "field written without a length");
    f.name = inside.substr(0, colon);
    std::string_view length = inside.substr(colon + 1);
    if (const std::size_t typeColon = length.find(':'); typeColon != std::string_view::npos) {
        f.type = length.substr(typeColon + 1);
        fuzz::require(!f.type.empty(), "field written with an empty type");
        length = length.substr(0, typeColon);
    }
    fuzz::require(all_digits(length) && (length.size() == 1 || length[0] != '0'),
                  "length of a field written is not a plain number");
    const std::size_t count = std::stoul(std::string(length));
    fuzz::require(count <= w.size() - close - 1, "length of a field written runs past it");
    f.value = w.substr(close + 1, count);
    f.after = w.substr(close + 1 + count);
    fuzz::require(length == std::to_string(f.value.size()), "length of a field written is not its bytes");
    return f;
}

void check_value(const Written &f)
{
    long long tenths = 0;
    fuzz::require(one_decimal(f.value, tenths), "value written is not one decimal");
    if (adif::name_is(f.name, "DISTANCE")) {
        // Half the circumference, 20001.6 km, is the farthest point.
        fuzz::require(tenths <= 200016, "DISTANCE beyond the antipode");
    } else {
        fuzz::require(adif::name_is(f.name, "ANT_AZ"), "field written is neither DISTANCE nor ANT_AZ");
        // 359.95 and above round to 360.0 as the beam panel shows them.
        fuzz::require(tenths <= 3600, "ANT_AZ beyond 360");
    }
}

void check(std::string_view log, const AdifRewrite &how, const Result &r)
{
    const AdifCounts &c = r.counts;
    fuzz::require(c.records == c.filled + c.alreadyThere + c.noGrid + c.noOwnGrid + c.coarseGrid + c.badLocator
                          + c.cutShort + c.tooLong,
                  "a record counted other than once");
    fuzz::require(c.cutShort <= 1, "more than the last record cut short");
    fuzz::require(r.faults.size() == std::size_t(c.badLocator + c.cutShort), "a damaged record told other than once");
    long long lastRecord = 0;
    for (const AdifFault &f : r.faults) {
        fuzz::require(f.record > lastRecord && f.record <= c.records, "faults out of order or of no record");
        lastRecord = f.record;
        const bool inLog = f.text.empty()
                           || (f.text.data() >= log.data() && f.text.data() + f.text.size() <= log.data() + log.size());
        fuzz::require(inLog, "a fault told with bytes that are not the log's");
        switch (f.kind) {
        case AdifFault::Kind::NotALocator:
            fuzz::require(f.name == "GRIDSQUARE" || f.name == "MY_GRIDSQUARE", "a fault of a field that is no grid square");
            fuzz::require(!f.text.empty() && !square_centre(f.text), "a locator told as none");
            break;
        case AdifFault::Kind::PastTheEnd:
            fuzz::require(f.record == c.records && f.text.size() >= 4 && f.text.front() == '<' && f.text.back() == '>',
                          "a field past the end told other than as the last record's tag");
            break;
        case AdifFault::Kind::NoEndOfRecord:
            fuzz::require(f.record == c.records && f.text.empty(), "a record without its end that is not the last");
            break;
        }
    }
    fuzz::require(c.filled >= 0 && c.filled <= c.records, "more records filled than read");
    fuzz::require(r.edits.size() >= std::size_t(c.filled) && r.edits.size() <= 2 * std::size_t(c.filled),
                  "changes do not match the records filled");

    const std::vector<TagText> logTags = tags_of(log);

    // The output is the log with the changes spliced in, nothing else.
    std::size_t inPos = 0, outPos = 0;
    std::size_t lastInsertAt = std::string_view::npos, insertsThere = 0;
    std::vector<TagText> expected;  // the output's tags, as the changes make them
    std::size_t nextLogTag = 0;
    auto carry_tags_before = [&](std::size_t inEnd, long long shift) {
        while (nextLogTag < logTags.size() && logTags[nextLogTag].begin < inEnd) {
            TagText t = logTags[nextLogTag++];
            t.begin += shift;
            t.dataBegin += shift;
            t.end += shift;
            expected.push_back(t);
        }
    };
    for (const AdifEdit &e : r.edits) {
        fuzz::require(e.at >= inPos && e.at <= log.size() && e.replaced <= log.size() - e.at,
                      "changes out of order or outside the log");
        const std::size_t kept = e.at - inPos;
        fuzz::require(outPos + kept + e.written <= r.out.size(), "output shorter than its changes");
        fuzz::require(std::string_view(r.out).substr(outPos, kept) == log.substr(inPos, kept),
                      "a byte changed outside the fields written");
        carry_tags_before(e.at, (long long)outPos - (long long)inPos);
        outPos += kept;
        const std::string_view w = std::string_view(r.out).substr(outPos, e.written);
        const Written f = read_written(w);
        check_value(f);
        if (e.replaced == 0) {
            // Added just before the record's <EOR>, with a blank after it,
            // DISTANCE first, each once.
            const TagText *end = tag_at(logTags, e.at);
            fuzz::require(end && end->kind == adif::TagKind::EndOfRecord, "field added elsewhere than before <EOR>");
            fuzz::require(f.name == "DISTANCE" || f.name == "ANT_AZ", "field added under another name");
            fuzz::require(f.type.empty() && f.after == " ", "field added not as <NAME:LENGTH>VALUE and a blank");
            if (e.at == lastInsertAt) {
                ++insertsThere;
                fuzz::require(insertsThere == 2 && f.name == "ANT_AZ", "a field added twice to one record");
            } else {
                lastInsertAt = e.at;
                insertsThere = 1;
            }
        } else {
            const TagText *old = tag_at(logTags, e.at);
            fuzz::require(old && old->kind == adif::TagKind::Field && old->end - old->begin == e.replaced,
                          "replaced bytes are not one field of the log");
            fuzz::require(how.overwrite || blank(log.substr(old->dataBegin, old->end - old->dataBegin)),
                          "a field with a value replaced without --overwrite");
            fuzz::require(adif::name_is(old->name, "DISTANCE") || adif::name_is(old->name, "ANT_AZ"),
                          "a field replaced that is neither DISTANCE nor ANT_AZ");
            fuzz::require(f.name == old->name && f.type == old->type && f.after.empty(),
                          "replacing field does not keep the name and type as written");
            fuzz::require(nextLogTag < logTags.size() && logTags[nextLogTag].begin == e.at,
                          "replaced field is not the next tag of the log");
            ++nextLogTag;  // the old field gives way to the new one
        }
        const std::size_t fieldLength = e.written - f.after.size();
        const std::size_t dataBegin = outPos + (w.find('>') + 1);
        expected.push_back({adif::TagKind::Field, outPos, dataBegin, outPos + fieldLength, f.name, f.type});
        outPos += e.written;
        inPos = e.at + e.replaced;
    }
    fuzz::require(r.out.size() - outPos == log.size() - inPos
                      && std::string_view(r.out).substr(outPos) == log.substr(inPos),
                  "a byte changed after the last field written");
    carry_tags_before(log.size() + 1, (long long)outPos - (long long)inPos);

    // The output reads as the same records.
    const std::vector<TagText> outTags = tags_of(r.out);
    fuzz::require(outTags.size() == expected.size(), "output reads as other tags than the log");
    for (std::size_t i = 0; i < outTags.size(); ++i) {
        const TagText &a = outTags[i], &b = expected[i];
        fuzz::require(a.kind == b.kind && a.begin == b.begin && a.dataBegin == b.dataBegin && a.end == b.end
                          && a.name == b.name && a.type == b.type,
                      "output reads as other tags than the log");
    }

    if (!how.overwrite)
        fuzz::require(r.edits.empty() == (r.out == log), "output differs without a change reported");
}

// Case-blind search for a name in the raw bytes.
bool mentions(std::string_view log, std::string_view upper)
{
    for (std::size_t i = 0; i + upper.size() <= log.size(); ++i)
        if (adif::name_is(log.substr(i, upper.size()), upper))
            return true;
    return false;
}

// Stations of --from: both hemispheres, the corners of the grid, both cases.
const char *const kFrom[] = {"JN18EU", "fn42", "RR99XX99", "AA00AA00", "JJ00aa", "pm95vq", "BL11BH16"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view log(reinterpret_cast<const char *>(data), size);
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += data[i];
    const Station from = read_locator("--from", kFrom[sum % (sizeof kFrom / sizeof *kFrom)]);

    AdifRewrite plain, withFrom, overwrite;
    withFrom.from = from;
    overwrite.from = from;
    overwrite.overwrite = true;

    const Result first = rewrite(log, plain);
    check(log, plain, first);
    check_streamed(log, plain, first, 1 + sum % 13);
    if (!mentions(log, "GRIDSQUARE"))
        fuzz::require(first.counts.filled == 0 && first.out == log, "a log without grid squares changed");
    for (const AdifRewrite *how : {&plain, &withFrom, &overwrite}) {
        const Result once = how == &plain ? first : rewrite(log, *how);
        if (how != &plain)
            check(log, *how, once);
        // Through again: nothing left to add, the same values replaced.
        const Result twice = rewrite(once.out, *how);
        fuzz::require(twice.out == once.out, "the result run through again changes");
        if (!how->overwrite)
            fuzz::require(twice.edits.empty() && twice.counts.filled == 0, "the result run through again is filled");
    }
    return 0;
}
