/*
 * Builds a CGATS table as one string: header keywords, then the field list, then a row per
 * spectrum. The field list and the rows must agree in width and order, because a reader assigns
 * values to wavelengths by position alone. Text values go through cgats_string and measured values
 * through exact_number, which throws for a value that isn't finite, and then no document is
 * returned.
 */
#include "exchange/cgats_writer.h"

#include "exchange/exact_number.h"

namespace vx::exchange {
namespace {

// With `declare`, a KEYWORD line naming the keyword goes ahead of the line that uses it.
void keyword(std::string& out, std::string_view name, std::string_view value, bool declare)
{
    if (declare)
        out.append("KEYWORD\t").append(cgats_string(name)).append("\n");
    out.append(name).append("\t").append(cgats_string(value)).append("\n");
}

// The table has one descriptor, so the first spectrum's meter and unit stand for all of them.
std::string descriptor(const std::vector<ExportedSpectrum>& spectra)
{
    if (spectra.empty())
        return "Spectra of no record";
    const ExportedSpectrum& first = spectra.front();
    std::string text = "Spectra from " + equipment_text(first);
    text += first.unit.empty() ? std::string(", relative values") : ", in " + first.unit;
    return text;
}

} // namespace

std::string cgats_string(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Compared as unsigned, so that the bytes of UTF-8 letters, negative in a signed char, are
        // not taken for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"')
            out += '\'';
        else if (byte < 0x20 || byte == 0x7f)
            out += ' ';
        else
            out += c;
    }
    out += '"';
    return out;
}

std::string cgats_document(const std::vector<ExportedSpectrum>& spectra, std::string_view created)
{
    std::string out = "SPECT\n\n";
    keyword(out, "DESCRIPTOR", descriptor(spectra), false);
    keyword(out, "ORIGINATOR", program_name(), false);
    keyword(out, "CREATED", created, false);
    keyword(out, "SPECTRAL_BANDS", std::to_string(POINTS), true);
    keyword(out, "SPECTRAL_START_NM", std::to_string(FIRST_NM), true);
    keyword(out, "SPECTRAL_END_NM", std::to_string(LAST_NM), true);
    keyword(out, "SPECTRAL_QUANTITY", spectra.empty() ? "relative" : quantity_name(spectra.front().quantity), true);
    out.append("# ").append(range_comment()).append("\n\n");

    // SAMPLE_ID and SAMPLE_NAME besides the 31 wavelengths: 33.
    out.append("NUMBER_OF_FIELDS\t").append(std::to_string(POINTS + 2)).append("\n");
    out.append("BEGIN_DATA_FORMAT\nSAMPLE_ID\tSAMPLE_NAME");
    for (std::size_t i = 0; i < POINTS; ++i)
        out.append("\tSPEC_").append(std::to_string(FIRST_NM + STEP_NM * static_cast<int>(i)));
    out.append("\nEND_DATA_FORMAT\n\n");

    out.append("NUMBER_OF_SETS\t").append(std::to_string(spectra.size())).append("\n");
    out.append("BEGIN_DATA\n");
    for (const ExportedSpectrum& spectrum : spectra) {
        // The name is quoted so that one with blanks, or an empty one, still fills exactly one
        // field.
        out.append(std::to_string(spectrum.record_number)).append("\t").append(cgats_string(spectrum.name));
        // Relies on `values` holding POINTS entries, to match the field list above.
        for (const double value : spectrum.values)
            out.append("\t").append(exact_number(value));
        out.append("\n");
    }
    out.append("END_DATA\n");
    return out;
}

} // namespace vx::exchange
