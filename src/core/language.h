// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/state.h"

#include <QString>

namespace quarbel {

// Texts of the azimuth server's start and of a missing runtime folder.
struct LinkTexts {
    QString not_started;      // %1: why
    QString no_runtime_folder;
    QString not_set, not_absolute, cannot_make, not_a_folder, other_owner, open_to_others;
    // The azimuth client's troubles: %1 why no server can be found; %1 the
    // service (and %2 the reason); %1 the longest line in bytes.
    QString client_no_server, client_closed, client_not_running, client_failed, client_long_line,
        client_refused;
    // A line from the server the client cannot use: %1 the line, or the value.
    QString client_other_item, client_not_a_number, client_not_understood;
};

// Why the printing module cannot be used: %1 the file name and %2 the
// folders searched; %1 the path and %2 the loader's reason; %1 the path.
struct PrintModuleTexts {
    QString missing, not_loaded, wrong_module;
};

// The Follow menu, its settings dialog and the window's line of what is
// followed. In the line: %1 the program ("WSJT-X"), %2 the station
// ("W1AW FN31"), %3 the age; in the ages %1 a number; in the problem %1
// the program, %2 where and why.
struct FollowTexts {
    QString menu, off, wsjtx, logger, settings;
    QString logger_name;  // the line's name of a contest logger
    QString dialog_title, wsjtx_group, logger_group, port, group, interface_name, group_hint;
    QString bad_group, bad_interface;
    QString listening, station, silent, problem, no_country_file;
    QString seconds_ago, minutes_ago, hours_ago;
    QString refused;  // the line's tool tip: %1 datagrams refused
};

// Every text a user reads that differs between the two languages. The main
// window hands the chosen table to each panel and dialog, which apply their
// own part of it; the English table also gives the texts the windows start
// with. QtCore only, so that the azimuth server and the companion program
// word their messages from the same tables.
struct LanguageTexts {
    QString quit, my_lists, time, unit, language, azimuth_label, about, help;
    QString save_error, file_open_error, dde_busy;
    // Another copy serves the azimuth already (%1 the service, %2 its socket).
    QString other_copy_serves;
    QString converter_caption, converter_heading, converter_result;
    QString close_question, convert_degrees;
    QString pivotrak_button, pivotrak_hint, pivotrak_download, pivotrak_path;
    // The rotator program is running already; it could not be started.
    QString pivotrak_running, pivotrak_start_failed;
    QString azimuth_title, range_title, long_path_on, long_path_off;
    QString north, south, east, west;
    QString local_prefix, not_initialized;
    QString map;  // the map's menu item and window title
    QString map_title;  // the map window's title with its centre (%1 the locator)
    // The map's buttons and size label; its pointer line (%1 the azimuth,
    // %2 the distance in km), whose azimuth has the language's decimal mark.
    QString map_save_as, map_print, map_size, map_pointer;
    QString map_pointer_miles;  // the same in miles
    QChar map_decimal_mark;
    // The map's bearing ring: the letters of north, east, south and west.
    QString map_cardinals;
    // The words on the map: the rim's antipode, and the legend's rows.
    QString map_antipode, map_short_path, map_long_path, map_heading, map_twilight, map_night;
    // The time control: the grey line of now, else of the chosen instant.
    QString map_now, map_time_tip;
    // A station's sunrise and sunset (%1 the locator, %2 and %3 in UTC,
    // %4 and %5 in local time), and its day without either (%1 the locator).
    QString map_sun_times, map_sun_never_sets, map_sun_never_rises;
    // Why the printing module cannot be used.
    PrintModuleTexts print_module;
    LinkTexts link;
    FollowTexts follow;
    // The About window: the author, the version line (%1 the program's, %2
    // Qt's) and where the settings file lies.
    QString about_author, about_version, about_settings_in_program_folder,
        about_settings_in_user_folder;
    // The program's own help window, shown when the desktop cannot open
    // the help page: its title, and its line when the page is missing (%1).
    QString help_window_caption, help_page_missing;
    // A link the desktop could not open, other than a help page (%1 the
    // address, to be copied into a browser).
    QString link_not_opened;
    // The licence: its line in the About window, and the lines --version
    // prints after the program's name and version (each line ends in \n).
    QString about_licence, version_licence;
    // The call field: its label, and its tool tip with the country file read
    // or, when there is none, why the field is off (%1: the file's own
    // message).
    QString call_label, country_file_used, country_file_missing, country_file_unreadable, country_file_reading;
    // Why a typed call shows no station (%1 the call, %2 the prefix searched).
    QString call_not_a_call, call_maritime, call_aeronautical, call_no_entity;
    // A picked row of a list file that gives no station: %1 the file, %2 the
    // line, %3 one of the reasons after it (%1 there: the token as written).
    QString list_row_unusable;
    QString list_row_fields, list_row_latitude_side, list_row_latitude_number;
    QString list_row_longitude_side, list_row_longitude_number, list_row_out_of_range;
};

const LanguageTexts &english_texts();
const LanguageTexts &french_texts();
const LanguageTexts &language_texts(Language language);

// The azimuth server's part of the tables.
const LinkTexts &english_link_texts();
const LinkTexts &french_link_texts();
const LinkTexts &link_texts(Language language);

} // namespace quarbel
