// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/cty.h"

#include "formats/dx_line.h"
#include "formats/textfile.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarbel {

namespace {

constexpr qsizetype kLongestCall = 32;

// What a code unit of a list is to the item reader, looked up rather than
// compared: the lists hold some 300,000 of them.
enum : quint8 { kCallChar = 1, kSeparator = 2, kMaybeSpace = 4 };
constexpr std::array<quint8, 256> kUnitClass = [] {
    std::array<quint8, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/')
            table[c] = kCallChar;
        else if (c == ',' || c == ';')
            table[c] = kSeparator;
        else if (c <= ' ' || c >= 0x80)
            table[c] = kMaybeSpace;  // QChar::isSpace decides
    }
    return table;
}();
quint8 unit_class(char16_t c) { return c < 0x100 ? kUnitClass[c] : quint8(kMaybeSpace); }

bool is_call_char(QChar c) { return unit_class(c.unicode()) & kCallChar; }

#if defined(__SSE2__)
// A bit for each of the sixteen bytes that is no white space (ASCII's:
// tab to carriage return, and the space).
unsigned non_spaces(const char *at)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    const __m128i controls = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('\t' - 1)),
                                           _mm_cmplt_epi8(x, _mm_set1_epi8('\r' + 1)));
    const __m128i spaces = _mm_or_si128(controls, _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
    return ~unsigned(_mm_movemask_epi8(spaces)) & 0xffffu;
}

// A bit for each of the sixteen bytes that is no call character.
unsigned non_call_chars(const char *at)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    auto within = [&](char low, char high) {
        return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(char(low - 1))),
                             _mm_cmplt_epi8(x, _mm_set1_epi8(char(high + 1))));
    };
    // '/' comes just before '0'.
    const __m128i calls = _mm_or_si128(within('/', '9'), within('A', 'Z'));
    return ~unsigned(_mm_movemask_epi8(calls)) & 0xffffu;
}
#endif

bool is_digit(QChar c) { return c >= u'0' && c <= u'9'; }
bool is_letter(QChar c) { return c >= u'A' && c <= u'Z'; }

// A zone: a few ASCII digits. Read by hand: the file holds some 25,000 of
// them and the locale-aware reader costs more than the rest of the parse.
// Zones count from 1, so 0 says "not a zone from 1 to `high`" (a plain int:
// an optional came back through memory, a stall on every call).
bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

template <typename Text>
int read_zone(Text text, int high)
{
    // One or two bare digits, as nearly every zone is written.
    if (text.size() <= 2 && !text.isEmpty()) {
        const char16_t first = text[0].unicode(), last = text[text.size() - 1].unicode();
        if (first >= u'0' && first <= u'9' && last >= u'0' && last <= u'9') {
            const int value = text.size() == 1 ? first - u'0' : (first - u'0') * 10 + (last - u'0');
            return value <= high ? value : 0;
        }
    }
    qsizetype b = 0, e = text.size();
    while (b < e && is_blank(text[b].unicode()))
        ++b;
    while (e > b && is_blank(text[e - 1].unicode()))
        --e;
    text = text.mid(b, e - b);
    if (!text.isEmpty() && (QChar(text.front()).isSpace() || QChar(text.back()).isSpace()))
        text = text.trimmed();  // other white space, trimmed as ever
    if (text.isEmpty() || text.size() > 4)
        return 0;
    int value = 0;
    for (const auto unit : text) {
        const QChar c(unit);
        if (!is_digit(c))
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= high ? value : 0;
}

// A plain decimal ("-157.48", "5.5", "+1e1"), read by hand for the same
// reason, rounded as QString::toDouble rounds it (correctly); anything
// else (a letter, a second sign, digits beyond what a field holds) is
// left to toDouble, which then says what it makes of it.
template <typename Text>
std::optional<double> read_real(Text text, double low, double high)
{
    text = text.trimmed();
    char ascii[32];
    bool plain = !text.isEmpty() && text.size() < qsizetype(sizeof ascii);
    qsizetype n = 0;
    for (qsizetype i = 0; plain && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        plain = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E';
        ascii[n++] = char(c);
    }
    double value = 0;
    bool ok = false;
    if (plain) {
        // from_chars takes no leading '+'; toDouble takes one.
        const char *begin = ascii + (ascii[0] == '+' && n > 1 && ascii[1] != '-' && ascii[1] != '+');
        const auto [end, error] = std::from_chars(begin, ascii + n, value);
        ok = error == std::errc() && end == ascii + n;
        // Past the range of a double, toDouble's own answer stands.
        if (error == std::errc::result_out_of_range)
            plain = false;
    }
    if (!plain)
        value = text.toDouble(&ok);
    // Written as "!(in range)" so that a NaN is refused too.
    if (!ok || !(value >= low && value <= high))
        return std::nullopt;
    return value;
}

constexpr char16_t kContinents[][3] = {u"AF", u"AN", u"AS", u"EU", u"NA", u"OC", u"SA"};

// Index into kContinents, -1 for none of them.
template <typename Text>
int continent_index(Text text)
{
    if (text.size() != 2)
        return -1;
    for (int i = 0; i < int(std::size(kContinents)); ++i)
        if (text[0].unicode() == kContinents[i][0] && text[1].unicode() == kContinents[i][1])
            return i;
    return -1;
}

template <typename Text>
bool is_continent(Text text) { return continent_index(text) >= 0; }

// Keys are short runs of letters, digits and '/' (at most kLongestCall),
// mostly two to six: read as two words that overlap where the key is
// shorter than both, so that every byte counts and none past the key is
// read, with the size; mixed by multiplications (SplitMix64's constants).
quint32 key_hash(QByteArrayView key)
{
    const auto *at = reinterpret_cast<const unsigned char *>(key.data());
    const size_t size = size_t(key.size());
    auto load = [](const unsigned char *p, size_t n) {
        quint64 word = 0;
        std::memcpy(&word, p, n);
        return word;
    };
    quint64 first, second;
    if (size >= 8) {
        first = load(at, 8);
        second = load(at + size - 8, 8);
        // Longer keys: the middle too.
        for (size_t k = 8; k + 8 < size; k += 8)
            first = (first ^ load(at + k, 8)) * 0xbf58476d1ce4e5b9ull;
    } else if (size >= 4) {
        first = load(at, 4);
        second = load(at + size - 4, 4);
    } else if (size > 0) {
        first = quint64(at[0]) << 16 | quint64(at[size / 2]) << 8 | at[size - 1];
        second = 0;
    } else {
        first = second = 0;
    }
    quint64 hash = (first ^ 0x9e3779b97f4a7c15ull) * 0xbf58476d1ce4e5b9ull;
    hash = (hash ^ (hash >> 31) ^ second ^ (quint64(size) << 56)) * 0x94d049bb133111ebull;
    hash ^= hash >> 29;
    return quint32(hash ^ (hash >> 32));
}

// The file writes west and "UTC minus local" positive; this program the reverse.
// Adding 0.0 turns the -0.0 of a negated zero into 0.
double flip(double value) { return -value + 0.0; }

// The text's code units, and a buffer of the same kind for an item cut by a
// line end: bytes for a file that is all ASCII (as a rule), UTF-16 for any
// other, decoded first.
const char16_t *units(QStringView text) { return text.utf16(); }
const char *units(QLatin1StringView text) { return text.latin1(); }
char16_t unit(char16_t c) { return c; }
char16_t unit(char c) { return char16_t(uchar(c)); }
template <typename Text> struct Buffer;
template <> struct Buffer<QStringView> {
    QString text;
    void assign(QStringView piece) { text = piece.toString(); }
    void append(QChar c) { text.append(c); }
    QStringView view() const { return text; }
};
template <> struct Buffer<QLatin1StringView> {
    QByteArray text;
    void assign(QLatin1StringView piece) { text = QByteArray(piece.data(), piece.size()); }
    void append(QChar c) { text.append(char(c.unicode())); }
    QLatin1StringView view() const { return QLatin1StringView(text); }
};

// One fault of the file, for the one line shown to the user.
struct Fault {
    int line = 0;
    QString what;
};

QString file_error(const QString &name, const Fault &fault)
{
    if (fault.line > 0)
        return QStringLiteral("%1, line %2: %3").arg(name).arg(fault.line).arg(fault.what);
    return QStringLiteral("%1: %2").arg(name, fault.what);
}

} // namespace

