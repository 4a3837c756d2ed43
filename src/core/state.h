// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "geodesy/coordinates.h"

#include <QRect>
#include <QString>

#include <optional>

namespace quarbel {

// The program's state, one slice a concern. The main window owns one
// ProgramState and hands each panel the slices it uses: by reference where
// the panel changes them, by const reference where it only reads them.
// Captions are no state: each panel keeps the texts of its language itself.

// The language the settings name and the interface shows.
enum class Language { English, French };

// Where the settings live and where start-up found them.
struct SettingsPaths {
    QString program_directory;
    QString configuration_path;   // folder + "/Quarbel.ini"
    // Where start-up reads the settings: the configuration path, or the file
    // beside the executable while the user's folder has none yet.
    QString configuration_read_path;
    QString temporary_path;       // folder + "/Quarbel.~in"
    bool configuration_existed = false;
    // Where the settings file that start-up refused goes at the first save
    // (empty: nothing to keep).
    QString configuration_backup_path;
};

// The local station of the settings and of the local-station dialog.
struct LocalStation {
    QString locator;              // empty: no local station
    Coordinates position;         // 0 north, 0 east

    bool is_set() const { return !locator.isEmpty(); }
};

// The DX station the DX panel's fields hold.
struct DxStation {
    Coordinates position;         // magnitudes; the DX check boxes hold the hemisphere
    QString locator;
};

// How the beam panel shows that there is no beam: the azimuth 0, or an
// azimuth field emptied along with the DX locator.
enum class NoBeam { Zero, Blank };

// The beam shown. The text last published is the beam panel's to know
// (and the server's, which serves it).
struct BeamState {
    long double azimuth = 0;
    long double distance = 0;     // km
    long double distance_factor = 1.0L;  // km to the unit shown
    bool long_path = false;
    // The azimuth the clock's tick last published: the tick publishes again
    // when the azimuth differs from it.
    long double last_published = 0;
};

// The rotator program and its launcher.
struct LauncherState {
    QString path;
    // The rotator program found beside this one at start-up (empty: none),
    // taken as the path when the settings name no path; and whether they
    // named one (an empty one included).
    QString companion;
    bool path_named = false;
    // The path panel was opened by a start command or the right button, so
    // the next start command starts without its checks.
    bool start_pending = false;
};

// The files of the personal lists; entries 1 to 3 are used.
struct PersonalLists {
    QString paths[4];
};

// The program the DX station follows, and where each kind sends. A port of
// 1 to 65535; an empty group listens on loopback, a group (an IPv4
// multicast address) is joined on the interface named, the loopback when
// none is.
struct FollowSettings {
    enum class Source { Off, Wsjtx, Logger };
    Source source = Source::Off;
    int wsjtx_port = 2237;
    QString wsjtx_group;
    int logger_port = 12060;
    QString logger_group;
    QString interface_name;

    friend bool operator==(const FollowSettings &, const FollowSettings &) = default;
};

// Display scaling measured at start-up.
struct DisplayScale {
    long double horizontal = 1.0L;
    long double vertical = 1.0L;
};

// Where the map window was last left: its frame's top left corner and its
// inner size, in device-independent pixels. None until it has been opened.
struct MapWindowState {
    std::optional<QRect> geometry;
};

// The whole, owned by the main window.
struct ProgramState {
    QString version_text = QStringLiteral(" V1.5.7");
    SettingsPaths files;
    Language language = Language::English;
    LocalStation local;
    DxStation dx;
    BeamState beam;
    LauncherState launcher;
    PersonalLists lists;
    FollowSettings follow;
    DisplayScale scale;
    MapWindowState map_window;
};

} // namespace quarbel
