// SPDX-License-Identifier: GPL-3.0-or-later
#include "qrb/adif_rewrite.h"

#include "qrb/adif.h"

#include "geodesy/beam.h"
#include "geodesy/locator_core.h"
#include "geodesy/numbers.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace quarbel::qrb {

namespace {

using adif::Tag;
using adif::TagKind;


std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// What a grid square's data gives a beam: the centre of a locator of 4, 6
// or 8 characters, or why none.
enum class Square { Locator, Field, NoLocator };
struct Judged {
    Square kind = Square::NoLocator;
    std::optional<Coordinates> centre;
};

Judged judge(std::string_view text)
{
    if (const std::optional<Coordinates> centre = square_centre(text))
        return {Square::Locator, centre};
    // A field alone (ADIF allows it) is a locator, but no place to aim at.
    if (text.size() == 2 && square_character_ok(1, char16_t(text[0])) && square_character_ok(2, char16_t(text[1])))
        return {Square::Field, std::nullopt};
    return {};
}

// Two locators alike but for the case of their letters.
bool same_locator(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

// The bytes of one tag, by their offsets in the log.
struct Field {
    std::size_t begin = 0, dataBegin = 0, end = 0;
    std::size_t nameAt = 0, nameSize = 0, typeAt = 0, typeSize = 0;
};

class LogWriter {
public:
    LogWriter(Output &out, const AdifRewrite &how)
        : m_out(out), m_from(how.from), m_overwrite(how.overwrite), m_edits(how.edits), m_fault(how.fault),
          m_maxRecord(std::max<std::size_t>(how.maxRecord, 1024)), m_maxField(m_maxRecord / 8)
    {
        if (m_from && m_from->locator)
            m_fromText = *m_from->locator;
    }

    AdifCounts run(std::string_view log)
    {
        m_window = log;
        m_complete = true;
        scan();
        return m_counts;
    }

    AdifCounts run(const LogSource &read)
    {
        m_read = &read;
        m_buffer.resize(kChunk);
        m_complete = false;
        try {
            scan();
        } catch (...) {
            flush();  // what was read before a failure is written all the same
            throw;
        }
        return m_counts;
    }

private:
    // Bytes asked of the source at a time, and the least room left for them.
    static constexpr std::size_t kChunk = std::size_t(1) << 20;

    struct Fields {
        bool any = false;
        bool cutShort = false;
        // The first field whose length runs past the end: its tag's place
        // in the log, and a copy when it was passed unread (no longer held).
        std::size_t cutShortAt = 0, cutShortSize = 0;
        std::string cutShortCopy;
        std::optional<Field> grid, ownGrid, distance, azimuth;
    };

    std::size_t window_end() const { return m_base + m_window.size(); }

    // Where what must stay in memory begins: the record being read, or
    // only the tag being read while a record too long is passed.
    std::size_t hold_from() const { return m_passing ? std::min(m_pos, window_end()) : m_recordStart; }

    void scan()
    {
        Tag tag;
        for (;;) {
            if (m_pos >= window_end() && !m_complete) {
                refill();
                continue;
            }
            std::size_t length = 0;
            const adif::Scan found =
                m_pos >= window_end() ? adif::Scan::None
                                      : adif::next_tag_in(m_window, m_pos - m_base, m_complete, tag, &length);
            if (found == adif::Scan::Tag) {
                take(tag);
                m_pos = m_base + tag.end;
            } else if (found == adif::Scan::None) {
                if (m_complete)
                    break;
                m_pos = window_end();
                refill();
            } else {
                m_pos = m_base + tag.begin;
                if (m_passing && tag.dataBegin != 0 && length > m_maxField) {
                    // Too long to hold: passed by its length in bytes.
                    m_skippedTag.assign(m_window.substr(tag.begin, tag.dataBegin - tag.begin));
                    m_skippedAt = m_base + tag.begin;
                    m_pos = m_base + tag.dataBegin + length;
                }
                refill();
            }
        }
        if (m_pos > window_end() && !m_fields.cutShort) {  // a field passed unread ran past the end
            m_fields.cutShort = true;
            m_fields.cutShortAt = m_skippedAt;
            m_fields.cutShortSize = m_skippedTag.size();
            m_fields.cutShortCopy = m_skippedTag;
        }
        if (m_fields.any) {  // a last record without its end
            ++m_counts.records;
            ++m_counts.cutShort;
            if (m_fields.cutShort)
                tell(AdifFault::Kind::PastTheEnd, {}, cut_short_tag());
            else
                tell(AdifFault::Kind::NoEndOfRecord, {}, {});
        }
        copy_to(window_end());
        flush();
    }

    // The output gathered into blocks: one write for many small pieces.
    static constexpr std::size_t kPending = std::size_t(1) << 16;

    void put(std::string_view bytes)
    {
        if (bytes.size() >= kPending) {  // a long run of the log: as it is
            flush();
            m_out.write(bytes);
            return;
        }
        m_pending += bytes;
        if (m_pending.size() >= kPending)
            flush();
    }

    void flush()
    {
        m_out.write(m_pending);
        m_pending.clear();
    }

    // Writes what need not stay, keeps the rest at the buffer's start and
    // reads on after it.
    void refill()
    {
        if (!m_passing && window_end() - m_recordStart >= m_maxRecord) {
            m_passing = true;
            m_fields.grid = m_fields.ownGrid = m_fields.distance = m_fields.azimuth = std::nullopt;
        }
        copy_to(hold_from());
        const std::size_t keep = m_copied - m_base;
        const std::size_t held = m_window.size() - keep;
        std::memmove(m_buffer.data(), m_buffer.data() + keep, held);
        m_base = m_copied;
        if (m_buffer.size() - held < kChunk / 2)
            m_buffer.resize(m_buffer.size() * 2);
        const std::size_t n = (*m_read)(m_buffer.data() + held, m_buffer.size() - held);
        m_window = std::string_view(m_buffer.data(), held + n);
        if (n == 0)
            m_complete = true;
    }

    Field field(const Tag &tag) const
    {
        Field f;
        f.begin = m_base + tag.begin;
        f.dataBegin = m_base + tag.dataBegin;
        f.end = m_base + tag.end;
        f.nameAt = m_base + std::size_t(tag.name.data() - m_window.data());
        f.nameSize = tag.name.size();
        f.typeAt = tag.type.empty() ? 0 : m_base + std::size_t(tag.type.data() - m_window.data());
        f.typeSize = tag.type.size();
        return f;
    }

    void take(const Tag &tag)
    {
        switch (tag.kind) {
        case TagKind::EndOfRecord:
            m_inHeader = false;
            ++m_counts.records;
            write_record(m_base + tag.begin);
            m_fields = {};
            m_passing = false;
            m_recordStart = m_base + tag.end;
            break;
        case TagKind::EndOfHeader:
            // The header is all before the first <EOH>, if it comes before
            // the first <EOR>; the fields in it are none of a record's.
            if (m_inHeader) {
                m_inHeader = false;
                m_fields = {};
                m_passing = false;
                m_recordStart = m_base + tag.end;
            }
            break;
        case TagKind::Field:
            m_fields.any = true;
            if (tag.cutShort && !m_fields.cutShort) {
                m_fields.cutShort = true;
                m_fields.cutShortAt = m_base + tag.begin;
                m_fields.cutShortSize = tag.dataBegin - tag.begin;
            }
            if (!m_passing)
                note(tag);
            break;
        }
    }

    void note(const Tag &tag)
    {
        auto keep = [&](std::optional<Field> &slot) {
            if (!slot)
                slot = field(tag);
        };
        switch (tag.name.size()) {
        case 10:
            if (adif::name_is(tag.name, "GRIDSQUARE"))
                keep(m_fields.grid);
            break;
        case 13:
            if (adif::name_is(tag.name, "MY_GRIDSQUARE"))
                keep(m_fields.ownGrid);
            break;
        case 8:
            if (adif::name_is(tag.name, "DISTANCE"))
                keep(m_fields.distance);
            break;
        case 6:
            if (adif::name_is(tag.name, "ANT_AZ"))
                keep(m_fields.azimuth);
            break;
        default:
            break;
        }
    }

    // The tag of the record's field cut short: the log's own bytes while
    // they are held.
    std::string_view cut_short_tag() const
    {
        if (m_fields.cutShortAt >= m_base && m_fields.cutShortAt + m_fields.cutShortSize <= window_end())
            return bytes(m_fields.cutShortAt, m_fields.cutShortSize);
        return m_fields.cutShortCopy;
    }

    // Bytes of the log still in the window.
    std::string_view bytes(std::size_t at, std::size_t size) const { return m_window.substr(at - m_base, size); }

    std::string_view data(const Field &f) const { return bytes(f.dataBegin, f.end - f.dataBegin); }

    void tell(AdifFault::Kind kind, std::string_view name, std::string_view text)
    {
        if (m_fault)
            m_fault(AdifFault{kind, m_counts.records, name, text});
    }

    void copy_to(std::size_t end)
    {
        end = std::min(end, window_end());
        if (end > m_copied)
            put(bytes(m_copied, end - m_copied));
        m_copied = std::max(m_copied, end);
    }

    // "<NAME:LENGTH[:TYPE]>value", the name (and type) as the log wrote them,
    // in place of `replaced` bytes of the log at `at`.
    void write_field(std::size_t at, std::size_t replaced, std::string_view name, std::string_view type,
                     std::string_view value, std::string_view after = {})
    {
        const std::size_t before = m_pending.size();
        char length[24];
        const auto counted = std::to_chars(length, length + sizeof length, value.size());
        m_pending += '<';
        m_pending += name;
        m_pending += ':';
        m_pending.append(length, counted.ptr);
        if (!type.empty()) {
            m_pending += ':';
            m_pending += type;
        }
        m_pending += '>';
        m_pending += value;
        m_pending += after;
        if (m_edits)
            m_edits->push_back(AdifEdit{at, replaced, m_pending.size() - before});
        if (m_pending.size() >= kPending)
            flush();
    }

    // A log's own station is most often one locator all through it.
    const Judged &judge_own(std::string_view text)
    {
        if (!m_ownKnown || text != m_ownText) {
            m_ownText.assign(text);
            m_own = judge(text);
            m_ownKnown = true;
        }
        return m_own;
    }

    // The record whose <EOR> is at `end`.
    void write_record(std::size_t end)
    {
        const Fields &fields = m_fields;
        if (fields.cutShort) {
            ++m_counts.cutShort;
            tell(AdifFault::Kind::PastTheEnd, {}, cut_short_tag());
            return;  // copied as it is with the rest
        }
        if (m_passing) {
            ++m_counts.tooLong;
            return;
        }
        // A field written empty (a logger's empty column) holds no value: a
        // grid square that is none, a distance or azimuth still to fill,
        // where it stands.
        auto blank = [this](const std::optional<Field> &f) { return f && trimmed(data(*f)).empty(); };
        // A grid square that is no locator is a fault of the log, whatever
        // else the record holds or lacks.
        const bool hasGrid = fields.grid && !blank(fields.grid);
        const bool hasOwnGrid = fields.ownGrid && !blank(fields.ownGrid);
        const std::string_view dxText = hasGrid ? trimmed(data(*fields.grid)) : std::string_view();
        const std::string_view ownGridText = hasOwnGrid ? trimmed(data(*fields.ownGrid)) : std::string_view();
        const Judged dxSquare = hasGrid ? judge(dxText) : Judged{};
        const Judged ownSquare = hasOwnGrid ? judge_own(ownGridText) : Judged{};
        if (hasGrid && dxSquare.kind == Square::NoLocator) {
            ++m_counts.badLocator;
            tell(AdifFault::Kind::NotALocator, "GRIDSQUARE", dxText);
            return;
        }
        if (hasOwnGrid && ownSquare.kind == Square::NoLocator) {
            ++m_counts.badLocator;
            tell(AdifFault::Kind::NotALocator, "MY_GRIDSQUARE", ownGridText);
            return;
        }
        const bool fillDistance = !fields.distance || m_overwrite || blank(fields.distance);
        const bool fillAzimuth = !fields.azimuth || m_overwrite || blank(fields.azimuth);
        if (!fillDistance && !fillAzimuth) {
            ++m_counts.alreadyThere;
            return;
        }
        if (!hasGrid) {
            ++m_counts.noGrid;
            return;
        }
        if (!hasOwnGrid && !m_from) {
            ++m_counts.noOwnGrid;
            return;
        }
        if (dxSquare.kind == Square::Field || (hasOwnGrid && ownSquare.kind == Square::Field)) {
            ++m_counts.coarseGrid;
            return;
        }
        const std::optional<Coordinates> dx = dxSquare.centre;
        const std::string_view ownText = hasOwnGrid ? ownGridText : std::string_view(m_fromText);
        const std::optional<Coordinates> own = hasOwnGrid ? ownSquare.centre : m_from->position;

        // The beam panel shows 0 and 0 when both ends are the same locator.
        BeamResult beam;
        if (!same_locator(ownText, dxText))
            beam = great_circle_beam(*own, *dx);
        m_distance.clear();
        append_computed(m_distance, beam.distance_km, 1, '.');
        m_azimuth.clear();
        append_computed(m_azimuth, beam.azimuth, 1, '.');

        // Fields already there are replaced where they stand; new ones go
        // just before <EOR>.
        const Field *replaced[2] = {fillDistance && fields.distance ? &*fields.distance : nullptr,
                                    fillAzimuth && fields.azimuth ? &*fields.azimuth : nullptr};
        if (replaced[0] && replaced[1] && replaced[1]->begin < replaced[0]->begin)
            std::swap(replaced[0], replaced[1]);
        for (const Field *f : replaced) {
            if (!f)
                continue;
            copy_to(f->begin);
            const std::string_view name = bytes(f->nameAt, f->nameSize);
            const bool isDistance = adif::name_is(name, "DISTANCE");
            write_field(f->begin, f->end - f->begin, name, f->typeSize ? bytes(f->typeAt, f->typeSize) : std::string_view(),
                        isDistance ? m_distance : m_azimuth);
            m_copied = f->end;
        }
        copy_to(end);
        if (fillDistance && !fields.distance)
            write_field(end, 0, "DISTANCE", {}, m_distance, " ");
        if (fillAzimuth && !fields.azimuth)
            write_field(end, 0, "ANT_AZ", {}, m_azimuth, " ");
        ++m_counts.filled;
    }

    Output &m_out;
    std::optional<Station> m_from;
    std::string m_fromText;
    bool m_overwrite;
    std::vector<AdifEdit> *m_edits;
    const std::function<void(const AdifFault &)> &m_fault;
    const std::size_t m_maxRecord, m_maxField;

    // The window: the log's bytes from offset m_base, all of them to its
    // end when m_complete. Offsets below are the log's own.
    const LogSource *m_read = nullptr;
    std::string m_buffer;
    std::string_view m_window;
    std::size_t m_base = 0;
    bool m_complete = false;

    std::size_t m_pos = 0;          // where reading goes on
    std::size_t m_copied = 0;       // written up to here
    std::size_t m_recordStart = 0;  // after the last <EOR>, or the header
    bool m_inHeader = true;         // no <EOH> nor <EOR> yet
    bool m_passing = false;         // the record is too long to hold
    std::string m_skippedTag;       // the last field passed unread, as written
    std::size_t m_skippedAt = 0;    // and where it was
    Fields m_fields;
    AdifCounts m_counts;
    std::string m_pending, m_distance, m_azimuth;
    bool m_ownKnown = false;
    std::string m_ownText;
    Judged m_own;
};
} // namespace

AdifCounts rewrite_adif(std::string_view log, Output &out, const AdifRewrite &how)
{
    return LogWriter(out, how).run(log);
}

AdifCounts rewrite_adif(const LogSource &read, Output &out, const AdifRewrite &how)
{
    return LogWriter(out, how).run(read);
}

} // namespace quarbel::qrb