std::optional<CountryFile> CountryFile::load(const QString &path, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<CountryFile> {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return std::nullopt;
    };
    const FileBytes read = read_regular_file(path, kCtyFileLimit);
    const qint64 mib = kCtyFileLimit / (1024 * 1024);
    switch (read.error) {
    case 0:
        return parse(read.bytes, path, error);
    case EISDIR:
    case EINVAL:
        return fail(QStringLiteral("not a regular file"));
    case EFBIG:
        // Refused by its size before it was read, or grown past the limit
        // while it was.
        if (read.size > kCtyFileLimit)
            return fail(QStringLiteral("%1 bytes, more than the %2 MiB a country file can be")
                            .arg(read.size).arg(mib));
        return fail(QStringLiteral("more than the %1 MiB a country file can be").arg(mib));
    default:
        return fail(QString::fromLocal8Bit(std::strerror(read.error)));
    }
}

const CountryFile::Item *CountryFile::find(const Table &table, QByteArrayView key) const
{
    if (table.cells.empty())
        return nullptr;
    const quint32 hash = key_hash(key);
    const size_t mask = table.cells.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const quint64 cell = table.cells[at];
        if (cell == 0)
            return nullptr;
        if (cell_hash(cell) != hash)
            continue;
        const Item &item = m_items[cell_item(cell)];
        if (key_of(item) == key)
            return &item;
    }
}

const CountryFile::Item *CountryFile::find(const Table &table, QStringView key) const
{
    // Keys are of letters, digits and '/' and at most kLongestCall long.
    if (key.size() > kLongestCall)
        return nullptr;
    char bytes[kLongestCall];
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (key[i].unicode() > 0x7f)
            return nullptr;
        bytes[i] = char(key[i].unicode());
    }
    return find(table, QByteArrayView(bytes, key.size()));
}

bool CountryFile::add(Table &table, Item item, quint32 hash)
{
    if (2 * (table.used + 1) > qsizetype(table.cells.size())) {
        // Half full at most, so that a miss ends soon.
        std::vector<quint64> old = std::move(table.cells);
        table.cells.assign(std::max<size_t>(1024, old.size() * 2), 0);
        const size_t mask = table.cells.size() - 1;
        for (quint64 cell : old) {
            if (cell == 0)
                continue;
            size_t at = cell_hash(cell) & mask;
            while (table.cells[at] != 0)
                at = (at + 1) & mask;
            table.cells[at] = cell;
        }
    }
    const size_t mask = table.cells.size() - 1;
    size_t at = hash & mask;
    for (; table.cells[at] != 0; at = (at + 1) & mask) {
        if (cell_hash(table.cells[at]) != hash)
            continue;
        Item &held = m_items[cell_item(table.cells[at])];
        if (key_of(held) != key_of(item))
            continue;
        // The file repeats some calls under a '*' place inside their entity
        // (Shetland inside Scotland): the smaller place is the better answer.
        if (m_places[held.place].dxcc && !m_places[item.place].dxcc) {
            item.key = held.key;
            held = item;
        }
        return false;
    }
    m_items.push_back(item);
    table.cells[at] = make_cell(hash, m_items.size() - 1);
    ++table.used;
    return true;
}

