// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pivotrak/hamlib_link.h"
#include "pivotrak/rotor_listener.h"

#include <QString>
#include <QStringList>

namespace quarbel {

// What Pivotrak keeps between runs, in its own settings file.
struct PivotrakSettings {
    enum Link { Hamlib, Pst, N1mm };

    QString server;  // the azimuth service followed, empty for none
    Link link = Hamlib;
    HamlibSettings hamlib;
    QString pst_host = QStringLiteral("127.0.0.1");
    int pst_port = 12000;
    QString n1mm_host = QStringLiteral("127.0.0.1");
    int n1mm_port = 12040;
    QString n1mm_rotor = QStringLiteral("Rotor");
    // Other programs' rotor commands: the N1MM rotor datagram, answered with
    // the rotor status; the PstRotator command datagram, answered on its
    // port + 1.
    ListenSettings n1mm_listen{false, QStringLiteral("127.0.0.1"), 12040, 13010};
    ListenSettings pst_listen{false, QStringLiteral("127.0.0.1"), 12000, 12001};
    // How long a new azimuth must stand before the rotator turns to it.
    int settle_ms = 500;
    // The antenna's bearing when the rotator reads 0, in whole degrees 0..359.
    int offset = 0;
    // A new target less than this many degrees from the last one is not sent.
    int dead_band = 2;

    static constexpr int min_settle_ms = 100, max_settle_ms = 10000;
    static constexpr int max_dead_band = 45;

    friend bool operator==(const PivotrakSettings &a, const PivotrakSettings &b)
    {
        return a.server == b.server && a.link == b.link && a.hamlib.model == b.hamlib.model
               && a.hamlib.port == b.hamlib.port && a.hamlib.speed == b.hamlib.speed
               && a.pst_host == b.pst_host && a.pst_port == b.pst_port && a.n1mm_host == b.n1mm_host
               && a.n1mm_port == b.n1mm_port && a.n1mm_rotor == b.n1mm_rotor
               && a.n1mm_listen == b.n1mm_listen && a.pst_listen == b.pst_listen && a.settle_ms == b.settle_ms
               && a.offset == b.offset && a.dead_band == b.dead_band;
    }
};

// The file's lines, KEY=value, and back. Unknown keys and values that do not
// parse leave the default.
QStringList settings_lines(const PivotrakSettings &settings);
PivotrakSettings read_settings_lines(const QStringList &lines);

// Where the settings live: "Pivotrak.ini" in the program folder, or in the
// user's configuration folder when the program folder cannot be written.
// Settings left beside the program are read until the user's own file exists.
struct SettingsLocation {
    QString path;       // written here
    QString read_path;  // read from here
};
SettingsLocation settings_location(const QString &programFolder);

// Only a regular file of at most 64 KiB is read, and the open never waits
// (a pipe at the path holds nothing up). Anything else gives the defaults,
// with read_regular_file's errno in `error` (0 when read; ENOENT also when
// nothing is there).
PivotrakSettings load_settings(const QString &path, int *error = nullptr);

// Something is at the path that could not be read as settings: the sentence
// the window shows, as refused_settings_message makes it. `backup` is set to
// the name a regular file is to be kept under at the first save.
QString refused_settings_text(const QString &path, int error, QString &backup);

// Where a save writes before its rename; a file left there by a save that
// was killed goes at the next start (remove_stale_temporary).
QString temporary_settings_path(const QString &path);

// Replaces the file in one rename after the new content is on disk, so a
// crash leaves the old settings or the new ones, never a part; nothing found
// at the temporary path is written through or reused. False with a sentence
// in `error` when it could not be written. With `backup` set, the file found
// at the path is first kept under that name (`backupKept` tells).
bool save_settings(const QString &path, const PivotrakSettings &settings, QString *error = nullptr,
                   const QString &backup = QString(), bool *backupKept = nullptr);

} // namespace quarbel
