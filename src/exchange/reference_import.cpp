/*
 * Loads a file within a size limit, picks a reader by looking at the content, and resamples what
 * the reader returns. The file's suffix plays no part in the choice. One refused spectrum throws
 * and ends the whole import, so a caller never gets part of a file.
 */
#include "exchange/reference_import.h"

#include "exchange/spectrum_readers.h"

#include <fstream>

namespace vx::exchange {
namespace {

enum class Kind { tm2714, cgats, csv };

Kind kind_of(std::string_view content)
{
    // Skips leading blanks and the three bytes of a UTF-8 byte order mark, each treated as a
    // character of its own. The test for '<' comes first, so XML that mentions BEGIN_DATA_FORMAT
    // in its text is still XML.
    const std::size_t first = content.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string_view::npos && content[first] == '<')
        return Kind::tm2714;
    if (content.find("BEGIN_DATA_FORMAT") != std::string_view::npos)
        return Kind::cgats;
    // Whatever is left counts as CSV, even empty content: that yields no points and is refused by
    // resampled.
    return Kind::csv;
}

std::string read_limited(const std::filesystem::path& file)
{
    std::error_code error;
    // The overload with an error code doesn't throw filesystem_error, so a missing file is
    // reported as an ImportError too.
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        throw ImportError(ImportProblem::unreadable, 0, "cannot read " + file.string() + ": " + error.message());
    // Checked before the buffer is allocated; a file of exactly MAX_IMPORT_BYTES is still read.
    if (size > MAX_IMPORT_BYTES)
        throw ImportError(ImportProblem::too_large, 0,
                          file.string() + " has " + std::to_string(size) + " bytes; at most 10 MB are read");
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open())
        throw ImportError(ImportProblem::unreadable, 0, "cannot open " + file.string());
    std::string content(static_cast<std::size_t>(size), '\0'); // no more than was asked and checked
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    if (in.bad())
        throw ImportError(ImportProblem::unreadable, 0, "cannot read " + file.string());
    // If the file has shrunk since its size was asked, the read comes up short without bad() being
    // set, and the unread zeros are cut off here.
    content.resize(static_cast<std::size_t>(in.gcount()));
    return content;
}

} // namespace

std::vector<ReferenceSpectrum> reference_spectra_from(std::string_view content, const std::string& file_name)
{
    std::vector<SampledSpectrum> sampled;
    switch (kind_of(content)) {
    case Kind::tm2714:
        sampled.push_back(read_tm2714(content));
        break;
    case Kind::cgats:
        sampled = read_cgats(content);
        break;
    case Kind::csv:
        sampled.push_back(read_csv_spectrum(content));
        break;
    }
    std::vector<ReferenceSpectrum> out;
    out.reserve(sampled.size());
    for (std::size_t i = 0; i < sampled.size(); ++i) {
        // Rows count from 1: the second of three spectra in "lamp" becomes "lamp (2)".
        const std::string fallback =
            sampled.size() == 1 ? file_name : file_name + " (" + std::to_string(i + 1) + ")";
        out.push_back(resampled(sampled[i], fallback));
    }
    return out;
}

std::vector<ReferenceSpectrum> import_reference_spectra(const std::filesystem::path& file)
{
    return reference_spectra_from(read_limited(file), file.stem().string());
}

} // namespace vx::exchange
