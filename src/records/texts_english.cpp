#include "records/texts.h"

namespace vx::records {

// Mind the full-width "！" at the end of some failure texts.
namespace {
// How this language names the languages on the buttons' descriptions.
constexpr LanguageName NAMES[] = {{Language::English, "English"}, {Language::Chinese, "Chinese"}};
} // namespace

// Listed in languages.cpp.
extern const Texts ENGLISH_TEXTS{
    .language_names = NAMES,
    .language_name = "English",

    .info_box = "Device information",
    .sn_label = "SN:",
    .version_label = "Firmware Version:",
    .read_button = "Read Records",
    .clear_button = "Clear Data",
    .export_button = "Export Excel",
    .spectral_button = "Spectral Data",
    .delete_button = "Delete",
    .name_header = "Test Name",
    .operation_header = "Operation",

    .no_flicker = "No",
    .no_value = "----",

    .tip_title = "Tip",
    .clear_question = "Clear data will clear all records. Are you sure you want to clear it?",
    .import_question = "Importing Data Will First Clear the List. Do You Want to Save the Data?",
    .read_progress = "Reading record, please wait...",
    .cancel = "Cancel",
    .export_caption = "Save Data to Excel",
    .export_progress = "Exporting data, please wait...",
    .export_success = "Exporting data success!",
    .export_failed_question = "Exporting data failed, do you want to save the data again?",

    .key_info_failure = "Failed to read key infomation!",
    .mismatch = "The instrument does not match the current software!",
    .version_too_low = "The instrument version is too low!",
    .units_failure = "Failed to read unit no!",
    .mode_failure = "Failed to read mode!",
    .unsupported_mode = "Unsupported measurement mode!",
    .meter_in_use = "The instrument is in use by another program: ",
    .count_failure = "Failed to Read Record Number！",
    .name_failure = "Failed to Read Record Name！",
    .data_failure = "Failed to Read Record Data！",

    .number_header = "NO",
    .curve_header = "Curve",
    .wavelength_axis = "Wavelength(nm)",
    .power_axis = "Power",
    .status_no_meter = "No meter found. Plug the meter into a USB port and switch it on.",
    .status_permission_denied = "The meter is plugged in, but this user may not open it. Install the udev rule "
        "70-vantrollix.rules as the README describes, then unplug and replug the meter.",
    .status_identifying = "Identifying the meter…",
    .status_ready = "Ready: model family %1, serial number %2",
    .status_refused = "The meter was not accepted: %1",
    .status_reading = "Reading records: %1 of %2",
    .led_on = "Meter connected",
    .led_off = "Meter not connected",
    .status_description = "Meter status",
    .led_description = "Connection state of the meter",
    .about_button = "About",
    .about_description = "Version, licence and configuration folder",
    .show_language = "Show the program in %1 (Ctrl+%2)",
    .read_description = "Read the records stored in the meter (Ctrl+R)",
    .clear_description = "Remove every row of the table (Ctrl+L)",
    .export_description = "Save the table as an Excel file (Ctrl+E)",
    .spectral_description = "Open the spectral data of the meter (Ctrl+P)",
    .serial_description = "Serial number of the meter",
    .firmware_description = "Firmware version of the meter",
    .records_name = "Records",
    .records_description = "Records read from the meter; Delete removes the selected row",

    .about_title = "About Vantrollix",
    .about_text = "<h3>Vantrollix %1</h3>"
        "<p>Reads, exports and shows the records and spectra of the handheld light meters.</p>"
        "<p>Qt %2 (running %3)<br>HID library: %4</p>"
        "<p>Licence: the program's licence is set by its publisher; it uses Qt under the LGPL-3.0 and hidapi under the BSD-3-Clause licence.</p>"
        "<p>Tables read from: %5<br>Remembered choices kept in: %6</p>",

    .config_report = "These configuration files could not be loaded; their tables are empty:",
    .config_report_line = "%1, line %2: %3",
    .config_report_file = "%1: %2",

    .save_chart = "Save chart",
    .save_diagram = "Save diagram",
    .save_picture_caption = "Save picture",
    .picture_save_failed = "The picture could not be saved!",

    .guard_refused = "Cannot make sure that no other copy of the program is running, so it does not start.",

    .figure_x = "x",
    .figure_y = "y",
    .figure_u_prime = "u′",
    .figure_v_prime = "v′",
    .figure_cct = "CCT",
    .figure_duv = "Duv",
    .figure_peak = "Peak wavelength",
    .figure_blue_share = "Blue share 400-500nm",
    .figure_green_share = "Green share 500-600nm",
    .figure_red_share = "Red share 600-700nm",
    .figure_melanopic_der = "Melanopic DER",
    .figure_melanopic_edi = "Melanopic EDI",
    .figure_r9 = "R9",
    .estimate_note = "≈ Estimate: the meter records the spectrum from 400 to 700 nm only, and these figures also weigh light below "
        "400 nm and above 700 nm, which is filled in from the end values.",
    .narrow_lines_title = "Narrow lines",
    .narrow_lines_note = "The spectrum has narrow lines (as fluorescent lamps do): between the 10 nm points it is unknown, so the "
        "estimates can be far off (colour temperature by hundreds of kelvin).",
    .answer_yes = "Yes",
    .answer_no = "No",
    .meter_value = "meter",
    .diagram_title = "CIE 1931 chromaticity diagram",


    .illuminance = "Illuminance",
    .illuminance_max = "Illuminance MAX",
    .luminance = "Luminance",
    .maximum = "MAX",
    .minimum = "MIN",
    .average = "AVG",
    .cct = "CCT",
    .uv_index = "UVI",
    .flicker_frequency = "Flic Freq",
    .flicker_depth = "Percent",
    .ra = "Ra",
    .temperature = "Temperature",
    .humidity = "Humidity",
    .sdcm = "SDCM",
    .blue_light_hazard = "BLHazard",
    .uv_power = "Power",
    .uv_power_max = "Power MAX",
    .ppfd = "PPFD",
    .ppfd_blue = "PPFD Blue",
    .ppfd_green = "PPFD Green",
    .ppfd_red = "PPFD Red",
    .ypfd = "YPFD",
    .chlorophyll_a = "Chlorophyll a",
    .chlorophyll_b = "Chlorophyll b",
    .probe = "Probe",
    .power_rt = "Power RT",
    .power_max = "Power MAX",
    .power_min = "Power MIN",
    .power_avg = "Power AVG",
    .power_ue = "Power UE",
    .energy = "Energy",
    .time = "Time",
};

} // namespace vx::records
