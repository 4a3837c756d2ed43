// SPDX-License-Identifier: GPL-3.0-or-later
#include "dde/socket_side.h"

#include <errno.h>
#include <poll.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Works out where the azimuth server's socket lies, talks to it over a blocking stream socket and
// cuts the received bytes into lines. A caller builds the path, opens the socket, writes its
// opening lines and feeds each chunk read to the line buffer, which calls back once per finished
// line and holds an unfinished one for the next chunk. Descriptor and buffer belong to the caller;
// nothing is kept here between calls.
int service_socket_path(const char *service, char *path, size_t size)
{
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    int n;
    if (runtime && runtime[0] == '/') {
        n = snprintf(path, size, "%s/dde/%s", runtime, service);
    } else {
        const char *temporary = getenv("TMPDIR");
        const struct passwd *user = getpwuid(getuid());
        char uid[32];
        snprintf(uid, sizeof uid, "%u", (unsigned)getuid());
        if (!temporary || temporary[0] != '/')
            temporary = "/tmp";
        n = snprintf(path, size, "%s/runtime-%s/dde/%s", temporary,
                     user && user->pw_name ? user->pw_name : uid, service);
    }
    // snprintf returns the length it needed, so a result of size or more means the path was cut
    // short and counts as failure.
    return n > 0 && (size_t)n < size;
}

int socket_open(const char *path)
{
    struct sockaddr_un address;
    int fd;
    // Equality fails too: the strcpy below also needs room for the NUL.
    if (strlen(path) >= sizeof address.sun_path)
        return -1;
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    strcpy(address.sun_path, path);
    if (connect(fd, (const struct sockaddr *)&address, sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int socket_write_all(int fd, const char *text)
{
    size_t left = strlen(text);
    while (left > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; SIGPIPE would end the
        // process. A partial send goes round again with the rest.
        ssize_t sent = send(fd, text, left, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return 0;
        text += sent;
        left -= (size_t)sent;
    }
    return 1;
}

long socket_read(int fd, char *buffer, size_t size)
{
    for (;;) {
        ssize_t got = recv(fd, buffer, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        return (long)got;
    }
}

long socket_read_within(int fd, char *buffer, size_t size, int timeout_ms)
{
    struct pollfd waiting = {fd, POLLIN, 0};
    int ready;
    do
        ready = poll(&waiting, 1, timeout_ms);
    while (ready < 0 && errno == EINTR);
    // A timeout gives -1, which keeps 0 for the peer's orderly close.
    if (ready <= 0)
        return -1;
    return socket_read(fd, buffer, size);
}

void socket_shut(int fd)
{
    // Wakes a recv blocked in another thread while the descriptor stays valid, so its number
    // cannot be reused before that thread has finished.
    shutdown(fd, SHUT_RDWR);
}

void socket_close(int fd)
{
    close(fd);
}

void line_buffer_init(struct line_buffer *buffer)
{
    buffer->size = 0;
    buffer->discarding = 0;
}

void line_buffer_feed(struct line_buffer *buffer, const char *bytes, size_t size,
                      void (*on_line)(void *context, const char *line), void *context)
{
    size_t i;
    for (i = 0; i < size; ++i) {
        const char byte = bytes[i];
        if (byte == '\n') {
            if (!buffer->discarding) {
                // Looked at only once LF arrives, so a CR LF split between two chunks is still
                // stripped.
                if (buffer->size > 0 && buffer->line[buffer->size - 1] == '\r')
                    --buffer->size;
                buffer->line[buffer->size] = '\0';
                on_line(context, buffer->line);
            }
            buffer->size = 0;
            buffer->discarding = 0;
        } else if (!buffer->discarding) {
            // An overlong line is dropped whole, up to its LF, and never handed on truncated; a CR
            // counts towards the limit.
            if (buffer->size == LINE_MAX_BYTES) {
                buffer->size = 0;
                buffer->discarding = 1;
            } else {
                buffer->line[buffer->size++] = byte;
            }
        }
    }
}
