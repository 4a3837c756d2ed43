#include "qrb/adif_rewrite.h"

#include "qrb/adif.h"

#include "geodesy/beam.h"
#include "geodesy/locator.h"
#include "geodesy/numbers.h"

#include <algorithm>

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

class LogWriter {
public:
    LogWriter(std::string_view log, Output &out, const AdifRewrite &how)
        : m_log(log), m_out(out), m_from(how.from), m_overwrite(how.overwrite), m_edits(how.edits), m_fault(how.fault)
    {
        if (m_from && m_from->locator)
            m_fromText = m_from->locator->toStdString();
    }

    AdifCounts run()
    {
        std::size_t pos = header_end();
        copy_to(pos);
        // Records: fields up to <EOR>; the bytes between them are copied.
        Fields fields;
        Tag tag;
        while (adif::next_tag(m_log, pos, tag)) {
            pos = tag.end;
            if (tag.kind == TagKind::EndOfRecord) {
                ++m_counts.records;
                write_record(tag, fields);
                fields = {};
            } else if (tag.kind == TagKind::Field) {
                fields.any = true;
                if (tag.cutShort && !fields.cutShort)
                    fields.cutShort = tag;
                note(fields, tag);
            }
        }
        if (fields.any) {  // a last record without its end
            ++m_counts.records;
            ++m_counts.cutShort;
            if (fields.cutShort)
                tell(AdifFault::Kind::PastTheEnd, {}, tag_text(*fields.cutShort));
            else
                tell(AdifFault::Kind::NoEndOfRecord, {}, {});
        }
        copy_to(m_log.size());
        return m_counts;
    }

private:
    struct Fields {
        bool any = false;
        std::optional<Tag> cutShort;  // the first field whose length runs past the end
        std::optional<Tag> grid, ownGrid, distance, azimuth;
    };

    // The header, when the log has one: everything up to <EOH>, if <EOH>
    // comes before the first <EOR>.
    std::size_t header_end() const
    {
        Tag tag;
        std::size_t pos = 0;
        while (adif::next_tag(m_log, pos, tag)) {
            if (tag.kind == TagKind::EndOfHeader)
                return tag.end;
            if (tag.kind == TagKind::EndOfRecord)
                return 0;
            pos = tag.end;
        }
        return 0;
    }

    static void note(Fields &fields, const Tag &tag)
    {
        auto keep = [&](std::optional<Tag> &slot) {
            if (!slot)
                slot = tag;
        };
        switch (tag.name.size()) {
        case 10:
            if (adif::name_is(tag.name, "GRIDSQUARE"))
                keep(fields.grid);
            break;
        case 13:
            if (adif::name_is(tag.name, "MY_GRIDSQUARE"))
                keep(fields.ownGrid);
            break;
        case 8:
            if (adif::name_is(tag.name, "DISTANCE"))
                keep(fields.distance);
            break;
        case 6:
            if (adif::name_is(tag.name, "ANT_AZ"))
                keep(fields.azimuth);
            break;
        default:
            break;
        }
    }

    std::string_view data(const Tag &tag) const
    {
        return m_log.substr(tag.dataBegin, tag.end - tag.dataBegin);
    }

    // "<NAME:LENGTH[:TYPE]>" as written.
    std::string_view tag_text(const Tag &tag) const
    {
        return m_log.substr(tag.begin, tag.dataBegin - tag.begin);
    }

    void tell(AdifFault::Kind kind, std::string_view name, std::string_view text)
    {
        if (m_fault)
            m_fault(AdifFault{kind, m_counts.records, name, text});
    }

    void copy_to(std::size_t end)
    {
        if (end > m_copied)
            m_out.write(m_log.substr(m_copied, end - m_copied));
        m_copied = std::max(m_copied, end);
    }

    // "<NAME:LENGTH[:TYPE]>value", the name (and type) as the log wrote them,
    // in place of `replaced` bytes of the log at `at`.
    void write_field(std::size_t at, std::size_t replaced, std::string_view name, std::string_view type,
                     std::string_view value, std::string_view after = {})
    {
        m_field.clear();
        m_field += '<';
        m_field += name;
        m_field += ':';
        m_field += std::to_string(value.size());
        if (!type.empty()) {
            m_field += ':';
            m_field += type;
        }
        m_field += '>';
        m_field += value;
        m_field += after;
        m_out.write(m_field);
        if (m_edits)
            m_edits->push_back(AdifEdit{at, replaced, m_field.size()});
    }

    void write_record(const Tag &end, const Fields &fields)
    {
        if (fields.cutShort) {
            ++m_counts.cutShort;
            tell(AdifFault::Kind::PastTheEnd, {}, tag_text(*fields.cutShort));
            return;  // copied as it is with the rest
        }
        // A field written empty (a logger's empty column) holds no value: a
        // grid square that is none, a distance or azimuth still to fill,
        // where it stands.
        auto blank = [this](const std::optional<Tag> &field) {
            return field && trimmed(data(*field)).empty();
        };
        // A grid square that is no locator is a fault of the log, whatever
        // else the record holds or lacks.
        const bool hasGrid = fields.grid && !blank(fields.grid);
        const bool hasOwnGrid = fields.ownGrid && !blank(fields.ownGrid);
        const std::string_view dxText = hasGrid ? trimmed(data(*fields.grid)) : std::string_view();
        const std::string_view ownGridText = hasOwnGrid ? trimmed(data(*fields.ownGrid)) : std::string_view();
        const Judged dxSquare = hasGrid ? judge(dxText) : Judged{};
        const Judged ownSquare = hasOwnGrid ? judge(ownGridText) : Judged{};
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
        const Tag *replaced[2] = {fillDistance && fields.distance ? &*fields.distance : nullptr,
                                  fillAzimuth && fields.azimuth ? &*fields.azimuth : nullptr};
        if (replaced[0] && replaced[1] && replaced[1]->begin < replaced[0]->begin)
            std::swap(replaced[0], replaced[1]);
        for (const Tag *tag : replaced) {
            if (!tag)
                continue;
            copy_to(tag->begin);
            const bool isDistance = adif::name_is(tag->name, "DISTANCE");
            write_field(tag->begin, tag->end - tag->begin, tag->name, tag->type,
                        isDistance ? m_distance : m_azimuth);
            m_copied = tag->end;
        }
        copy_to(end.begin);
        if (fillDistance && !fields.distance)
            write_field(end.begin, 0, "DISTANCE", {}, m_distance, " ");
        if (fillAzimuth && !fields.azimuth)
            write_field(end.begin, 0, "ANT_AZ", {}, m_azimuth, " ");
        ++m_counts.filled;
    }

    std::string_view m_log;
    Output &m_out;
    std::optional<Station> m_from;
    std::string m_fromText;
    bool m_overwrite;
    std::vector<AdifEdit> *m_edits;
    const std::function<void(const AdifFault &)> &m_fault;
    std::size_t m_copied = 0;
    AdifCounts m_counts;
    std::string m_field, m_distance, m_azimuth;
};

} // namespace

AdifCounts rewrite_adif(std::string_view log, Output &out, const AdifRewrite &how)
{
    return LogWriter(log, out, how).run();
}

} // namespace quarbel::qrb
