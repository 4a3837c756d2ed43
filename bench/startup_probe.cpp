// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into a program with LD_PRELOAD by bench_startup: when the
// program's main window (a QMainWindow) is shown, has painted its first
// frame and has become the active window, writes the monotonic clock in nanoseconds to the file named by
// STARTUP_PROBE_OUTPUT and ends the process at once. The program itself is
// not changed; the same probe measures the program and the baseline.

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

class ActiveProbe : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::WindowActivate && type != QEvent::Paint)
            return false;
        auto *window = qobject_cast<QMainWindow *>(watched);
        if (!window || !window->isVisible())
            return false;
        if (type == QEvent::Paint)
            m_painted = true;
        // After the event itself, so that the frame is complete.
        if (m_painted && window->isActiveWindow())
            QMetaObject::invokeMethod(this, [] { report(); }, Qt::QueuedConnection);
        return false;
    }

private:
    bool m_painted = false;

    static void report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const char *path = std::getenv("STARTUP_PROBE_OUTPUT");
        if (path) {
            char text[32];
            const int n = std::snprintf(text, sizeof text, "%lld\n",
                                        (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
            const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                (void)!::write(fd, text, size_t(n));
                ::close(fd);
            }
        }
        ::_exit(0);  // nothing after the first active frame is measured
    }
};

void install()
{
    QCoreApplication::instance()->installEventFilter(new ActiveProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
