// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/dx_line.h"

#include "geodesy/numbers.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace quarbel {

namespace {

constexpr QChar kTab = u'\t';

// Cuts text to at most `length` UTF-16 units without leaving half of a
// surrogate pair at the end.
QString cut(QStringView text, qsizetype length)
{
    if (text.size() <= length)
        return text.toString();
    qsizetype end = length;
    if (end > 0 && text[end - 1].isHighSurrogate())
        --end;
    return text.first(end).toString();
}

// A coordinate token without its letter: the first ',' or '.' becomes the
// separator; both marks in one token do not read.
std::optional<long double> read_coordinate(QStringView number, QChar separator, QString &text)
{
    const bool comma = number.contains(u',');
    const bool point = number.contains(u'.');
    if (comma && point)
        return std::nullopt;
    text = number.toString();
    if (comma || point) {
        const qsizetype mark = text.indexOf(comma ? u',' : u'.');
        text[mark] = separator;
    }
    return parse_decimal(text, separator);
}

// The built-in rows store each coordinate as the shortest text of its value
// (digits, ',' and the letter last: "35,83N", "114E"), which is what the
// number formats back to, so that only the separator changes; reading and
// formatting the number costs more than the rest of the start-up's work on
// the directory. Anything else (a leading or trailing zero, another order,
// more digits than the format keeps) is left to the number. Appends the
// token to `out` and returns true when it is in that form.
bool append_shortest(QString &out, QStringView token, QChar first, QChar second, QChar separator)
{
    if (token.size() < 2 || (token.back() != first && token.back() != second))
        return false;
    const QStringView number = token.first(token.size() - 1);
    const qsizetype comma = number.indexOf(u',');
    const QStringView whole = comma < 0 ? number : number.first(comma);
    const QStringView fraction = comma < 0 ? QStringView() : number.sliced(comma + 1);
    auto digits = [](QStringView text) {
        return std::all_of(text.begin(), text.end(),
                           [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // At most 3 + 12 digits: within the 15 the format keeps, never written
    // with an exponent.
    if (whole.isEmpty() || whole.size() > 3 || !digits(whole) || !digits(fraction)
        || fraction.size() > 12 || (whole.size() > 1 && whole.front() == u'0'))
        return false;
    if (comma >= 0 && (fraction.isEmpty() || fraction.back() == u'0'))
        return false;
    if (whole == u"0" && fraction.startsWith(u"0000"))
        return false;  // below 0.0001: written with an exponent
    out += whole;
    if (comma >= 0) {
        out += separator;
        out += fraction;
    }
    out += token.back();
    return true;
}

// Appends "35,83N" as "35.83N" for a point separator; `first` wins over `second`
// when the token holds both letters.
void append_rerendered(QString &out, QStringView token, QChar first, QChar second, QChar separator)
{
    if (append_shortest(out, token, first, second, separator))
        return;
    QString rest = token.toString();
    QChar letter = first;
    qsizetype at = rest.indexOf(first);
    if (at < 0) {
        letter = second;
        at = rest.indexOf(second);
    }
    if (at >= 0)
        rest.remove(at, 1);
    const std::optional<long double> value = parse_decimal(rest, u',');
    if (!value) {
        out += token;
        return;
    }
    out += format_general(*value, separator);
    out += letter;
}

// Code-unit order, between rows that differ only in case.
std::u16string_view units(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.constData()), size_t(text.size())};
}

// Case-folded order, one UTF-16 unit at a time; ASCII, nearly all of any
// directory, without the table lookup.
char16_t fold(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

int compare_folded(const QString &a, const QString &b)
{
    const QChar *p = a.constData();
    const QChar *q = b.constData();
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = p[i].unicode();
        const char16_t y = q[i].unicode();
        if (x == y)
            continue;
        const char16_t fx = fold(x);
        const char16_t fy = fold(y);
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

DxLineReading read_dx_line(QStringView line, QChar separator)
{
    DxLineReading r;
    DxEntry &e = r.entry;
    auto stop = [&r](DxLineStep step) {
        r.stopped_at = step;
        return r;
    };

    const qsizetype t1 = line.indexOf(kTab);
    if (t1 < 0)
        return stop(DxLineStep::Prefix);
    e.prefix = line.first(t1).toString();
    const qsizetype t2 = line.indexOf(kTab, t1 + 1);
    if (t2 < 0)
        return stop(DxLineStep::Name);
    e.name = line.sliced(t1 + 1, t2 - t1 - 1).toString();
    const qsizetype t3 = line.indexOf(kTab, t2 + 1);
    if (t3 < 0)
        return stop(DxLineStep::LatitudeToken);

    const QStringView latitude = line.sliced(t2 + 1, t3 - t2 - 1);
    if (latitude.contains(u'N'))
        e.north = true;
    else if (latitude.contains(u'S'))
        e.north = false;
    else
        return stop(DxLineStep::LatitudeSide);
    const std::optional<long double> lat =
        read_coordinate(latitude.chopped(1), separator, e.latitude_text);
    if (!lat) {
        e.latitude_text.clear();
        return stop(DxLineStep::LatitudeNumber);
    }
    e.latitude = *lat;

    QStringView longitude = line.sliced(t3 + 1);
    const qsizetype t4 = longitude.indexOf(kTab);
    if (t4 >= 0) {
        e.utc = cut(longitude.sliced(t4 + 1), kUtcLength);
        longitude = longitude.first(t4);
    }
    if (longitude.contains(u'E'))
        e.east = true;
    else if (longitude.contains(u'W'))
        e.east = false;
    else
        return stop(DxLineStep::LongitudeSide);
    const std::optional<long double> lon =
        read_coordinate(longitude.chopped(1), separator, e.longitude_text);
    if (!lon) {
        e.longitude_text.clear();
        return stop(DxLineStep::LongitudeNumber);
    }
    e.longitude = *lon;
    return r;
}

QStringView row_prefix(QStringView row)
{
    const qsizetype tab = row.indexOf(kTab);
    return tab < 0 ? row : row.first(tab);
}

bool sort_directory(QStringList &rows, QList<qsizetype> *lines)
{
    // The first eight folded units of each row travel with its key, so that
    // most comparisons never touch the rows themselves.
    struct Key {
        quint64 head[2];
        quint32 index;
        bool marked;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString &row = rows[i];
        Key key{{0, 0}, quint32(i), row.startsWith(kSortMark)};
        for (qsizetype u = 0; u < 8; ++u) {
            const quint64 unit = u < row.size() ? fold(row[u].unicode()) : 0;
            key.head[u / 4] = key.head[u / 4] << 16 | unit;
        }
        keys.push_back(key);
    }
    std::stable_sort(keys.begin(), keys.end(), [&rows](const Key &a, const Key &b) {
        if (a.marked != b.marked)
            return a.marked;
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1];
        const QString &x = rows[a.index];
        const QString &y = rows[b.index];
        if (const int c = compare_folded(x, y); c != 0)
            return c < 0;
        return units(x) < units(y);
    });
    QStringList sorted;
    sorted.reserve(rows.size());
    for (const Key &k : keys)
        sorted.append(std::move(rows[k.index]));
    rows = std::move(sorted);
    if (lines && lines->size() == rows.size()) {
        QList<qsizetype> numbers;
        numbers.reserve(lines->size());
        for (const Key &k : keys)
            numbers.append((*lines)[k.index]);
        *lines = std::move(numbers);
    }

    if (rows.isEmpty() || !rows[0].startsWith(QStringLiteral("!!![")))
        return false;
    rows[0].remove(0, kSortMark.size());
    return true;
}

qsizetype prefix_search(const QStringList &rows, QStringView typed)
{
    QString text = typed.toString();
    for (QChar &c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');

    const qsizetype count = rows.size();
    qsizetype candidate = 0;
    // The candidate was set by an equal character: its prefix is known to
    // begin with the text read so far.
    bool candidateMatches = false;
    for (qsizetype k = 1; k <= text.size(); ++k) {
        if (candidate >= count)
            break;
        const QChar c = text[k - 1];
        const QStringView lead = QStringView(text).first(k - 1);
        bool moved = false;
        bool exact = false;
        for (qsizetype i = candidate; i < count; ++i) {
            const QString &row = rows[i];
            const qsizetype tab = row.indexOf(kTab);
            if (tab < 0)
                continue;  // the header, an empty row or no directory line
            const QStringView prefix = QStringView(row).first(tab);
            const bool known = i == candidate && candidateMatches;
            if (prefix.size() < k - 1 || (!known && prefix.first(k - 1) != lead))
                break;
            if (prefix.size() < k)
                continue;
            const QChar d = prefix[k - 1];
            if (d > c)
                break;
            candidate = i;
            moved = true;
            if (d == c) {
                exact = true;
                break;
            }
        }
        // A position that moved nothing ends the search: every later scan
        // would stop at or before the rows this one stopped at (their
        // prefixes differ from the longer text there), so the candidate
        // stays; going on would only read the same rows again.
        if (!moved)
            break;
        candidateMatches = exact;
    }
    return candidate;
}

QString rerender_builtin_row(const QString &row, QChar separator)
{
    const qsizetype t1 = row.indexOf(kTab);
    const qsizetype t2 = t1 < 0 ? -1 : row.indexOf(kTab, t1 + 1);
    const qsizetype t3 = t2 < 0 ? -1 : row.indexOf(kTab, t2 + 1);
    if (t3 < 0)
        return row;
    const qsizetype t4 = row.indexOf(kTab, t3 + 1);
    const QStringView text(row);
    const QStringView latitude = text.sliced(t2 + 1, t3 - t2 - 1);
    const QStringView longitude = t4 < 0 ? text.sliced(t3 + 1) : text.sliced(t3 + 1, t4 - t3 - 1);

    QString out;
    out.reserve(row.size() + 8);
    out += text.first(t2 + 1);  // prefix TAB name TAB
    append_rerendered(out, latitude, u'N', u'S', separator);
    out += kTab;
    append_rerendered(out, longitude, u'E', u'W', separator);
    if (t4 >= 0) {
        out += kTab;
        out += cut(text.sliced(t4 + 1), kUtcLength);
    }
    return out;
}

} // namespace quarbel
