// TM-27 documents and CGATS tables of downloaded records, read back by readers we did not write
// and by our own.
#include "exchange/cgats_writer.h"
#include "exchange/reference_import.h"
#include "exchange/spectrum_files.h"
#include "exchange/spectrum_readers.h"
#include "exchange/table_spectra.h"
#include "export/export_error.h"
#include "records/record_tables.h"

#include "exchange_fixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace vx;
using namespace vx::exchange;
using namespace vx::exchange::test;

namespace {

const QDateTime CREATED(QDate(2026, 12, 18), QTime(8, 30, 5));

std::string slurp(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every point of a reader's document: wavelengths 400..700 and the values bit for bit.
void expect_points(const QJsonArray& points, const std::vector<double>& expected)
{
    ASSERT_EQ(points.size(), 31);
    for (int j = 0; j < 31; ++j) {
        const QJsonArray point = points[j].toArray();
        EXPECT_EQ(point[0].toDouble(), 400.0 + 10.0 * j);
        EXPECT_EQ(from_hex(point[1].toString()), expected[static_cast<std::size_t>(j)]) << "at " << 400 + 10 * j;
    }
}

} // namespace

TEST(SpectrumFiles, OneRecordIsOneTm27DocumentThatAnIndependentReaderAccepts)
{
    QTemporaryDir folder;
    const auto set = spectral_set({"Lobby & <east> \"A\""});
    const auto written =
        write_spectra(exported_spectra(set, catalogue()), path_in(folder, "lobby.zip"), SpectrumFormat::spdx, CREATED);
    EXPECT_EQ(written.filename(), "lobby.spdx");

    const QJsonObject doc = read_with_python("read_tm2714.py", written)["members"].toObject()[""].toObject();
    const QJsonObject header = doc["header"].toObject();
    EXPECT_EQ(header["UniqueIdentifier"].toString(), "21045007-1");
    EXPECT_EQ(header["DocumentCreationDate"].toString(), "2026-12-18T08:30:05");
    EXPECT_TRUE(header["Description"].toString().contains("Lobby & <east> \"A\""));
    EXPECT_TRUE(header["DocumentCreator"].toString().startsWith("Vantrollix"));
    EXPECT_TRUE(header["MeasurementEquipment"].toString().contains("family 4"));
    EXPECT_TRUE(header["MeasurementEquipment"].toString().contains("21045007"));
    EXPECT_TRUE(header["Comments"].toString().contains("400–700 nm in 10 nm steps"));
    EXPECT_EQ(doc["quantity"].toString(), "irradiance");
    expect_points(doc["points"].toArray(), fixture_spectrum(1));

    // Our own reader finds the same points and the record's description as the name.
    const SampledSpectrum ours = read_tm2714(slurp(written));
    ASSERT_EQ(ours.points.size(), 31u);
    for (std::size_t j = 0; j < 31; ++j)
        EXPECT_EQ(ours.points[j].value, fixture_spectrum(1)[j]);
    EXPECT_NE(ours.name.find("Lobby & <east>"), std::string::npos);
}

TEST(SpectrumFiles, SeveralRecordsAreAZipOfOneTm27DocumentEach)
{
    QTemporaryDir folder;
    const auto set = spectral_set({"one", "", "three"});
    const auto written =
        write_spectra(exported_spectra(set, catalogue()), path_in(folder, "room.spdx"), SpectrumFormat::spdx, CREATED);
    EXPECT_EQ(written.filename(), "room.zip");

    const QJsonObject members = read_with_python("read_tm2714.py", written)["members"].toObject();
    ASSERT_EQ(members.size(), 3);
    for (std::uint32_t number = 1; number <= 3; ++number) {
        const QString member = QStringLiteral("21045007-%1.spdx").arg(number);
        ASSERT_TRUE(members.contains(member)) << member.toStdString();
        const QJsonObject doc = members[member].toObject();
        EXPECT_EQ(doc["header"].toObject()["UniqueIdentifier"].toString(), QStringLiteral("21045007-%1").arg(number));
        expect_points(doc["points"].toArray(), fixture_spectrum(number));
    }
}

TEST(SpectrumFiles, TheSpectralQuantityFollowsTheMetersUnit)
{
    struct Case {
        std::uint16_t unit_number;
        const char* quantity;
    };
    // mW/m²/nm is an irradiance; W/m² (not spectral), a unit without a name and a number the
    // catalogue lacks leave the values relative.
    for (const Case c : {Case{16, "irradiance"}, Case{6, "relative"}, Case{5, "relative"}, Case{999, "relative"}}) {
        QTemporaryDir folder;
        const auto written = write_spectra(exported_spectra(spectral_set({"x"}, c.unit_number), catalogue()),
                                           path_in(folder, "x.spdx"), SpectrumFormat::spdx, CREATED);
        const QJsonObject doc = read_with_python("read_tm2714.py", written)["members"].toObject()[""].toObject();
        EXPECT_EQ(doc["quantity"].toString(), c.quantity) << "unit number " << c.unit_number;
    }
}

TEST(SpectrumFiles, CgatsHasARowPerRecordThatAnIndependentParserAccepts)
{
    QTemporaryDir folder;
    const auto set = spectral_set({"Desk \"north\"", "", "Bench # 2"});
    const auto file = path_in(folder, "room.cgats");
    EXPECT_EQ(write_spectra(exported_spectra(set, catalogue()), file, SpectrumFormat::cgats, CREATED), file);

    const QJsonObject table = read_with_python("read_cgats.py", file);
    EXPECT_EQ(table["type"].toString(), "SPECT");
    const QJsonObject keywords = table["keywords"].toObject();
    EXPECT_EQ(keywords["SPECTRAL_BANDS"].toString(), "31");
    EXPECT_EQ(keywords["SPECTRAL_START_NM"].toString(), "400");
    EXPECT_EQ(keywords["SPECTRAL_END_NM"].toString(), "700");
    EXPECT_EQ(keywords["CREATED"].toString(), "2026-12-18T08:30:05");
    const QJsonArray fields = table["fields"].toArray();
    ASSERT_EQ(fields.size(), 33);
    EXPECT_EQ(fields[0].toString(), "SAMPLE_ID");
    EXPECT_EQ(fields[1].toString(), "SAMPLE_NAME");
    EXPECT_EQ(fields[2].toString(), "SPEC_400");
    EXPECT_EQ(fields[32].toString(), "SPEC_700");

    const QJsonArray rows = table["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    const char* names[] = {"Desk 'north'", "", "Bench # 2"}; // the format cannot quote a quote
    for (int r = 0; r < 3; ++r) {
        const QJsonObject row = rows[r].toObject();
        EXPECT_EQ(row["SAMPLE_ID"].toString(), QString::number(r + 1));
        EXPECT_EQ(row["SAMPLE_NAME"].toString(), names[r]);
        const auto expected = fixture_spectrum(static_cast<std::uint32_t>(r + 1));
        for (int j = 0; j < 31; ++j)
            EXPECT_EQ(from_hex(row[QStringLiteral("SPEC_%1").arg(400 + 10 * j)].toString()),
                      expected[static_cast<std::size_t>(j)]);
    }

    // Our own import reads the very values back, named by SAMPLE_NAME, else SAMPLE_ID.
    const auto references = import_reference_spectra(file);
    ASSERT_EQ(references.size(), 3u);
    EXPECT_EQ(references[0].name, "Desk 'north'");
    EXPECT_EQ(references[1].name, "2");
    EXPECT_EQ(references[2].values, fixture_spectrum(3));
}

TEST(SpectrumFiles, AFailedWriteLeavesTheFileItWouldReplace)
{
    QTemporaryDir folder;
    const auto set = spectral_set({"a", "b"});
    const auto spectra = exported_spectra(set, catalogue());
    for (const SpectrumFormat format : {SpectrumFormat::spdx, SpectrumFormat::cgats}) {
        EXPECT_THROW(write_spectra(spectra, path_in(folder, "missing/room.x"), format, CREATED), exports::ExportError);
    }
    // A file that is not regular (a folder of that name) stays as it was.
    std::filesystem::create_directory(path_in(folder, "room.cgats"));
    EXPECT_THROW(write_spectra(spectra, path_in(folder, "room.cgats"), SpectrumFormat::cgats, CREATED),
                 exports::ExportError);
    EXPECT_TRUE(std::filesystem::is_directory(path_in(folder, "room.cgats")));
}

namespace {

// A spectral table with no records behind it, as the spectral view keeps its curves: a number
// column, a name column and the 31 points, one of them a sentinel.
class CurvesLikeTable final : public records::RecordTable {
public:
    explicit CurvesLikeTable(std::optional<std::string> unit)
        : RecordTable(records::Language::English, columns(std::move(unit)))
    {
    }
    std::size_t rows() const override { return 2; }
    records::Cell cell(std::size_t row, std::size_t column) const override
    {
        if (column == 0)
            return records::Cell::of_number(static_cast<double>(row + 7));
        if (column == 1)
            return records::Cell::of_text(row == 0 ? "window" : "desk");
        if (row == 1 && column == 5)
            return records::Cell::of(protocol::Value(protocol::Sentinel::NoData));
        return records::Cell::of_number(fixture_spectrum(static_cast<std::uint32_t>(row + 1)).at(column - 2));
    }

private:
    static std::vector<records::TableColumn> columns(std::optional<std::string> unit)
    {
        std::vector<records::TableColumn> out(2);
        out[0].content = records::ColumnContent::ordinal;
        out[1].content = records::ColumnContent::name;
        for (int nm = 400; nm <= 700; nm += 10) {
            records::TableColumn point;
            point.content = records::ColumnContent::point;
            point.wavelength_nm = nm;
            point.unit = unit;
            out.push_back(point);
        }
        return out;
    }
};

} // namespace

TEST(SpectrumFiles, ATableWithoutRecordsBehindItGivesItsNumbersNamesAndPoints)
{
    const auto spectra = spectra_of(CurvesLikeTable(std::string("mW/m²/nm")));
    ASSERT_EQ(spectra.size(), 2u);
    EXPECT_EQ(spectra[0].record_number, 7u);
    EXPECT_EQ(spectra[1].name, "desk");
    EXPECT_EQ(spectra[0].serial_number, 0u); // the meter is not known here
    EXPECT_EQ(spectra[0].values, fixture_spectrum(1));
    EXPECT_EQ(spectra[1].values[3], 0.0); // the sentinel, as the spectral table shows it
    EXPECT_EQ(spectra[1].values[4], fixture_spectrum(2)[4]);
    EXPECT_EQ(spectra[0].quantity, SpectralQuantity::irradiance);
    EXPECT_EQ(spectra_of(CurvesLikeTable(std::nullopt))[0].quantity, SpectralQuantity::relative);

    // The records table has no points: no spectral file from it.
    const auto set = spectral_set({"a"});
    EXPECT_THROW(spectra_of(records::RecordsTable(set, catalogue(), records::Language::English)),
                 std::invalid_argument);
}
