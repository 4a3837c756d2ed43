// SPDX-License-Identifier: GPL-3.0-or-later
/* The Unix side of quarbel-dde: the local socket of Quarbel's azimuth
 * server and the lines read from it. Plain POSIX, kept apart from the
 * Windows headers, whose socket declarations clash with the system's. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A server line is at most this long, line end not counted. */
#define LINE_MAX_BYTES 1024

/* The socket of `service` in the user's runtime folder, as the server makes
 * it: $XDG_RUNTIME_DIR/dde/<service> when that variable holds an absolute
 * path, else $TMPDIR (or /tmp)/runtime-<user>/dde/<service>. Returns 0 when
 * the path does not fit. */
int service_socket_path(const char *service, char *path, size_t size);

/* A connected stream socket to `path`, or -1. */
int socket_open(const char *path);
/* Writes all of the text; 0 on failure. */
int socket_write_all(int fd, const char *text);
/* Blocking read: bytes read, 0 at the end, -1 on failure. */
long socket_read(int fd, char *buffer, size_t size);
/* As socket_read, but -1 also when nothing came within `timeout_ms`. */
long socket_read_within(int fd, char *buffer, size_t size, int timeout_ms);
/* Ends both directions, so that a blocked reader returns. */
void socket_shut(int fd);
void socket_close(int fd);

/* The line being received. A line longer than LINE_MAX_BYTES is skipped
 * whole. */
struct line_buffer {
    char line[LINE_MAX_BYTES + 1];
    size_t size;
    int discarding;  /* inside a line that is too long */
};
void line_buffer_init(struct line_buffer *buffer);
/* Cuts the bytes into lines: `on_line` gets each whole line without its
 * CR LF (or LF), as a NUL-terminated text. */
void line_buffer_feed(struct line_buffer *buffer, const char *bytes, size_t size,
                      void (*on_line)(void *context, const char *line), void *context);

#ifdef __cplusplus
}
#endif
