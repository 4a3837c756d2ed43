#pragma once

#include <QString>

namespace quarbel {

// Every text the language switch sets. The main window hands the chosen table
// to each panel and dialog, which apply their own part of it; the English
// table also gives the texts the windows start with.
struct LanguageTexts {
    QString quit, my_lists, time, unit, language, azimuth_label, about, help;
    QString save_error, file_open_error, dde_busy;
    // Another copy serves the azimuth already (%1 the service, %2 its socket).
    QString other_copy_serves;
    QString converter_caption, converter_heading, converter_result;
    QString close_question, convert_degrees;
    QString pivotrak_button, pivotrak_hint, pivotrak_download, pivotrak_path;
    QString azimuth_title, range_title, long_path_on, long_path_off;
    QString north, south, east, west;
    QString local_prefix, not_initialized;
    QString map;  // the map's menu item and window title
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

} // namespace quarbel