std::optional<CountryFile> CountryFile::parse(QByteArrayView bytes, const QString &name,
                                              QString *error)
{
    CountryFile file;
    auto fail = [&](int line, const QString &what) -> std::optional<CountryFile> {
        if (error)
            *error = file_error(name, Fault{line, what});
        return std::nullopt;
    };
    if (bytes.size() > kCtyFileLimit)
        return fail(0, QStringLiteral("more than the %1 MiB a country file can be")
                           .arg(kCtyFileLimit / (1024 * 1024)));

    // The file is ASCII as a rule: read as such at once, the same text as
    // the program's text decoding would give; anything else goes through it.
    // One pass over the bytes first: whether they are all ASCII, whether
    // any is a control character other than a tab or a line feed (only then
    // is each line searched for one), and how many items and exact calls
    // there are (items end at ',' or ';'; an exact call begins with '='),
    // to size the tables once.
    bool ascii = true, controls = false;
    qsizetype separators = 0, exact_calls = 0;
    {
        auto check = [&](unsigned char u) {
            ascii &= u < 0x80;
            controls |= u < 0x20 && u != '\t' && u != '\n';
            separators += u == ',' || u == ';';
            exact_calls += u == '=';
        };
        const char *at = bytes.data(), *const end = at + bytes.size();
#if defined(__SSE2__)
        // Sixteen bytes at a time, the counts kept in byte lanes and summed
        // before a lane can overflow.
        const __m128i comma = _mm_set1_epi8(','), semicolon = _mm_set1_epi8(';');
        const __m128i equals = _mm_set1_epi8('='), tab = _mm_set1_epi8('\t');
        const __m128i line_feed = _mm_set1_epi8('\n'), space = _mm_set1_epi8(0x20);
        const __m128i zero = _mm_setzero_si128(), minus_one = _mm_set1_epi8(-1);
        __m128i highs = zero, control_lanes = zero;
        while (end - at >= 16) {
            __m128i separator_lanes = zero, exact_lanes = zero;
            for (int round = 0; round < 255 && end - at >= 16; ++round, at += 16) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
                highs = _mm_or_si128(highs, x);
                // Below 0x20 and not negative (a byte from 0x80 up is no control).
                const __m128i low = _mm_and_si128(_mm_cmplt_epi8(x, space), _mm_cmpgt_epi8(x, minus_one));
                const __m128i allowed = _mm_or_si128(_mm_cmpeq_epi8(x, tab), _mm_cmpeq_epi8(x, line_feed));
                control_lanes = _mm_or_si128(control_lanes, _mm_andnot_si128(allowed, low));
                // A match is -1 in its lane: subtracting counts it.
                separator_lanes = _mm_sub_epi8(separator_lanes, _mm_or_si128(_mm_cmpeq_epi8(x, comma),
                                                                             _mm_cmpeq_epi8(x, semicolon)));
                exact_lanes = _mm_sub_epi8(exact_lanes, _mm_cmpeq_epi8(x, equals));
            }
            const __m128i separator_sums = _mm_sad_epu8(separator_lanes, zero);
            const __m128i exact_sums = _mm_sad_epu8(exact_lanes, zero);
            separators += _mm_cvtsi128_si32(separator_sums) + _mm_extract_epi16(separator_sums, 4);
            exact_calls += _mm_cvtsi128_si32(exact_sums) + _mm_extract_epi16(exact_sums, 4);
        }
        ascii = _mm_movemask_epi8(highs) == 0;
        controls = _mm_movemask_epi8(control_lanes) != 0;
#else
        // Eight bytes at a time; a word with a byte below 0x20 or above
        // 0x7f (a line feed most often) is looked at byte by byte.
        constexpr quint64 kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
        constexpr quint64 kLows = ~kHighs;
        // The bytes of a word equal to `mark`, counted exactly.
        auto count = [](quint64 word, unsigned char mark) {
            const quint64 x = word ^ (mark * kOnes);
            // 0x80 in each byte that was zero, then the bytes summed by a
            // multiplication (no population count in the base instruction set).
            const quint64 zeros = ~(((x & kLows) + kLows) | x | kLows);
            return qsizetype(((zeros >> 7) * kOnes) >> 56);
        };
        for (; end - at >= 8; at += 8) {
            quint64 word;
            std::memcpy(&word, at, 8);
            if (((word - 0x20 * kOnes) | word) & kHighs) {
                for (int k = 0; k < 8; ++k)
                    check(static_cast<unsigned char>(at[k]));
            } else {
                separators += count(word, ',') + count(word, ';');
                exact_calls += count(word, '=');
            }
        }
#endif
        for (; at < end; ++at)
            check(static_cast<unsigned char>(*at));
    }
    if (ascii)
        return parse_lines(QLatin1StringView(bytes.data(), bytes.size()),
                           {separators, exact_calls, controls}, name, error);
    const QString text = decode_text(QByteArray::fromRawData(bytes.data(), bytes.size())).text;
    return parse_lines(QStringView(text), {separators, exact_calls, controls}, name, error);
}

