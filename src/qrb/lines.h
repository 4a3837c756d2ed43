// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lines of a file descriptor, read through one fixed buffer: memory stays
// the same whatever the size of the input or of one line.

#include <cstddef>
#include <string>
#include <string_view>

namespace quarbel::qrb {

class LineReader {
public:
    static constexpr std::size_t kMaxLine = 4096;  // bytes, without the line end

    // `what` names the input in a read error ("standard input", a path).
    LineReader(int fd, std::string what);

    // The next line without its LF (and without a CR before it); false at
    // the end. A line longer than kMaxLine is read to its end but not kept:
    // `tooLong` is set and `line` is empty. Throws Failure on a read error.
    bool next(std::string_view &line, bool &tooLong);

private:
    bool fill();

    int m_fd;
    std::string m_what;
    char m_buffer[1 << 16];
    std::size_t m_pos = 0, m_end = 0;
    bool m_eof = false;
    std::string m_pending;  // a line that spans two reads, up to kMaxLine
};

} // namespace quarbel::qrb
