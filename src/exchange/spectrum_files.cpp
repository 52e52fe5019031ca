/*
 * Chooses the file's form and name for an export and writes it. write_spectra builds the complete
 * content in memory, as a CGATS table, a single TM-27 document or a zip of several, and only then
 * hands it to write_bytes, which replaces the target. One creation time is used throughout, so the
 * documents in an archive and the archive itself agree.
 */
#include "exchange/spectrum_files.h"

#include "exchange/cgats_writer.h"
#include "exchange/tm2714_writer.h"
#include "exchange/zip_writer.h"
#include "export/export_error.h"
#include "xls/replace_file.h"

#include <span>

namespace vx::exchange {
namespace {

// Whatever is thrown while writing goes through one conversion, which is given the file's name.
void write_bytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    try {
        xls::replace_file(file, [&](xls::OutputFile& out) { out.write(bytes); });
    } catch (...) {
        exports::rethrow_as_export_error(file.string());
    }
}

// The result only points into `text`, which must outlive it. A temporary passed within the same
// call, as in write_spectra, lasts until that call returns.
std::span<const std::uint8_t> bytes_of(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

ZipTime zip_time(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return ZipTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

} // namespace

std::filesystem::path spdx_target(const std::filesystem::path& file, std::size_t count)
{
    std::filesystem::path target = file;
    target.replace_extension(count == 1 ? ".spdx" : ".zip");
    return target;
}

std::string spdx_member_name(const ExportedSpectrum& spectrum)
{
    return unique_identifier(spectrum) + ".spdx";
}

std::string xml_date_time(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
}

std::filesystem::path write_spectra(const std::vector<ExportedSpectrum>& spectra, const std::filesystem::path& file,
                                    SpectrumFormat format, const QDateTime& created)
{
    const std::string stamp = xml_date_time(created);
    if (format == SpectrumFormat::cgats) {
        // CGATS keeps the path as given; only the TM-27 forms change its suffix.
        write_bytes(file, bytes_of(cgats_document(spectra, stamp)));
        return file;
    }
    const std::filesystem::path target = spdx_target(file, spectra.size());
    if (spectra.size() == 1) {
        write_bytes(target, bytes_of(tm2714_document(spectra.front(), stamp)));
        return target;
    }
    // Also reached with no spectra at all, which gives an archive without members.
    std::vector<ZipMember> members;
    members.reserve(spectra.size());
    for (const ExportedSpectrum& spectrum : spectra)
        members.push_back({spdx_member_name(spectrum), tm2714_document(spectrum, stamp)});
    write_bytes(target, zip_archive(members, zip_time(created)));
    return target;
}

} // namespace vx::exchange