// The lines of the file, as bytes when it is all ASCII (no copy), else as
// its decoded text: the same reading either way.
template <typename Text>
std::optional<CountryFile> CountryFile::parse_lines(Text text, Counts counts,
                                                    const QString &name, QString *error)
{
    const auto [separators, exact_calls, controls] = counts;
    CountryFile file;
    auto fail = [&](int line, const QString &what) -> std::optional<CountryFile> {
        if (error)
            *error = file_error(name, Fault{line, what});
        return std::nullopt;
    };
    // Sized once. Capped, so that a file of nothing but commas reserves little.
    constexpr qsizetype kReserved = 1 << 18;  // the file of 2023 has 27,000 items
    const qsizetype item_count = std::min<qsizetype>(separators, kReserved);
    file.m_items.reserve(size_t(item_count));
    // The keys are fewer bytes than the text: written into one buffer at
    // `keys_used`, with room for a store of sixteen bytes past the last.
    file.m_keys.resize(size_t(std::min<qsizetype>(text.size(), kCtyFileLimit)) + 16);
    size_t keys_used = 0;
    // Both tables at their final size, half full at most: no growing on the
    // way. An item that is no exact call is a prefix (or empty).
    auto size_table = [](Table &table, qsizetype items) {
        size_t cells = 1024;
        while (cells < size_t(2 * items + 2))
            cells *= 2;
        table.cells.assign(cells, 0);
    };
    const qsizetype exact_count = std::min(exact_calls, item_count);
    size_table(file.m_exact, exact_count);
    size_table(file.m_prefixes, item_count - exact_count);

    // Where the text is the file's bytes, they are looked at sixteen at a
    // time while sixteen are left to read.
    [[maybe_unused]] const char *const text_end = reinterpret_cast<const char *>(units(text) + text.size());
    // Whether `count` bytes from `at`, a place in the text, can be read
    // (told by the distance to the end: no pointer is made past it).
    [[maybe_unused]] auto readable = [text_end](const char *at, qsizetype count) { return text_end - at >= count; };
    constexpr bool kBytes = std::is_same_v<Text, QLatin1StringView>;

    // An item read: its key into m_keys, the item into its table.
    // `wide`: sixteen bytes from `key` on are the file's, all readable.
    auto store = [&](Item item, bool exact, const char *key, qsizetype key_size, bool wide) {
        item.key = quint32(keys_used);
        item.key_size = quint8(key_size);
        char *const into = file.m_keys.data() + keys_used;
#if defined(__SSE2__)
        if (wide && key_size <= 16)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(into),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(key)));
        else
#endif
            std::memcpy(into, key, size_t(key_size));
        // The hash from the key's text: read back from m_keys at once, its
        // bytes would wait for their own stores. A key already held keeps
        // its first copy; the second is written over by the next key.
        if (file.add(exact ? file.m_exact : file.m_prefixes, item, key_hash(QByteArrayView(key, key_size))))
            keys_used += size_t(key_size);
        if (!exact)
            file.m_longest_prefix = std::max(file.m_longest_prefix, key_size);
    };

    bool in_list = false;
    int entity_line = 0;
    int line_number = 0;
    Buffer<Text> item_text;  // an item begun on an earlier line, or holding spaces
    bool spaced = false;

    // One list item: a prefix or "=CALL", then its overrides.
    auto finish_item = [&](Text raw, int line) -> std::optional<Fault> {
        if (raw.isEmpty())
            return std::nullopt;  // ",," or a line that ends in ',' before ';'
        auto bad = [&](const QString &what) {
            return Fault{line, QStringLiteral("\"%1\": %2").arg(raw.toString(), what)};
        };
        Item item;
        item.place = qint32(file.m_places.size()) - 1;
        qsizetype i = 0;
        const bool exact = raw.startsWith(u'=');
        if (exact)
            ++i;
        const qsizetype start = i;
        while (i < raw.size() && is_call_char(raw[i]))
            ++i;
        const qsizetype key_size = i - start;
        if (key_size == 0)
            return bad(QStringLiteral("no prefix or call"));
        if (key_size > kLongestCall)
            return bad(QStringLiteral("longer than %1 characters").arg(kLongestCall));
        Position position;
        while (i < raw.size()) {
            const QChar open = raw[i];
            static constexpr char16_t opens[] = u"([<{~";
            static constexpr char16_t closes[] = u")]>}~";
            qsizetype kind = 0;
            while (kind < 5 && opens[kind] != open.unicode())
                ++kind;
            if (kind == 5)
                return bad(QStringLiteral("unexpected character '%1'").arg(open));
            qsizetype close = i + 1;
            while (close < raw.size() && raw[close].unicode() != closes[kind])
                ++close;
            if (close == raw.size())
                close = -1;
            if (close < 0)
                return bad(QStringLiteral("'%1' is not closed").arg(open));
            const Text inner = raw.mid(i + 1, close - i - 1);
            i = close + 1;
            switch (kind) {
            case 0:
                if (const int cq = read_zone(inner, 40))
                    item.cq = quint8(cq);
                else
                    return bad(QStringLiteral("the CQ zone is not a number from 1 to 40"));
                break;
            case 1:
                if (const int itu = read_zone(inner, 90))
                    item.itu = quint8(itu);
                else
                    return bad(QStringLiteral("the ITU zone is not a number from 1 to 90"));
                break;
            case 2: {
                const qsizetype slash = inner.indexOf(u'/');
                const auto lat = slash < 0 ? std::nullopt : read_real(inner.left(slash), -90, 90);
                const auto lon = slash < 0 ? std::nullopt : read_real(inner.mid(slash + 1), -180, 180);
                if (!lat || !lon)
                    return bad(QStringLiteral("the position is not latitude/longitude in degrees"));
                position.latitude = *lat;
                position.longitude = flip(*lon);
                break;
            }
            case 3:
                item.continent = qint8(continent_index(inner));
                if (item.continent < 0)
                    return bad(QStringLiteral("unknown continent"));
                break;
            case 4: {
                const auto offset = read_real(inner, -24, 24);
                if (!offset)
                    return bad(QStringLiteral("the UTC offset is not a number of hours"));
                position.utc_offset = flip(*offset);
                break;
            }
            }
        }
        if (position.latitude || position.utc_offset) {
            item.position = qint32(file.m_positions.size());
            file.m_positions.push_back(position);
        }
        if constexpr (kBytes) {
            store(item, exact, raw.data() + start, key_size, false);
        } else {
            char key[kLongestCall];
            for (qsizetype k = 0; k < key_size; ++k)
                key[k] = char(raw[start + k].unicode());
            store(item, exact, key, key_size, false);
        }
        return std::nullopt;
    };

