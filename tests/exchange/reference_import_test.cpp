// Reference spectra from other tools' files: any grid within 360–830 nm resampled to the meter's,
// and every kind of bad file refused with the line at fault.
#include "exchange/reference_import.h"

#include "exchange_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

using namespace vx::exchange;
using namespace vx::exchange::test;

namespace {

// A straight line of wavelength: linear resampling must give it exactly at every meter point.
double line_at(double nm)
{
    return 0.25 * nm - 50.0;
}

// "nm,value" lines from `first` to `last` in `step` (falling when step < 0).
std::string csv_lines(double first, double last, double step)
{
    std::string out;
    for (double nm = first; step > 0 ? nm <= last : nm >= last; nm += step)
        out += std::to_string(nm) + "," + std::to_string(line_at(nm)) + "\n";
    return out;
}

std::string tm2714_with(const std::string& points)
{
    return "<?xml version=\"1.0\"?>\n<IESTM2714 xmlns=\"http://www.ies.org/iestm2714\" version=\"1.0\">\n"
           "<Header><Description>Warm LED</Description><DocumentCreator>lab</DocumentCreator>"
           "<DocumentCreationDate>2020-01-01</DocumentCreationDate></Header>\n<SpectralDistribution>\n"
           "<SpectralQuantity>relative</SpectralQuantity>\n" +
           points + "</SpectralDistribution>\n</IESTM2714>\n";
}

std::string tm2714_points(double first, double last, double step)
{
    std::string out;
    for (double nm = first; nm <= last; nm += step)
        out += "<SpectralData wavelength=\"" + std::to_string(nm) + "\">" + std::to_string(line_at(nm)) +
               "</SpectralData>\n";
    return out;
}

std::string cgats_with(const std::vector<int>& wavelengths, const std::string& field_prefix)
{
    std::string out = "CGATS.17\nORIGINATOR \"test\"\nNUMBER_OF_FIELDS " + std::to_string(wavelengths.size() + 1) +
                      "\nBEGIN_DATA_FORMAT\nSAMPLE_NAME";
    for (int nm : wavelengths)
        out += " " + field_prefix + std::to_string(nm);
    out += "\nEND_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\n";
    for (const char* name : {"\"Lamp A\"", "\"Lamp B\""}) {
        out += name;
        for (int nm : wavelengths)
            out += " " + std::to_string(line_at(nm));
        out += "\n";
    }
    return out + "END_DATA\n";
}

std::vector<int> range(int first, int last, int step)
{
    std::vector<int> out;
    for (int nm = first; nm <= last; nm += step)
        out.push_back(nm);
    return out;
}

} // namespace

