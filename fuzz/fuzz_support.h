// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared pieces of the fuzz targets: turning raw input into the program's
// inputs, and the checks every target makes of text it produced.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace fuzz {

// Stops the run with a message libFuzzer keeps beside the input.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void require(bool condition, const char *what)
{
    if (!condition)
        fail(what);
}

// Text a formatter writes into a field or a file: printable characters only,
// never a control character nor a NUL from a buffer.
inline bool printable(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || !c.isPrint())
            return false;
    return true;
}

// Reads bytes off the front of the input, zero once it is used up.
class Input {
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    uint8_t byte()
    {
        if (m_size == 0)
            return 0;
        --m_size;
        return *m_data++;
    }
    template <typename T> T raw()
    {
        T value{};
        const size_t n = m_size < sizeof(T) ? m_size : sizeof(T);
        std::memcpy(&value, m_data, n);
        m_data += n;
        m_size -= n;
        return value;
    }
    // The rest as UTF-8 text (invalid sequences become replacement characters).
    QString rest_text()
    {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(m_data),
                                               qsizetype(m_size));
        m_size = 0;
        return text;
    }
    QByteArray rest_bytes()
    {
        const QByteArray bytes(reinterpret_cast<const char *>(m_data), qsizetype(m_size));
        m_size = 0;
        return bytes;
    }
    size_t left() const { return m_size; }

private:
    const uint8_t *m_data;
    size_t m_size;
};

inline QChar separator_from(uint8_t b) { return (b & 1) ? QChar(u',') : QChar(u'.'); }

} // namespace fuzz
