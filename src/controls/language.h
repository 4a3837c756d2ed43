#pragma once

#include "core/state.h"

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
    // The rotator program is running already; it could not be started.
    QString pivotrak_running, pivotrak_start_failed;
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
};

const LanguageTexts &english_texts();
const LanguageTexts &french_texts();
const LanguageTexts &language_texts(Language language);

} // namespace quarbel
