#include "exchange/tm2714_writer.h"

#include "exchange/exact_number.h"

namespace vx::exchange {
namespace {

void element(std::string& out, std::string_view indent, std::string_view name, std::string_view text)
{
    out.append(indent).append("<").append(name).append(">");
    out.append(xml_escaped(text));
    out.append("</").append(name).append(">\n");
}

std::string description(const ExportedSpectrum& spectrum)
{
    std::string text = "Spectrum of record " + std::to_string(spectrum.record_number);
    if (!spectrum.name.empty())
        text += " \"" + spectrum.name + "\"";
    if (!spectrum.unit.empty())
        text += ", in " + spectrum.unit;
    return text;
}

} // namespace

std::string xml_escaped(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f)
                out += "\xEF\xBF\xBD";
            else
                out += c;
        }
    }
    return out;
}

std::string tm2714_document(const ExportedSpectrum& spectrum, std::string_view created)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out.append("<IESTM2714 xmlns=\"").append(TM2714_NAMESPACE).append("\" version=\"1.0\">\n");
    out.append("  <Header>\n");
    element(out, "    ", "Description", description(spectrum));
    element(out, "    ", "DocumentCreator", program_name());
    element(out, "    ", "UniqueIdentifier", unique_identifier(spectrum));
    element(out, "    ", "MeasurementEquipment", equipment_text(spectrum));
    element(out, "    ", "DocumentCreationDate", created);
    element(out, "    ", "Comments", range_comment());
    out.append("  </Header>\n");
    out.append("  <SpectralDistribution>\n");
    element(out, "    ", "SpectralQuantity", quantity_name(spectrum.quantity));
    for (std::size_t i = 0; i < spectrum.values.size(); ++i) {
        out.append("    <SpectralData wavelength=\"")
            .append(std::to_string(FIRST_NM + STEP_NM * static_cast<int>(i)))
            .append("\">")
            .append(exact_number(spectrum.values[i]))
            .append("</SpectralData>\n");
    }
    out.append("  </SpectralDistribution>\n");
    out.append("</IESTM2714>\n");
    return out;
}

} // namespace vx::exchange