#if defined(__SSE2__)
    // The item as the file nearly always writes it, read straight from its
    // bytes: "=CALL" or a prefix of fewer than sixteen characters, then
    // only zones of one or two digits in range, "(5)" or "[12]", then the
    // ',' or ';' that ends it, all within the `left` bytes from `at` that
    // are left on the line. It is stored as finish_item would store it, and
    // the separator's offset returned; anything else is left to the
    // general reading (-1). `at` lies in the file.
    auto quick_item = [&](const char *at, qsizetype left) -> qsizetype {
        // Read ahead without bounds: the key's sixteen bytes and two zones.
        if (left <= 0 || !readable(at, 32))
            return -1;
        const bool exact = at[0] == '=';
        const qsizetype start = exact;
        const unsigned others = non_call_chars(at + start);
        if (others == 0)
            return -1;
        const qsizetype key_size = std::countr_zero(others);
        if (key_size == 0)
            return -1;
        Item item;
        item.place = qint32(file.m_places.size()) - 1;
        // Up to two zones, each read without a branch on its form: which
        // forms an item has varies from item to item, unforeseeably.
        // Bytes past the line are white space (it is trimmed), so they
        // never pass for a zone; only the separator's place is checked.
        qsizetype i = start + key_size;
        for (int zone_count = 0; zone_count < 2; ++zone_count) {
            const char open = at[i];
            const bool cq = open == '(';
            if (!cq && open != '[')
                break;
            const unsigned first = unsigned(at[i + 1] - '0'), second = unsigned(at[i + 2] - '0');
            const bool two = second <= 9;
            const int zone = int(two ? first * 10 + second : first);
            const char close = two ? at[i + 3] : at[i + 2];
            if (first > 9 || close != (cq ? ')' : ']') || zone < 1 || zone > (cq ? 40 : 90))
                return -1;
            item.cq = cq ? quint8(zone) : item.cq;
            item.itu = cq ? item.itu : quint8(zone);
            i += two ? 4 : 3;
        }
        if (i >= left || (at[i] != ',' && at[i] != ';'))
            return -1;
        store(item, exact, at + start, key_size, true);
        return i;
    };
