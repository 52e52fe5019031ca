#include "exchange/spectrum_readers.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace vx::exchange {
namespace {

int line_of(const QXmlStreamReader& xml)
{
    return static_cast<int>(xml.lineNumber());
}

[[noreturn]] void malformed(const QXmlStreamReader& xml, const std::string& what)
{
    throw ImportError(ImportProblem::malformed, line_of(xml), what);
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += " - ";
        out += part;
    }
    return out;
}

} // namespace

SampledSpectrum read_tm2714(std::string_view content)
{
    QXmlStreamReader xml(QByteArray::fromRawData(content.data(), static_cast<qsizetype>(content.size())));
    SampledSpectrum out;
    std::string manufacturer, catalog_number, description;
    bool root_seen = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (!root_seen) {
            if (name != u"IESTM2714")
                malformed(xml, "not a TM-27 document: the root element is " + name.toString().toStdString());
            root_seen = true;
            out.line = line_of(xml);
        } else if (name == u"Manufacturer") {
            manufacturer = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toStdString();
        } else if (name == u"CatalogNumber") {
            catalog_number = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toStdString();
        } else if (name == u"Description") {
            description = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toStdString();
        } else if (name == u"SpectralData") {
            SpectrumPoint point;
            point.line = line_of(xml);
            const QString wavelength = xml.attributes().value(QLatin1String("wavelength")).toString();
            const auto nm = parsed_number(wavelength.toStdString());
            if (!nm)
                malformed(xml, "SpectralData without a wavelength number");
            const auto value = parsed_number(
                xml.readElementText(QXmlStreamReader::SkipChildElements).toStdString());
            if (!value)
                throw ImportError(ImportProblem::malformed, point.line, "SpectralData without a number");
            point.wavelength_nm = *nm;
            point.value = *value;
            out.points.push_back(point);
        }
    }
    if (xml.hasError())
        malformed(xml, "not well-formed XML: " + xml.errorString().toStdString());
    if (!root_seen)
        throw ImportError(ImportProblem::malformed, 1, "not a TM-27 document: no IESTM2714 element");
    out.name = description.empty() ? joined({manufacturer, catalog_number}) : description;
    return out;
}

} // namespace vx::exchange
