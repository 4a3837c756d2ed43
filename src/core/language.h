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
    // The map's buttons and size label; its pointer line (%1 the azimuth,
    // %2 the distance in km), whose azimuth has the language's decimal mark.
    QString map_save_as, map_print, map_size, map_pointer;
    QChar map_decimal_mark;
    // Why the printing module cannot be used.
    PrintModuleTexts print_module;
    LinkTexts link;
    // The About window: the author, the version line (%1 the program's, %2
    // Qt's) and where the settings file lies.
    QString about_author, about_version, about_settings_in_program_folder,
        about_settings_in_user_folder;
    // The licence: its line in the About window, and the lines --version
    // prints after the program's name and version (each line ends in \n).
    QString about_licence, version_licence;
    // The call field: its label, and its tool tip with the country file read
    // or, when there is none, why the field is off (%1: the file's own
    // message).
    QString call_label, country_file_used, country_file_missing, country_file_unreadable;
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