#endif

    qsizetype pos = 0;
    while (pos <= text.size()) {
        qsizetype end;
        if constexpr (kBytes) {
            // QLatin1StringView's own search compares as UTF-16, a unit at a time.
            const void *found = pos < text.size() ? std::memchr(text.data() + pos, '\n', size_t(text.size() - pos))
                                                  : nullptr;
            end = found ? static_cast<const char *>(found) - text.data() : text.size();
        } else {
            end = text.indexOf(u'\n', pos);
            if (end < 0)
                end = text.size();
        }
        Text line = text.mid(pos, end - pos);
        pos = end + 1;
        ++line_number;
        if (line.endsWith(u'\r'))
            line.chop(1);
        for (qsizetype i = 0; controls && i < line.size(); ++i) {
            if (line[i].unicode() < 0x20 && line[i].unicode() != u'\t')
                return fail(line_number, QStringLiteral("a control character: not a country file"));
        }
        Text trimmed = line;
#if defined(__SSE2__)
        // A list line begins with a few spaces: passed in one step. The
        // text is all ASCII here, where white space is what this sees.
        if constexpr (kBytes) {
            if (readable(line.data(), 16)) {
                if (const unsigned others = non_spaces(line.data())) {
                    const qsizetype leading = std::min<qsizetype>(std::countr_zero(others), line.size());
                    trimmed = line.mid(leading);
                }
            }
        }
#endif
        trimmed = trimmed.trimmed();
        if (!in_list) {
            if (trimmed.isEmpty())
                continue;
            // The fields between ':'; a tenth means too many.
            Text fields[10];
            qsizetype field_count = 0;
            for (qsizetype from = 0; field_count < 10;) {
                qsizetype colon = from;
                while (colon < trimmed.size() && trimmed[colon].unicode() != u':')
                    ++colon;
                fields[field_count++] = trimmed.mid(from, colon - from);
                if (colon == trimmed.size())
                    break;
                from = colon + 1;
            }
            if (field_count != 9 || !fields[8].trimmed().isEmpty())
                return fail(line_number, QStringLiteral(
                    "not an entity line (name, CQ zone, ITU zone, continent, latitude, "
                    "longitude, UTC offset, prefix, each ending in ':')"));
            CtyPlace place;
            place.name = fields[0].trimmed().toString();
            place.name.replace(u'\t', u' ');
            const int cq = read_zone(fields[1], 40);
            const int itu = read_zone(fields[2], 90);
            const Text continent = fields[3].trimmed();
            const auto lat = read_real(fields[4], -90, 90);
            const auto lon = read_real(fields[5], -180, 180);
            const auto offset = read_real(fields[6], -24, 24);
            Text prefix = fields[7].trimmed();
            if (place.name.isEmpty())
                return fail(line_number, QStringLiteral("an entity without a name"));
            if (!cq)
                return fail(line_number, QStringLiteral("the CQ zone is not a number from 1 to 40"));
            if (!itu)
                return fail(line_number, QStringLiteral("the ITU zone is not a number from 1 to 90"));
            if (!is_continent(continent))
                return fail(line_number, QStringLiteral("unknown continent \"%1\"").arg(continent));
            if (!lat)
                return fail(line_number, QStringLiteral("the latitude is not a number from -90 to 90"));
            if (!lon)
                return fail(line_number, QStringLiteral("the longitude is not a number from -180 to 180"));
            if (!offset)
                return fail(line_number, QStringLiteral("the UTC offset is not a number of hours"));
            if (prefix.startsWith(u'*')) {
                place.dxcc = false;
                prefix = prefix.mid(1);
            }
            if (prefix.isEmpty() || prefix.size() > kLongestCall)
                return fail(line_number, QStringLiteral("no primary prefix"));
            // Letters of either case ("3D2/c"), digits and '/': the prefix
            // becomes the first field of a directory row.
            for (const auto u : prefix) {
                const QChar c(u);
                if (!is_call_char(c) && !(c >= u'a' && c <= u'z'))
                    return fail(line_number, QStringLiteral("the primary prefix \"%1\" holds '%2'")
                                                 .arg(prefix).arg(c));
            }
            place.prefix = prefix.toString();
            place.cq_zone = cq;
            place.itu_zone = itu;
            place.continent = continent.toString();
            place.latitude = *lat;
            place.longitude = flip(*lon);
            place.utc_offset = flip(*offset);
            file.m_places.append(place);
            in_list = true;
            entity_line = line_number;
            continue;
        }
        // Items end at ',' or ';'. Spaces inside an item are dropped; an
        // item cut by a line end goes on on the next line.
        qsizetype begin = 0;
        const auto *const chars = units(trimmed);
        for (qsizetype i = 0; i <= trimmed.size(); ++i) {
#if defined(__SSE2__)
            // At the start of an item (i == begin), nothing of it held over.
            if constexpr (kBytes) {
                if (!spaced && item_text.text.isEmpty()) {
                    if (const qsizetype end = quick_item(chars + i, trimmed.size() - i); end >= 0) {
                        i += end;
                        begin = i + 1;
                        if (chars[i] == ';') {
                            if (!trimmed.mid(i + 1).trimmed().isEmpty())
                                return fail(line_number, QStringLiteral("text after the ';' that ends a list"));
                            in_list = false;
                            break;
                        }
                        continue;
                    }
                }
            }
#endif
            // On to the next ',' or ';', noting spaces on the way.
            for (; i < trimmed.size(); ++i) {
                const quint8 kind = unit_class(unit(chars[i]));
                if (kind & kSeparator)
                    break;
                if (kind & kMaybeSpace)
                    spaced |= QChar(unit(chars[i])).isSpace();
            }
            const bool end_of_line = i == trimmed.size();
            const QChar c = end_of_line ? QChar() : QChar(unit(chars[i]));
            Text piece = trimmed.mid(begin, i - begin);
            begin = i + 1;
            if (spaced || !item_text.text.isEmpty()) {
                for (const auto u : piece)
                    if (const QChar k(u); !k.isSpace())
                        item_text.append(k);
                spaced = false;
                if (end_of_line)
                    break;
                piece = item_text.view();
            } else if (end_of_line) {
                item_text.assign(piece);
                break;
            }
            if (auto fault = finish_item(piece, line_number))
                return fail(fault->line, fault->what);
            if (!item_text.text.isEmpty())
                item_text.text.clear();
            if (c == u';') {
                if (!trimmed.mid(i + 1).trimmed().isEmpty())
                    return fail(line_number, QStringLiteral("text after the ';' that ends a list"));
                in_list = false;
                break;
            }
        }
    }
    if (in_list)
        return fail(0, QStringLiteral("ends inside the list of \"%1\" (line %2): no ';'")
                           .arg(file.m_places.last().name).arg(entity_line));
    if (file.m_places.isEmpty())
        return fail(0, QStringLiteral("holds no entity"));
    file.m_keys.resize(keys_used);
    return file;
}

CtyLookup CountryFile::found(const Item &item, QString matched, QString searched) const
{
    CtyLookup result;
    result.status = CtyStatus::Found;
    result.place = m_places[item.place];
    if (item.cq)
        result.place.cq_zone = item.cq;
    if (item.itu)
        result.place.itu_zone = item.itu;
    if (item.position >= 0) {
        const Position &position = m_positions[size_t(item.position)];
        if (position.latitude)
            result.place.latitude = *position.latitude;
        if (position.longitude)
            result.place.longitude = *position.longitude;
        if (position.utc_offset)
            result.place.utc_offset = *position.utc_offset;
    }
    if (item.continent >= 0)
        result.place.continent = QString::fromUtf16(kContinents[item.continent], 2);
    result.matched = std::move(matched);
    result.searched = std::move(searched);
    return result;
}

