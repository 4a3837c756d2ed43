// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/main_window.h"
#include "support/recording_platform.h"
#include "station/local_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace quarbel;

// A main window in a fresh program folder with the recording platform:
// optionally a configuration file first, then the window built, shown and
// activated as at start-up.
struct Harness {
    QTemporaryDir folder;
    RecordingPlatform platform;
    std::unique_ptr<TForm1> window;
    quarbel::LinkServer *link = nullptr;   // the azimuth server the window publishes to

    QString path(const QString &name) const { return folder.filePath(name); }

    void write_file(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Builds the window; configuration: the bytes of Quarbel.ini, or none.
    void start(const QByteArray *configuration = nullptr, bool activate = true)
    {
        platform.directory = folder.path();
        if (configuration)
            write_file(QStringLiteral("Quarbel.ini"), *configuration);
        window = std::make_unique<TForm1>(platform, folder.path(), link);
        window->show();
        if (activate)
            activate_main();
    }

    // A control of the main window by its object name.
    template <typename W>
    W *find(const char *name) const
    {
        W *w = window->findChild<W *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    // Makes the main window itself the active window (its activation
    // handler then runs). Waiting for the window to count as active is not
    // enough: it does while one of its dialogs is the active window.
    // Without a local station the activation hands the keyboard on to the
    // open local dialog: then the main window's activation is awaited, and
    // the dialog active after it.
    void activate_main()
    {
        struct Activations : QObject {
            int count = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::WindowActivate)
                    ++count;
                return false;
            }
        } activations;
        window->installEventFilter(&activations);
        window->activateWindow();
        QWidget *dialog = window->init_dialog();
        if (dialog->isVisible() && window->state().local.locator.isEmpty()) {
            QTRY_VERIFY(activations.count > 0 && QApplication::activeWindow() == dialog);
        } else {
            QTRY_VERIFY(QApplication::activeWindow() == window.get());
        }
        window->removeEventFilter(&activations);
    }

    // Activates the window, focuses a field, selects its text and types over it.
    void type_into(QWidget *field, const QString &keys)
    {
        activate_main();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->selectAll();
        QTest::keyClicks(field, keys);
    }
};
