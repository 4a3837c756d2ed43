// SPDX-License-Identifier: GPL-3.0-or-later
#include "qrb/lines.h"

#include "qrb/cli.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quarbel::qrb {

LineReader::LineReader(int fd, std::string what) : m_fd(fd), m_what(std::move(what))
{
    m_pending.reserve(kMaxLine + 1);
}

bool LineReader::fill()
{
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer, sizeof m_buffer);
        if (n > 0) {
            m_pos = 0;
            m_end = std::size_t(n);
            return true;
        }
        if (n == 0) {
            m_eof = true;
            return false;
        }
        if (errno != EINTR)
            throw Failure{"cannot read " + m_what + ": " + std::strerror(errno)};
    }
}

namespace {

// The line without its CR, or nothing when it is too long.
bool finish(std::string_view raw, std::string_view &line, bool &tooLong)
{
    if (!tooLong && raw.size() > LineReader::kMaxLine + 1)
        tooLong = true;
    if (!tooLong && !raw.empty() && raw.back() == '\r')
        raw.remove_suffix(1);
    if (!tooLong && raw.size() > LineReader::kMaxLine)
        tooLong = true;
    line = tooLong ? std::string_view() : raw;
    return true;
}

} // namespace

bool LineReader::next(std::string_view &line, bool &tooLong)
{
    m_pending.clear();
    tooLong = false;
    bool begun = false;
    for (;;) {
        if (m_pos == m_end && (m_eof || !fill())) {
            if (!begun)
                return false;
            return finish(m_pending, line, tooLong);  // a last line without LF
        }
        begun = true;
        const char *start = m_buffer + m_pos;
        const void *lf = std::memchr(start, '\n', m_end - m_pos);
        const std::size_t length = lf ? std::size_t(static_cast<const char *>(lf) - start) : m_end - m_pos;
        m_pos += length + (lf ? 1 : 0);
        if (lf && m_pending.empty() && !tooLong)
            return finish(std::string_view(start, length), line, tooLong);  // all in the buffer
        if (!tooLong) {
            if (m_pending.size() + length > kMaxLine + 1) {
                tooLong = true;
                m_pending.clear();
            } else {
                m_pending.append(start, length);
            }
        }
        if (lf)
            return finish(m_pending, line, tooLong);
    }
}

} // namespace quarbel::qrb
