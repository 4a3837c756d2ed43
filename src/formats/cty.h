// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>
#include <optional>
#include <string>
#include <vector>

// The country file that loggers share ("cty.dat"): DXCC entities with their
// zones, continent, position and UTC offset, each followed by the prefixes and
// the exact calls that belong to it.
//
//   Hawaii:                   31:  61:  OC:   21.12:   157.48:    10.0:  KH6:
//       AH6,AH7,KH6,KH7,NH6,=KH6/W1AW(3)[62],...;
//
// Entity line: name, CQ zone, ITU zone, continent, latitude (north positive),
// longitude (WEST positive), hours to ADD to local time to get UTC (so
// Hawaii's 10.0 is UTC-10 and Malta's -1.0 is UTC+1), primary prefix; each
// field ends in ':'. A '*' before the primary prefix marks a place that is
// not a DXCC entity of its own but has its own position (Shetland, Sicily).
// Then the list, over any number of lines, items separated by ',' and ended
// by ';': a prefix, or an exact call written "=CALL", each optionally
// followed by overrides of the entity's values for that item alone:
// (CQ zone) [ITU zone] <latitude/longitude> {continent} ~offset~, the
// position and offset in the file's own signs.
//
// This program holds every value in the usual signs: longitude EAST positive,
// offset = hours to add to UTC.

namespace quarbel {

struct CtyPlace {
    QString name;          // "Hawaii"
    QString prefix;        // primary prefix without the '*' ("KH6", "3D2/c")
    bool dxcc = true;      // false when the file marks the prefix with '*'
    int cq_zone = 0;
    int itu_zone = 0;
    QString continent;     // AF AN AS EU NA OC SA
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    double utc_offset = 0; // hours to add to UTC for local time

    friend bool operator==(const CtyPlace &, const CtyPlace &) = default;
};

// Largest country file read: twelve times the file of 2023 (0.3 MiB).
// Anything larger is no country file and is refused before it is read; at
// the limit reading takes about a second and 150 MiB.
inline constexpr qint64 kCtyFileLimit = 4LL * 1024 * 1024;

// Why a call gives no place.
enum class CtyStatus {
    Found,
    NotACall,           // empty, characters other than letters, digits and '/',
                        // an empty part ("W1AW//P"), over 32 characters, or
                        // more than one location part
    MaritimeMobile,     // "/MM": at sea, in no entity
    AeronauticalMobile, // "/AM": in the air, in no entity
    NoEntity,           // no exact call and no prefix of the file matches
};

struct CtyLookup {
    CtyStatus status = CtyStatus::NotACall;
    CtyPlace place;        // the entity with the overrides of the matching item
    QString matched;       // what decided: "=KH6/W1AW" for an exact call, else the prefix
    QString searched;      // the text the prefixes were matched against
    // The call area whose own row of the built-in directory gave the
    // position ("VK6", "Perth"); empty where the position is the file's.
    QString area;
    QString area_place;
    // That row's own UTC offset text ("UTC+8", "UTC-5/-6*"), shown as a pick
    // of the row shows it; place.utc_offset then holds its first offset.
    QString area_utc;
};

class CountryFile {
public:
    // Reads and checks the file at `path`. On any fault (missing, not a
    // regular file, too large, damaged) returns nothing and puts one line
    // saying why, naming the file, into `error`.
    static std::optional<CountryFile> load(const QString &path, QString *error);
    // Reads file content; `name` is used in the error text.
    static std::optional<CountryFile> parse(QByteArrayView bytes, const QString &name,
                                            QString *error);

    qsizetype entity_count() const { return m_places.size(); }

    // Finds the place of a callsign the way loggers do:
    //  1. The call is trimmed and upper-cased; then the whole call, slashes
    //     and all, is looked up among the exact calls ("=3D2AG/P" is Rotuma).
    //  2. It is cut at each '/'. The first part always counts. Of the later
    //     parts, "MM" (maritime mobile) and "AM" (aeronautical mobile) give no
    //     entity; a single letter (/P, /M, /A, /B, /J...), "QRP", "QRPP" and
    //     "LH" are operating marks and are dropped; a part of digits only is a
    //     call area (W1AW/4, JA1ABC/6, UA9ABC/1): it replaces the last digit
    //     before the call's final letters (W4AW, JA6ABC, UA1ABC).
    //     A later part of four letters or more and no digit (YOTA, JOTA) is
    //     a word, never a place, and is dropped too: no prefix of the file
    //     is such a word.
    //  3. Two parts left: the shorter one is the location (VP8/G4ABC,
    //     KH6/W1AW, W1AW/KH6, DL1ABC/OE: VP8, KH6, KH6, OE), the first one on
    //     a tie, and its longest matching prefix gives the place; exact calls
    //     do not apply to it. A location of letters only that no prefix
    //     matches (W1AW/C, GM/S) is dropped: the other part counts as in
    //     step 4; one with a digit (VP2/AA7V) is a prefix the file does not
    //     know: no entity. More than two parts: not a call.
    //  4. One part left: with no area digit it is looked up among the exact
    //     calls (4U1UN/P is 4U1UN), then, like the call with its new area, by
    //     its longest matching prefix.
    // A call or prefix listed under two entities belongs to the one marked
    // '*' (its place lies inside the other one), else to the first listing.
    // The prefix KG4 is Guantanamo Bay only for the bare prefix and for KG4
    // with a two-letter suffix (KG4AB); KG4A and KG4ABC are calls of the USA
    // and are read by the next shorter prefix.
    //
    // With call areas (use_call_areas), a call found by a prefix that
    // carries no position of its own takes the position of its call area's
    // row: the call's own prefix is the text matched up to its first digit
    // after a letter (VK6 of VK6ABC, of VK2ABC/6, of VK6/DL1ABC); where
    // exactly one row of that prefix is named after the call's entity
    // followed by a place in capitals ("VK6  Australia PERTH"; not "Guam &
    // Mariana Is", not the UA1 row of Franz Josef Land, not the two UA9
    // rows), its position is taken and
    // `area`, `area_place` say so ("VK6", "Perth"). Name, zones, continent
    // and offset stay the file's. Calls of the USA keep the entity's
    // position: a call there keeps its digit when its holder moves.
    CtyLookup lookup(QStringView call) const;

