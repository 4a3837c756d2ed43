// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the tests run under qemu-user (tests/cross): Qt starts a
// process with clone(CLONE_VM | CLONE_VFORK | CLONE_PIDFD) once the kernel
// answers its pidfd probe, a waitid(P_PIDFD) call, and the emulator refuses
// that clone. Answering the probe as an older kernel would makes Qt start
// processes with fork, which the emulator runs.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { kPidfd = 3 };  // P_PIDFD

// Not handed on to the processes the tests start (the emulator's own
// wrapper script among them).
__attribute__((constructor)) static void forget_preload(void) { unsetenv("LD_PRELOAD"); }

long syscall(long number, ...)
{
    va_list ap;
    va_start(ap, number);
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg(ap, long);
    va_end(ap);
    if (number == SYS_waitid && a[0] == kPidfd) {
        errno = EINVAL;
        return -1;
    }
    static long (*next)(long, ...);
    if (!next)
        next = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return next(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
