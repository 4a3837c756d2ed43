// SPDX-License-Identifier: GPL-3.0-or-later
/* Loaded with LD_PRELOAD by the fault tests: makes the system calls of a
 * settings save fail as a full disk, a failing device or another file system
 * would. QUARBEL_FAULT chooses the fault, read at every call so that a test
 * can switch it on for one save:
 *   write:ENOSPC  write:EIO  write:short  write:EINTR
 *   fsync:EIO     close:EIO  rename:EXDEV rename:EIO
 * Only files whose path holds "Quarbel" or "Pivotrak" are touched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int path_is_ours(const char *path)
{
    return strstr(path, "Quarbel") != NULL || strstr(path, "Pivotrak") != NULL;
}

static int fault_is(const char *call, const char *what)
{
    const char *f = getenv("QUARBEL_FAULT");
    if (!f)
        return 0;
    const size_t n = strlen(call);
    return strncmp(f, call, n) == 0 && f[n] == ':' && strcmp(f + n + 1, what) == 0;
}

static int fd_is_ours(int fd)
{
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return 0;
    target[n] = 0;
    return path_is_ours(target);
}

ssize_t write(int fd, const void *buf, size_t count)
{
    static ssize_t (*real)(int, const void *, size_t);
    static int interrupted;
    if (!real)
        real = (ssize_t (*)(int, const void *, size_t))dlsym(RTLD_NEXT, "write");
    if (getenv("QUARBEL_FAULT") && fd_is_ours(fd)) {
        if (fault_is("write", "ENOSPC")) { errno = ENOSPC; return -1; }
        if (fault_is("write", "EIO")) { errno = EIO; return -1; }
        if (fault_is("write", "short") && count > 7)
            count = 7;
        if (fault_is("write", "EINTR") && (interrupted = !interrupted)) { errno = EINTR; return -1; }
    }
    return real(fd, buf, count);
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (fault_is("fsync", "EIO") && fd_is_ours(fd)) { errno = EIO; return -1; }
    return real(fd);
}

int close(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (fault_is("close", "EIO") && fd_is_ours(fd)) {
        real(fd);
        errno = EIO;
        return -1;
    }
    return real(fd);
}

int rename(const char *from, const char *to)
{
    static int (*real)(const char *, const char *);
    if (!real)
        real = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    if (path_is_ours(to)) {
        if (fault_is("rename", "EXDEV")) { errno = EXDEV; return -1; }
        if (fault_is("rename", "EIO")) { errno = EIO; return -1; }
    }
    return real(from, to);
}