TEST(ReferenceImport, AnyGridWithin360To830IsResampledToTheMetersPoints)
{
    struct Case {
        const char* what;
        std::string content;
        std::size_t spectra;
        const char* name;
    };
    const Case cases[] = {
        {"CSV, 5 nm, 360-830 nm, with a title line", "wavelength,value\n" + csv_lines(360, 830, 5), 1, "lamp"},
        {"CSV, 1 nm", csv_lines(380, 780, 1), 1, "lamp"},
        {"CSV, 13 nm and falling", csv_lines(816, 361, -13), 1, "lamp"},
        {"CSV, semicolons, a BOM and a comment", "\xEF\xBB\xBF# from a spreadsheet\n400;50\n550;87.5\n700;125\n", 1,
         "lamp"},
        {"TM-27, 2 nm", tm2714_with(tm2714_points(380, 780, 2)), 1, "Warm LED"},
        {"CGATS, SPEC_ fields every 20 nm", cgats_with(range(380, 720, 20), "SPEC_"), 2, "Lamp A"},
        {"CGATS, nm fields every 10 nm", cgats_with(range(400, 700, 10), "nm"), 2, "Lamp A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto references = reference_spectra_from(c.content, "lamp");
        ASSERT_EQ(references.size(), c.spectra);
        EXPECT_EQ(references[0].name, c.name);
        ASSERT_EQ(references[0].values.size(), 31u);
        for (std::size_t j = 0; j < 31; ++j)
            EXPECT_NEAR(references[0].values[j], line_at(400.0 + 10.0 * static_cast<double>(j)), 1e-4) << j;
    }
}

TEST(ReferenceImport, BetweenTheFilesPointsTheValueLiesOnTheStraightLine)
{
    // A peak at 405 nm only: 400 and 410 nm each get half of it, 420 nm nothing.
    const auto reference = reference_spectra_from("395,0\n405,10\n415,0\n700,0\n", "peak");
    EXPECT_DOUBLE_EQ(reference[0].values[0], 5.0);
    EXPECT_DOUBLE_EQ(reference[0].values[1], 5.0);
    EXPECT_DOUBLE_EQ(reference[0].values[2], 0.0);
}

TEST(ReferenceImport, EveryKindOfBadFileIsRefusedNamingTheLine)
{
    struct Case {
        const char* what;
        std::string content;
        ImportProblem problem;
        int line;
    };
    const std::string cgats_head = "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID SPEC_400 SPEC_550 SPEC_700\nEND_DATA_FORMAT\n";
    const Case cases[] = {
        {"CSV with two points", "400,1\n700,2\n", ImportProblem::too_few_points, 1},
        {"CSV with a title and two points", "nm,value\n400,1\n700,2\n", ImportProblem::too_few_points, 2},
        {"CSV going back", "400,1\n500,2\n450,3\n700,4\n", ImportProblem::not_monotonic, 3},
        {"CSV with a repeated wavelength", "400,1\n500,2\n500,3\n700,4\n", ImportProblem::not_monotonic, 3},
        {"CSV with nan", "400,1\n500,nan\n700,4\n", ImportProblem::not_finite, 2},
        {"CSV with inf", "400,1\n500,2\n\n700,-inf\n", ImportProblem::not_finite, 4},
        {"CSV with a word for a value", "400,1\n500,two\n700,4\n", ImportProblem::malformed, 2},
        {"CSV with three numbers", "400,1\n500,2,3\n700,4\n", ImportProblem::malformed, 2},
        {"CSV beyond 830 nm", "400,1\n700,2\n900,3\n", ImportProblem::out_of_range, 3},
        {"CSV that stops at 650 nm", "400,1\n500,2\n650,3\n", ImportProblem::too_short, 1},
        {"binary noise", std::string("\x01\x02\x03,\x04\n", 6), ImportProblem::malformed, 1},
        {"XML that is not well-formed", tm2714_with("<SpectralData wavelength=\"400\">1</Spectral>\n"),
         ImportProblem::malformed, 6},
        {"XML of another kind", "<?xml version=\"1.0\"?>\n<svg/>\n", ImportProblem::malformed, 2},
        {"TM-27 with a point without wavelength",
         tm2714_with("<SpectralData wavelength=\"400\">1</SpectralData>\n<SpectralData>2</SpectralData>\n"),
         ImportProblem::malformed, 7},
        {"TM-27 with a NaN value",
         tm2714_with(tm2714_points(400, 500, 50) + "<SpectralData wavelength=\"700\">NaN</SpectralData>\n"),
         ImportProblem::not_finite, 9},
        {"CGATS with a short last set", cgats_head + "BEGIN_DATA\n1 1 2 3\n2 1 2\nEND_DATA\n", ImportProblem::malformed, 7},
        {"CGATS without END_DATA", cgats_head + "BEGIN_DATA\n1 1 2 3\n", ImportProblem::malformed, 5},
        {"CGATS without spectral fields", "CGATS.17\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R\nEND_DATA_FORMAT\n",
         ImportProblem::malformed, 3},
        {"CGATS with a value that is no number", cgats_head + "BEGIN_DATA\n1 1 x 3\nEND_DATA\n",
         ImportProblem::malformed, 6},
        {"CGATS with an unclosed string", cgats_head + "BEGIN_DATA\n\"one 1 2 3\nEND_DATA\n", ImportProblem::malformed,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            reference_spectra_from(c.content, "bad");
            ADD_FAILURE() << "accepted";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.problem(), c.problem) << e.what();
            EXPECT_EQ(e.line(), c.line) << e.what();
            if (c.line > 0) {
                EXPECT_TRUE(std::string(e.what()).starts_with("line " + std::to_string(c.line) + ": ")) << e.what();
            }
        }
    }
}

TEST(ReferenceImport, AFileAbove10MegabytesOrOneThatCannotBeReadIsRefusedWhole)
{
    QTemporaryDir folder;
    const auto large = path_in(folder, "large.csv");
    {
        std::ofstream out(large, std::ios::binary);
        const std::string lines = csv_lines(400, 700, 10);
        out << lines;
        out << std::string(MAX_IMPORT_BYTES + 1 - lines.size(), '\n'); // blank lines: valid but too much
    }
    const auto problem_of = [](const std::filesystem::path& file) {
        try {
            import_reference_spectra(file);
        } catch (const ImportError& e) {
            return e.problem();
        }
        return ImportProblem::malformed;
    };
    EXPECT_EQ(problem_of(large), ImportProblem::too_large);
    std::filesystem::resize_file(large, MAX_IMPORT_BYTES); // exactly 10 MB is read
    EXPECT_EQ(import_reference_spectra(large).size(), 1u);
    EXPECT_EQ(problem_of(path_in(folder, "missing.csv")), ImportProblem::unreadable);
    EXPECT_EQ(problem_of(folder.path().toStdString()), ImportProblem::unreadable);
}
