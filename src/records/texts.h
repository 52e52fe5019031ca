#pragma once
// Every fixed text the program shows, one table per language. A table lists every field by name
// (texts_chinese.cpp, texts_english.cpp); a language that leaves one out does not compile.
#include "records/language.h"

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

struct Texts {
    // Language switch: the language's own name on its button.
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
};

// Names one text whatever the language: &Texts::read_button.
using TextId = Text Texts::*;

const Texts& texts(Language language);

inline std::string_view text(TextId id, Language language)
{
    return (texts(language).*id).view();
}

} // namespace vx::records
