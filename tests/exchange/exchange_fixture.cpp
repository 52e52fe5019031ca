#include "exchange_fixture.h"

#include "records/family_profiles.h"
#include "records/spectrum.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vx::exchange::test {

config::UnitCatalogue catalogue()
{
    config::UnitCatalogue units;
    for (int i = 0; i < 20; ++i)
        units.push_back({i, "", 1});
    units[0].name = "lx";
    units[4].name = "K";
    units[16].name = "mW/m²/nm";
    units[16].decimals = 3;
    units[6].name = "W/m²";
    return units;
}

std::vector<double> fixture_spectrum(std::uint32_t number)
{
    std::vector<double> values;
    for (int j = 0; j < records::METER_GRID.points; ++j) {
        // 1/3, 1e-7 and -0.0123 scaled: no short decimal text holds them.
        const double raw = j == 0 ? -0.0123 : (j == 30 ? 1e-7 : (number * 100.0 + j) / 3.0);
        values.push_back(static_cast<double>(static_cast<float>(raw)));
    }
    return values;
}

records::RecordSet spectral_set(const std::vector<std::string>& names, std::uint16_t spectral_unit,
                                std::uint32_t serial)
{
    records::RecordSet set;
    set.family = records::find_family(4);
    set.mode = 0;
    set.identity.serial_number = serial;
    set.identity.firmware = 105;
    set.unit_numbers.assign(60, 5);
    for (int j = 0; j < records::METER_GRID.points; ++j)
        set.unit_numbers[static_cast<std::size_t>(records::METER_GRID.first_unit_index + j)] = spectral_unit;
    const int first_slot = *set.family->find_mode(0)->spectrum_slot;
    for (std::size_t i = 0; i < names.size(); ++i) {
        records::Record record;
        record.number = static_cast<std::uint32_t>(i + 1);
        record.name = names[i];
        const std::vector<double> spectrum = fixture_spectrum(record.number);
        for (int j = 0; j < records::METER_GRID.points; ++j)
            record.values[static_cast<std::size_t>(first_slot + j)] =
                protocol::Value(static_cast<float>(spectrum[static_cast<std::size_t>(j)]));
        set.records.push_back(record);
    }
    return set;
}

QJsonObject read_with_python(const std::string& script, const std::filesystem::path& file)
{
    const QString python =
        QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    QProcess process;
    process.start(python, {QString::fromStdString(std::string(VX_EXCHANGE_TEST_DIR) + "/" + script),
                           QString::fromStdString(file.string())});
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << script << " did not finish";
        return {};
    }
    if (process.exitCode() != 0) {
        ADD_FAILURE() << script << " refused " << file << ": " << process.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

double from_hex(const QString& hex)
{
    return std::strtod(hex.toStdString().c_str(), nullptr);
}

std::filesystem::path path_in(const QTemporaryDir& folder, const std::string& name)
{
    return std::filesystem::path(folder.path().toStdString()) / name;
}

} // namespace vx::exchange::test
