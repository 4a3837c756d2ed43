#pragma once

#include "geodesy/coordinates.h"

#include <QString>

namespace quarbel {

// The values the main window and its panels share, one instance owned by
// TForm1, with their values at start-up. The distance unit and the time mode
// are not here: the check marks of their menu items hold them.
struct ModuleState {
    // Files
    QString program_directory;
    QString configuration_path;   // program directory + "/Quarbel.ini"
    // Where start-up reads the settings: the configuration path, or the file
    // beside the executable while the user's folder has none yet.
    QString configuration_read_path;
    QString temporary_path;       // program directory + "/Quarbel.~in"
    bool configuration_existed = false;
    // Where the settings file that start-up refused goes at the first save
    // (empty: nothing to keep).
    QString configuration_backup_path;
    QString version_text = QStringLiteral(" V1.5.7");

    // Settings kept in the configuration file
    QString language = QStringLiteral("E");
    QString local_locator;
    Coordinates local_position;   // 0 north, 0 east
    QString pivotrak_path;
    // The rotator program found beside this one at start-up (empty: none),
    // taken as pivotrak_path when the settings name no path; and whether
    // they named one (an empty one included).
    QString pivotrak_companion;
    bool pivotrak_path_named = false;
    QString list_paths[4];        // 1 to 3 used

    // DX station
    Coordinates dx_position;      // magnitudes; the DX check boxes hold the hemisphere
    QString dx_locator;

    // Beam
    long double current_azimuth = 0;
    long double current_distance = 0;
    long double distance_factor = 1.0L;
    bool long_path = false;
    QString azimuth_title = QStringLiteral("azimuth                  ");  // 25 characters
    QString range_title = QStringLiteral("range                    ");    // 25 characters
    QString long_path_on_text = QStringLiteral("LP   On");
    QString long_path_off_text = QStringLiteral("LP   Off");

    // Azimuth server
    bool dde_conversation_open = false;
    long double last_published_azimuth = 0;
    QString published_azimuth;    // text of the published item; empty before the first

    // Rotator launcher: the path panel was opened by a start command or the
    // right button, so the next start command starts without its checks.
    bool pivotrak_start_pending = false;

    // Directories
    int current_list = 0;

    // Texts the language switch sets
    QString save_error_text = QStringLiteral("Can't create Quarbel.ini");
    QString file_open_error_text = QStringLiteral("Can't open file");
    QString dde_busy_text = QStringLiteral(
        "A DDE conversation is in progress ! Please, close the client conversation before quitting !");
    QString local_status_prefix = QStringLiteral("Local QRA = ");
    QString not_initialized_text = QStringLiteral("not initialized");

    // Display scaling measured at start-up
    long double horizontal_scale = 1.0L;
    long double vertical_scale = 1.0L;
};

} // namespace quarbel