namespace {

// KG4 followed by anything but two letters: a call of the USA, not of
// Guantanamo Bay, as loggers read it.
bool is_kg4_of_the_usa(QStringView text, QByteArrayView key)
{
    if (key != QByteArrayView("KG4") || text.size() == 3)
        return false;
    return !(text.size() == 5 && is_letter(text[3]) && is_letter(text[4]));
}

// The call's own prefix: up to its first digit after a letter (VK6 of
// VK6ABC, 3D2 of 3D2AG); empty when there is none (OE).
QString own_prefix(QStringView text)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (is_digit(text[i]) && is_letter(text[i - 1]))
            return text.left(i + 1).toString();
    }
    return QString();
}

// "NOVA SCOTIA" -> "Nova Scotia": the directory writes its places in capitals.
QString place_case(QStringView text)
{
    QString out;
    bool start = true;
    for (QChar c : text) {
        out += start ? c.toUpper() : c.toLower();
        start = c == u' ';
    }
    return out;
}

// The first offset of a directory row's UTC text, in hours to add to UTC:
// 8 of "UTC+8", 9.5 of "UTC+9h30*", -5 of "UTC-5/-6*"; none when the text
// does not begin that way.
std::optional<double> first_offset(QStringView text)
{
    if (!text.startsWith(u"UTC") || text.size() < 5 || (text[3] != u'+' && text[3] != u'-'))
        return std::nullopt;
    qsizetype i = 4;
    int hours = 0, minutes = 0;
    const qsizetype start = i;
    while (i < text.size() && is_digit(text[i]) && i - start < 2)
        hours = hours * 10 + text[i++].digitValue();
    if (i == start || hours > 14)
        return std::nullopt;
    if (i < text.size() && text[i] == u'h') {
        if (i + 2 >= text.size() || !is_digit(text[i + 1]) || !is_digit(text[i + 2]))
            return std::nullopt;
        minutes = text[i + 1].digitValue() * 10 + text[i + 2].digitValue();
        if (minutes >= 60)
            return std::nullopt;
    }
    const double value = hours + minutes / 60.0;
    return text[3] == u'-' ? -value : value;
}

} // namespace

std::optional<CtyLookup> CountryFile::longest_prefix(const QString &text) const
{
    for (qsizetype length = std::min(text.size(), m_longest_prefix); length > 0; --length) {
        const Item *item = find(m_prefixes, QStringView(text).left(length));
        if (!item || is_kg4_of_the_usa(text, key_of(*item)))
            continue;
        CtyLookup result = found(*item, text.left(length), text);
        // A prefix with its own position in the file already says where.
        if (item->position < 0 || !m_positions[size_t(item->position)].latitude)
            take_call_area(result);
        return result;
    }
    return std::nullopt;
}

void CountryFile::use_call_areas(const QStringList &directory_rows)
{
    m_area_rows.clear();
    for (const QString &row : directory_rows) {
        const DxLineReading reading = read_dx_line(row, u'.');
        if (!reading.ok())
            continue;
        const DxEntry &entry = reading.entry;
        QString name = entry.name.trimmed();
        // The continent in brackets at the end: "Australia ADELAIDE(Oc)".
        if (name.endsWith(u')')) {
            const qsizetype open = name.lastIndexOf(u'(');
            if (open > 0)
                name = name.left(open).trimmed();
        }
        bool ok_latitude = false, ok_longitude = false;
        const double latitude = entry.latitude_text.toDouble(&ok_latitude);
        const double longitude = entry.longitude_text.toDouble(&ok_longitude);
        if (!ok_latitude || !ok_longitude || name.isEmpty())
            continue;
        m_area_rows[entry.prefix].append(AreaRow{name, entry.north ? latitude : -latitude,
                                                 entry.east ? longitude : -longitude, entry.utc,
                                                 first_offset(entry.utc)});
    }
}

void CountryFile::take_call_area(CtyLookup &result) const
{
    if (m_area_rows.isEmpty() || result.place.prefix == u"K")
        return;
    const QString prefix = own_prefix(result.searched);
    const auto rows = m_area_rows.constFind(prefix);
    if (prefix.isEmpty() || rows == m_area_rows.constEnd())
        return;
    const QString entity = result.place.name + u' ';
    const AreaRow *taken = nullptr;
    for (const AreaRow &row : *rows) {
        if (row.name.size() <= entity.size() || !row.name.startsWith(entity, Qt::CaseInsensitive))
            continue;
        // The directory writes a call area's place in capitals after the
        // country ("Canada NOVA SCOTIA"); other words after an entity's name
        // are more of its name ("Guam & Mariana Is", "Crete - Kriti").
        const QStringView place = QStringView(row.name).mid(entity.size());
        if (!std::all_of(place.begin(), place.end(), [](QChar c) { return is_letter(c) || c == u' '; }))
            continue;
        // Two places of the entity under one prefix: the prefix names neither.
        if (taken)
            return;
        taken = &row;
    }
    if (!taken)
        return;
    result.place.latitude = taken->latitude;
    result.place.longitude = taken->longitude;
    result.area = prefix;
    result.area_place = place_case(QStringView(taken->name).mid(entity.size()));
    // The area's own time: Perth is UTC+8 where Australia's entry says +10.
    if (taken->offset) {
        result.place.utc_offset = *taken->offset;
        result.area_utc = taken->utc;
    }
}

