#pragma once
// Every fixed text the program shows, one table per language. A table lists every field by name
// (texts_chinese.cpp, texts_english.cpp); a language that leaves one out does not compile.
#include "records/language.h"

#include <span>
#include <string_view>

namespace vx::records {

// One text in one language, UTF-8. Made only from a literal, and never empty by default.
class Text {
public:
    consteval Text(const char* utf8) : _utf8(utf8) {}
    constexpr std::string_view view() const { return _utf8; }
    constexpr operator std::string_view() const { return _utf8; }

private:
    std::string_view _utf8;
};

// What one language calls another.
struct LanguageName {
    Language language;
    Text name;
};

struct Texts {
    // Language switch: how this language names the languages (a language it leaves out is called
    // by its own name), and its own name on its button.
    std::span<const LanguageName> language_names;
    Text language_name;

    // Records page.
    Text info_box;
    Text sn_label;
    Text version_label;
    Text read_button;
    Text clear_button;
    Text export_button;
    Text spectral_button; // also the spectral dialog's title
    Text delete_button;
    Text name_header;
    Text operation_header;

    // Cells.
    Text no_flicker; // the no-flicker sentinel
    Text no_value;   // flicker without a figure, nothing measured

    // Questions and messages.
    Text tip_title;
    Text clear_question;
    Text import_question;
    Text read_progress;
    Text cancel;
    Text export_caption;
    Text export_progress;
    Text export_success;
    Text export_failed_question;

    // Identification and read failures.
    Text key_info_failure;
    Text mismatch;
    Text version_too_low;
    Text units_failure;
    Text mode_failure;
    Text unsupported_mode;
    Text meter_in_use; // followed by the program that holds the meter
    Text count_failure;
    Text name_failure;
    Text data_failure;

    // Spectral dialog and chart.
    Text number_header;
    Text curve_header;
    Text wavelength_axis;
    Text power_axis;

    // Main window: status line, LED and the buttons' descriptions for screen readers and tool tips.
    Text status_no_meter;
    Text status_permission_denied;
    Text status_identifying;
    Text status_ready;
    Text status_refused;
    Text status_reading;
    Text led_on;
    Text led_off;
    Text status_description;
    Text led_description;
    Text about_button;
    Text about_description;
    Text show_language;
    Text read_description;
    Text clear_description;
    Text export_description;
    Text spectral_description;
    Text serial_description;
    Text firmware_description;
    Text records_name;
    Text records_description;

    // About box: %1 version, %2 Qt built with, %3 Qt running, %4 HID library, %5 tables folder, %6 settings file.
    Text about_title;
    Text about_text;

    // Configuration files that could not be loaded: the first line, then per file (%1 file, %2 line, %3 reason).
    Text config_report;
    Text config_report_line;
    Text config_report_file;

    // Spectral dialog's pictures.
    Text save_chart;
    Text save_diagram;
    Text save_picture_caption;
    Text picture_save_failed;

    // At start, before any language is chosen: shown in every language, the first language's first.
    Text guard_refused;

    // Colour figures: their titles (the catalogue in colour/figures.cpp), the notes beside them, the diagram.
    Text figure_x;
    Text figure_y;
    Text figure_u_prime;
    Text figure_v_prime;
    Text figure_cct;
    Text figure_duv;
    Text figure_peak;
    Text figure_blue_share;
    Text figure_green_share;
    Text figure_red_share;
    Text figure_melanopic_der;
    Text figure_melanopic_edi;
    Text figure_r1;
    Text figure_r2;
    Text figure_r3;
    Text figure_r4;
    Text figure_r5;
    Text figure_r6;
    Text figure_r7;
    Text figure_r8;
    Text figure_r9;
    Text figure_r10;
    Text figure_r11;
    Text figure_r12;
    Text figure_r13;
    Text figure_r14;
    Text figure_ppfd;
    Text figure_blue_photon_flux;
    Text figure_green_photon_flux;
    Text figure_red_photon_flux;
    Text figure_dli;
    Text figure_ypfd;
    Text figure_epar;
    Text figure_far_red_photon_flux;
    Text figure_red_far_red_ratio;
    Text estimate_note;
    Text needs_light_above_700;
    Text figure_method;
    Text narrow_lines_title;
    Text narrow_lines_note;
    Text negative_values_title;
    Text negative_values_note;
    Text peak_at_edge_title;
    Text answer_yes;
    Text answer_no;
    Text meter_value;
    Text diagram_title;