    // The rows of the built-in directory (prefix TAB name TAB latitude TAB
    // longitude ...) whose call-area places lookup() may take.
    void use_call_areas(const QStringList &directory_rows);

private:
    // An item of the lists, 16 bytes: the file of 2023 holds 27,000 of them,
    // and a table of strings and hash nodes took longer to fill than the
    // program's window to build.
    struct Item {
        quint32 key = 0;        // offset of the prefix or call in m_keys
        quint8 key_size = 0;
        qint8 continent = -1;   // index into the continents; -1: the entity's
        quint8 cq = 0, itu = 0; // 0: the entity's
        qint32 place = -1;      // index into m_places
        qint32 position = -1;   // index into m_positions; -1: no override
    };
    struct Position {
        std::optional<double> latitude, longitude, utc_offset;  // file's signs converted
    };
    // Open addressing on the key bytes: a cell holds the key's hash above
    // its item's index into m_items plus one, 0 for an empty slot, so that
    // a probe reads the item only when the hashes agree.
    struct Table {
        std::vector<quint64> cells;
        qsizetype used = 0;
    };
    static quint64 make_cell(quint32 hash, size_t item) { return quint64(hash) << 32 | quint64(item + 1); }
    static quint32 cell_hash(quint64 cell) { return quint32(cell >> 32); }
    static size_t cell_item(quint64 cell) { return size_t(quint32(cell)) - 1; }
    // A call-area row of the directory: its name without the continent
    // ("Australia PERTH") and its position.
    struct AreaRow {
        QString name;
        double latitude = 0, longitude = 0;
        QString utc;                   // the row's text, empty where none
        std::optional<double> offset;  // its first offset in hours
    };
    CtyLookup found(const Item &item, QString matched, QString searched) const;
    void take_call_area(CtyLookup &result) const;
    std::optional<CtyLookup> longest_prefix(const QString &text) const;
    const Item *find(const Table &table, QStringView key) const;
    const Item *find(const Table &table, QByteArrayView key) const;
    // What one pass over the bytes found: the items' separators (',' and
    // ';'), the exact calls ('='), and whether a control character other
    // than a tab or a line feed is there (only then is each line searched).
    struct Counts {
        qsizetype separators = 0;
        qsizetype exact_calls = 0;
        bool controls = false;
    };
    template <typename Text>
    static std::optional<CountryFile> parse_lines(Text text, Counts counts, const QString &name,
                                                  QString *error);
    // Enters `item` (hash: the hash of its key); false where the key was
    // there already, the first listing kept unless `item`'s place is the
    // smaller one (a '*' place inside an entity).
    bool add(Table &table, Item item, quint32 hash);
    QByteArrayView key_of(const Item &item) const
    {
        return QByteArrayView(m_keys.data() + item.key, item.key_size);
    }

    QVector<CtyPlace> m_places;
    std::vector<Item> m_items;
    std::vector<Position> m_positions;
    std::string m_keys;
    Table m_exact;
    Table m_prefixes;
    qsizetype m_longest_prefix = 0;
    QHash<QString, QVector<AreaRow>> m_area_rows;  // by the row's prefix
};

// Where the country file is looked for, in order: the user's own copy in the
// configuration folder ("~/.config/Quarbel/cty.dat", where a newer file can be
// put), then the one Debian's hamradio-files package installs.
inline constexpr char kSystemCountryFile[] = "/usr/share/hamradio-files/cty.dat";
QStringList country_file_locations();

struct CountryFileChoice {
    std::optional<CountryFile> file;
    QString path;   // the file read, empty when none of the locations exists
    QString error;  // one line: why there is no file; empty when read
};
// Reads the first of `locations` that exists. A damaged file is refused as
// it is, without falling back on a later one: the user should learn that
// the copy they put in place is not read.
CountryFileChoice choose_country_file(const QStringList &locations);
// One line on the outcome of a lookup that found nothing, for the user:
// "W1AW/MM: maritime mobile, in no entity".
QString describe_failure(const CtyLookup &result, QStringView call);

// The entity of a found call as the window and qrb show it: "Hawaii (KH6)",
// "Australia (VK6, Perth)" where a call area gave the position.
QString entity_text(const CtyLookup &result);

// The place as a directory row: prefix TAB "name (continent)" TAB latitude
// TAB longitude TAB UTC offset, with '.' as decimal mark and the directory's
// forms: "KH6\tHawaii (OC)\t21.12N\t157.48W\tUTC-10", offsets "UTC+5h45".
QString cty_dx_row(const CtyPlace &place);
// The found call as that row; a call area's row gives its own UTC text.
QString cty_dx_row(const CtyLookup &result);
// The UTC text of a found call: the call area row's own, else the file's.
QString utc_text(const CtyLookup &result);
// "UTC+1", "UTC-10", "UTC+5h45", "UTC+0" for hours to add to UTC.
QString utc_offset_text(double hours);

} // namespace quarbel