CtyLookup CountryFile::lookup(QStringView typed) const
{
    CtyLookup result;
    // Only a to z are upper-cased: a ligature or a dotless i is no letter of a call.
    QString call = typed.trimmed().toString();
    for (QChar &c : call)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    result.searched = call;
    if (call.isEmpty() || call.size() > kLongestCall)
        return result;
    for (QChar c : call) {
        if (!is_call_char(c))
            return result;
    }
    if (const Item *item = find(m_exact, call))
        return found(*item, u'=' + call, call);

    const QStringList parts = call.split(u'/');
    QStringList kept;
    QString area;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part.isEmpty())
            return result;
        if (i == 0) {
            kept.append(part);
            continue;
        }
        if (part == u"MM") {
            result.status = CtyStatus::MaritimeMobile;
            return result;
        }
        if (part == u"AM") {
            result.status = CtyStatus::AeronauticalMobile;
            return result;
        }
        static const QStringList marks = {QStringLiteral("P"), QStringLiteral("M"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("J"),
                                          QStringLiteral("R"), QStringLiteral("QRP"), QStringLiteral("QRPP"), QStringLiteral("LH")};
        if (marks.contains(part))
            continue;
        if (part.size() >= 4 && std::all_of(part.begin(), part.end(), is_letter))
            continue;
        if (std::all_of(part.begin(), part.end(), is_digit)) {
            area = part;
            continue;
        }
        kept.append(part);
    }
    if (kept.size() > 2)
        return result;

    QString searched;
    if (kept.size() == 2) {
        const qsizetype location = kept[1].size() < kept[0].size() ? 1 : 0;
        if (auto hit = longest_prefix(kept[location]))
            return *hit;
        // Letters that are no place of the file (W1AW/C): the home call's
        // entity. With a digit (VP2/AA7V) it is a prefix the file does not
        // know, and the operator is not at home: no entity.
        if (std::any_of(kept[location].begin(), kept[location].end(), is_digit)) {
            result.status = CtyStatus::NoEntity;
            result.searched = kept[location];
            return result;
        }
        kept.removeAt(location);
    }
    searched = kept[0];
    if (area.isEmpty()) {
        if (searched != call) {
            if (const Item *item = find(m_exact, searched))
                return found(*item, u'=' + searched, searched);
        }
    } else {
        // The digits in front of the call's final letters are its area.
        qsizetype letters = searched.size();
        while (letters > 0 && is_letter(searched[letters - 1]))
            --letters;
        qsizetype digits = letters;
        while (digits > 0 && is_digit(searched[digits - 1]))
            --digits;
        if (digits < letters)
            searched = searched.left(digits) + area + searched.mid(letters);
    }
    if (auto hit = longest_prefix(searched))
        return *hit;
    result.status = CtyStatus::NoEntity;
    result.searched = searched;
    return result;
}

QString entity_text(const CtyLookup &result)
{
    if (!result.area.isEmpty())
        return QStringLiteral("%1 (%2, %3)").arg(result.place.name, result.area, result.area_place);
    return QStringLiteral("%1 (%2)").arg(result.place.name, result.place.prefix);
}

QStringList country_file_locations()
{
    QStringList locations;
    // The configuration folder of "Quarbel" whichever program asks (qrb too).
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty())
        locations.append(config + QStringLiteral("/Quarbel/cty.dat"));
    locations.append(QString::fromLatin1(kSystemCountryFile));
    return locations;
}

CountryFileChoice choose_country_file(const QStringList &locations)
{
    CountryFileChoice choice;
    for (const QString &path : locations) {
        if (!QFileInfo::exists(path))
            continue;
        choice.path = path;
        choice.file = CountryFile::load(path, &choice.error);
        return choice;
    }
    choice.error = locations.isEmpty()
                       ? QStringLiteral("no country file")
                       : QStringLiteral("no country file: none of %1 exists")
                             .arg(locations.join(QStringLiteral(", ")));
    return choice;
}

QString describe_failure(const CtyLookup &result, QStringView call)
{
    const QString shown = call.trimmed().toString();
    switch (result.status) {
    case CtyStatus::Found:
        return QString();
    case CtyStatus::NotACall:
        return QStringLiteral("\"%1\" is not a callsign").arg(shown);
    case CtyStatus::MaritimeMobile:
        return QStringLiteral("%1: maritime mobile, in no entity").arg(shown);
    case CtyStatus::AeronauticalMobile:
        return QStringLiteral("%1: aeronautical mobile, in no entity").arg(shown);
    case CtyStatus::NoEntity:
        return QStringLiteral("%1: no entity of the country file has the prefix %2")
            .arg(shown, result.searched);
    }
    return QString();
}

QString utc_offset_text(double hours)
{
    const long minutes = std::lround(std::fabs(hours) * 60);
    QString text = QStringLiteral("UTC") + (hours < 0 && minutes != 0 ? u'-' : u'+')
                   + QString::number(minutes / 60);
    if (minutes % 60 != 0)
        text += u'h' + QStringLiteral("%1").arg(minutes % 60, 2, 10, QChar(u'0'));
    return text;
}

QString cty_dx_row(const CtyLookup &result)
{
    QString row = cty_dx_row(result.place);
    if (!result.area_utc.isEmpty())
        row = row.section(u'\t', 0, 3) + u'\t' + result.area_utc;
    return row;
}

QString utc_text(const CtyLookup &result)
{
    return result.area_utc.isEmpty() ? utc_offset_text(result.place.utc_offset) : result.area_utc;
}

QString cty_dx_row(const CtyPlace &place)
{
    auto number = [](double value) { return QString::number(std::fabs(value), 'g', 15); };
    QString name = place.name;
    name.replace(u'\t', u' ');
    return place.prefix + u'\t' + name + QStringLiteral(" (") + place.continent + u')'
           + u'\t' + number(place.latitude) + (place.latitude < 0 ? u'S' : u'N')
           + u'\t' + number(place.longitude) + (place.longitude < 0 ? u'W' : u'E')
           + u'\t' + utc_offset_text(place.utc_offset);
}

} // namespace quarbel
