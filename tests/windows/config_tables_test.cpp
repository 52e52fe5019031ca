// The configuration tables read on Windows: from folders whose names hold Chinese characters
// and spaces, and from files saved by Windows editors (CRLF line ends, a byte-order mark).
#include "win32_support.h"

#include "config/table_file.h"
#include "config/tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace vx::config;
using vx::test::win32::contents_of;
using vx::test::win32::exit_code_of;
using vx::test::win32::ScratchFolder;
using vx::test::win32::write_file;

const fs::path SHIPPED = fs::path(VX_SOURCE_DIR) / "resources" / "config";
constexpr const char* COUNT_MODELS = "--count-models"; // child role: exit code = size of load_models()

std::string with_crlf(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

TEST(ConfigOnWindows, EveryShippedTableReadsTheSameWithCrlfAndAByteOrderMark)
{
    const ScratchFolder folder(L"表格");
    const std::string bom = "\xEF\xBB\xBF";
    struct Table {
        const char* name;
        std::function<bool(const fs::path&, const fs::path&)> same; // loads both and compares
    } const tables[] = {
        {"meterno", [](const fs::path& a, const fs::path& b) { return load_models(a) == load_models(b); }},
        {"unitno", [](const fs::path& a, const fs::path& b) { return load_units(a) == load_units(b); }},
        {"probeno", [](const fs::path& a, const fs::path& b) { return load_probes(a) == load_probes(b); }},
    };
    for (const auto& table : tables) {
        const fs::path shipped = SHIPPED / table.name;
        const std::string text = contents_of(shipped);
        ASSERT_FALSE(text.empty()) << vx::test::win32::utf8(shipped);
        ASSERT_EQ(text.find('\r'), std::string::npos) << table.name << " is expected with LF line ends in the sources";
        const struct {
            const char* form;
            std::string bytes;
        } forms[] = {{"CRLF", with_crlf(text)}, {"BOM", bom + text}, {"BOM and CRLF", bom + with_crlf(text)}};
        for (const auto& form : forms) {
            const fs::path copy = folder.path() / (std::string(table.name) + " " + form.form);
            write_file(copy, form.bytes);
            EXPECT_TRUE(table.same(shipped, copy)) << table.name << " with " << form.form;
        }
    }
}

TEST(ConfigOnWindows, TablesAreFoundAndReadInAFolderWithChineseCharactersAndSpaces)
{
    const ScratchFolder folder(L"程序");
    const fs::path app = folder.path() / L"光谱 仪表";
    fs::create_directories(app / "resources" / "config");
    write_file(app / "resources" / "config" / "meterno", "[a]\r\nMeterNo = 1\r\nUIIndex = 1\r\nVersion = 100\r\n");
    write_file(app / "resources" / "config" / "unitno", "[u]\r\nUnitNo = 0\r\nUnitName = 勒克斯\r\nDecimalNumber = 1\r\n");

    EXPECT_EQ(resource_dir(app), app / "resources");
    EXPECT_EQ(config_file("meterno", app), app / "resources" / "config" / "meterno");
    EXPECT_EQ(load_models(config_file("meterno", app)).size(), 1u);
    EXPECT_EQ(load_units(resource_dir(app) / "config" / "unitno").at(0).name, "勒克斯");

    write_file(app / "meterno", "[b]\r\nMeterNo = 7\r\nUIIndex = 3\r\nVersion = 120\r\n");
    EXPECT_EQ(config_file("meterno", app), app / "meterno");
    EXPECT_EQ(load_models(config_file("meterno", app)), (ModelTable{{7, {3, 120}}}));
}

TEST(ConfigOnWindows, ABrokenTableInSuchAFolderIsReportedWithItsPathIntact)
{
    const ScratchFolder folder(L"坏表");
    const fs::path file = folder.path() / "unitno";
    write_file(file, "[u]\r\nUnitNo = zero\r\nDecimalNumber = 1\r\n");
    try {
        load_units(file);
        FAIL() << "accepted";
    } catch (const ConfigError& error) {
        EXPECT_EQ(error.file(), file);
        EXPECT_EQ(error.line(), 2);
        EXPECT_NE(std::string(error.what()).find(vx::test::win32::utf8(file)), std::string::npos) << error.what();
    }
}

TEST(ConfigOnWindows, AFolderOrAnOversizedFileAtATablesPathIsRefusedNamingIt)
{
    const ScratchFolder folder(L"拒绝");
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string reason_contains;
    } cases[] = {
        {"folder", [](const fs::path& path) { fs::create_directory(path); }, "it is a folder"},
        {"file over 1 MiB", [](const fs::path& path) { write_file(path, std::string(MAX_TABLE_FILE_BYTES + 1, '\n')); },
         "larger than the 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = folder.path() / (std::string("unitno ") + c.what);
        c.make(file);
        try {
            load_units(file);
            ADD_FAILURE() << "accepted";
        } catch (const ConfigError& error) {
            EXPECT_EQ(error.file(), file);
            EXPECT_NE(error.reason().find(c.reason_contains), std::string::npos) << error.reason();
        }
    }
}

TEST(ConfigOnWindows, ATableAnotherProgramHoldsOpenWithoutSharingReadsAsAnEmptyTable)
{
    // A file that cannot be opened yields an empty table, as a missing one does.
    const ScratchFolder folder(L"锁定");
    const fs::path file = folder.path() / "probeno";
    write_file(file, "[p]\r\nProbeNo = 00a1b2c3\r\nProbeName = KR-20\r\n");
    const vx::test::win32::Handle held(
        CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    EXPECT_TRUE(load_probes(file).empty());
}

TEST(ConfigOnWindows, AProgramInstalledInAChineseFolderReadsTheModelTableBesideIt)
{
    const ScratchFolder folder(L"安装");
    const fs::path app = folder.path() / L"光谱 仪表";
    fs::create_directories(app / "resources" / "config");
    const fs::path copy = app / vx::test::win32::this_program().filename();
    fs::copy_file(vx::test::win32::this_program(), copy);
    write_file(app / "resources" / "config" / "meterno",
               "[a]\nMeterNo = 1\nUIIndex = 1\nVersion = 100\n[b]\nMeterNo = 2\nUIIndex = 2\nVersion = 100\n");

    const auto run_copy = [&] { return exit_code_of(vx::test::win32::start_program(copy, L"--count-models")); };
    EXPECT_EQ(run_copy(), 2u) << "the shipped table in resources/config";
    write_file(app / "meterno", "[only]\r\nMeterNo = 9\r\nUIIndex = 4\r\nVersion = 100\r\n");
    EXPECT_EQ(run_copy(), 1u) << "the table beside the program";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], COUNT_MODELS) == 0) {
        try {
            return static_cast<int>(load_models().size());
        } catch (const std::exception&) {
            return 100;
        }
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
