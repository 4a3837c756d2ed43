#pragma once

#include "pivotrak/hamlib_link.h"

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

    friend bool operator==(const PivotrakSettings &a, const PivotrakSettings &b)
    {
        return a.server == b.server && a.link == b.link && a.hamlib.model == b.hamlib.model
               && a.hamlib.port == b.hamlib.port && a.hamlib.speed == b.hamlib.speed
               && a.pst_host == b.pst_host && a.pst_port == b.pst_port && a.n1mm_host == b.n1mm_host
               && a.n1mm_port == b.n1mm_port && a.n1mm_rotor == b.n1mm_rotor;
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

PivotrakSettings load_settings(const QString &path);
// Replaces the file in one rename after the new content is on disk, so a
// crash leaves the old settings or the new ones, never a part. False with a
// sentence in `error` when it could not be written.
bool save_settings(const QString &path, const PivotrakSettings &settings, QString *error = nullptr);

} // namespace quarbel