    // The report (PDF) and reference spectra of the spectral view. report_family: %1 the family;
    // report_page: %1 page, %2 pages; reference_line: %1 the line of the refused file.
    Text report_title;
    Text report_meter;
    Text report_family;
    Text report_serial;
    Text report_firmware;
    Text report_record;
    Text report_name;
    Text report_downloaded;
    Text report_spectrum;
    Text report_wavelength;
    Text report_relative;
    Text report_xy_diagram;
    Text report_uv_diagram;
    Text report_planckian;
    Text report_figure;
    Text report_computed;
    Text report_meter_reading;
    Text report_rendering;
    Text report_no_rendering;
    Text report_page;
    Text report_button;
    Text report_caption;
    Text report_saved;
    Text report_failed;
    Text reference_button;
    Text reference_caption;
    Text reference_filter;
    Text reference_refused;
    Text reference_line;
    Text reference_unreadable;
    Text reference_too_large;
    Text reference_malformed;
    Text reference_too_few_points;
    Text reference_not_monotonic;
    Text reference_not_finite;
    Text reference_out_of_range;
    Text reference_too_short;

    // Column titles of the measurement layouts.
    Text illuminance;
    Text illuminance_max;
    Text luminance;
    Text maximum;
    Text minimum;
    Text average;
    Text cct;
    Text uv_index;
    Text flicker_frequency;
    Text flicker_depth;
    Text ra;
    Text temperature;
    Text humidity;
    Text sdcm;
    Text blue_light_hazard;
    Text uv_power;
    Text uv_power_max;
    Text ppfd;
    Text ppfd_blue;
    Text ppfd_green;
    Text ppfd_red;
    Text ypfd;
    Text chlorophyll_a;
    Text chlorophyll_b;
    Text probe;
    Text power_rt;
    Text power_max;
    Text power_min;
    Text power_avg;
    Text power_ue;
    Text energy;
    Text time;

    // Measurement library.
    Text library_not_database;
    Text library_damaged;
    Text library_read_only;
    Text library_locked;
    Text library_newer;
    Text library_disk_full;
    Text library_write_failed;
    Text library_unreachable;
    Text library_bad_location;
    Text library_password_in_location;
    Text library_waiting;
    Text library_import_invalid;
    Text library_backup_unsupported;
    Text library_bad_tag;
    Text library_serial_column;
    Text library_downloaded_column;
    Text library_window_title;
    Text library_family_label;
    Text library_all_families;
    Text library_since_label;
    Text library_until_label;
    Text library_text_label;
    Text library_tags_column;
    Text library_note_column;
    Text library_tag_hint;
    Text library_word_hint;
    Text library_export_button;
    Text library_tag_button;
    Text library_note_button;
    Text library_check_button;
    Text library_summary;
    Text library_no_spectrum;
    Text library_export_failed;
    Text library_delete_question;
    Text library_check_ok;
    Text library_settings_button;
    Text library_settings_title;
    Text library_location_label;
    Text library_location_hint;
    Text library_keep_reads;
    Text library_settings_ok;
};

// Names one text whatever the language: &Texts::read_button.
using TextId = Text Texts::*;

// The table of a language (languages.cpp).
const Texts& texts(Language language);
// The name of `named` as `in` writes it.
std::string_view language_name(Language named, Language in);

inline std::string_view text(TextId id, Language language)
{
    return (texts(language).*id).view();
}

} // namespace vx::records
