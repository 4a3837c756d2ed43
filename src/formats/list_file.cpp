#include "formats/list_file.h"

#include "formats/dx_line.h"
#include "formats/textfile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarbel {

ListFileBytes read_list_file(const QString &path)
{
    ListFileBytes file;
    // Non-blocking: a pipe at the path must not hold the program up.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        file.error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        file.error = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        file.error = EINVAL;
    } else if (info.st_size > kListFileLimit) {
        // A list of 100,000 stations is a few megabytes; a file this large is
        // no list, and reading it could exhaust the memory.
        file.error = EFBIG;
    } else {
        file.bytes.reserve(qsizetype(info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                file.bytes.append(buffer, got);
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                file.error = errno;
                file.bytes.clear();
                break;
            }
        }
    }
    ::close(fd);
    return file;
}

ListFileRows list_file_rows(const QByteArray &bytes)
{
    ListFileRows content;
    QStringList lines = split_lines(decode_text(bytes).text, true);
    content.has_text = !lines.isEmpty();
    content.rows.reserve(lines.size());
    for (QString &line : lines) {
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            content.title = close < 0 ? QString() : line.mid(1, close - 1);
            line.prepend(kSortMark);
        }
        content.rows.append(std::move(line));
    }
    return content;
}

} // namespace quarbel
