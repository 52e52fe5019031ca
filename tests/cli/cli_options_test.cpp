// The command line's words: what each option sets, the refusals with their reasons, and the
// download's progress line.
#include "cli/cli_options.h"
#include "cli/progress_display.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using vx::cli::CliOptions;
using vx::cli::parse_options;
using vx::cli::UsageError;

// Gives the reason for a refusal, or "(accepted)" when the words parse. Only UsageError counts as
// a refusal; any other exception gets through and fails the test.
std::string refusal(const std::vector<std::string>& arguments)
{
    try {
        parse_options(arguments);
    } catch (const UsageError& error) {
        return error.what();
    }
    return "(accepted)";
}

TEST(CliOptions, optionsGoAnywhereAndTheSuffixOrFormatPicksTheWriter)
{
    // Options stand on both sides of the command, one has its value joined by "=", and the suffix
    // is matched whatever its case while the output name keeps its capitals.
    const CliOptions options = parse_options({"--quiet", "download", "--language=en", "-o", "out.JSON", "--spectrum"});
    EXPECT_EQ(options.command, vx::cli::find_command("download"));
    EXPECT_EQ(options.output, "out.JSON");
    EXPECT_EQ(options.format->id, "json");
    EXPECT_EQ(options.language, vx::records::Language::English);
    EXPECT_TRUE(options.spectrum);
    EXPECT_TRUE(options.quiet);
    EXPECT_EQ(parse_options({"download", "-o", "records", "--format", "csv"}).format->id, "csv");
    // Files of spectra are written from the spectral table without --spectrum.
    for (const auto& [file, id] : {std::pair{"r.zip", "spdx"}, {"r.spdx", "spdx"}, {"r.cgats", "cgats"}, {"r.pdf", "pdf"}}) {
        const CliOptions spectral = parse_options({"download", "-o", file});
        EXPECT_EQ(spectral.format->id, id);
        EXPECT_TRUE(spectral.spectrum) << file;
    }

    // --simulate may stand without a value: "info" is no number, so it stays the command and the
    // default family is used. A number as the next word is taken as the value.
    EXPECT_EQ(parse_options({"--simulate", "info"}).simulate, vx::cli::DEFAULT_SIMULATED_FAMILY);
    EXPECT_EQ(parse_options({"--simulate", "6", "info"}).simulate, 6);
    EXPECT_EQ(parse_options({"--simulate=1", "info"}).simulate, 1);
}

TEST(CliOptions, aCommandLineThatCannotBeFollowedIsRefusedWithItsReason)
{
    // Each reason is a part of the message. After "=" any word is the value, so "four" is refused
    // there and not read as a command.
    const struct {
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {{"--simulate", "0", "info"}, "--simulate takes a model family from 1 to 6, not \"0\""},
        {{"--simulate=7", "info"}, "--simulate takes a model family from 1 to 6, not \"7\""},
        {{"--simulate=four", "info"}, "not \"four\""},
        {{"info", "-o", "out.csv"}, "belong to the download command"},
        {{"download", "-o"}, "-o needs a value"},
        {{"download", "-o", "out.csv", "--format", "ods"}, "unknown format \"ods\""},
        {{"--language", "fr", "list"}, "unknown language \"fr\" (zh or en)"},
        {{"list", "info"}, "unexpected argument \"info\""},
        {{"fetch"}, "unknown command \"fetch\""},
        {{"download", "--metrics", "-o", "out.xlsx"}, "--metrics goes with csv or json"},
        {{"download", "--metrics", "-o", "out.pdf"}, "--metrics goes with csv or json"},
        {{"library", "export", "-o", "out.pdf"}, "library export writes the records table: xls, xlsx, csv or json"},
    };
    for (const auto& c : cases) {
        // An accepted command line gives "(accepted)", which holds none of the reasons, so it
        // fails here too.
        EXPECT_NE(refusal(c.arguments).find(c.reason), std::string::npos) << refusal(c.arguments);
    }
}

TEST(CliOptions, helpAndVersionAreAnsweredAfterAnyCommandWithoutItsFile)
{
    // Some of these would be refused without the question: "download" lacks its file, and
    // "out.txt" has a suffix that picks no writer.
    const std::vector<std::vector<std::string>> asks{
        {"download", "--help"}, {"download", "-h"}, {"--help", "download"}, {"download", "--version"},
        {"download", "-o", "out.txt", "--help"}, {"info", "--help"},
    };
    for (const auto& arguments : asks) {
        EXPECT_EQ(refusal(arguments), "(accepted)") << arguments.front() << " " << arguments.back();
    }
    EXPECT_TRUE(parse_options({"download", "--help"}).help);
    EXPECT_TRUE(parse_options({"download", "--version"}).version);
}

TEST(ProgressDisplay, theBarShowsTheShareCountsRateAndTimeLeft)
{
    // 50 of 200 is 25%, so 6 of the 24 cells are filled. 50 blocks in 10 s make 5 a second, and
    // the 150 left take 30 s.
    EXPECT_EQ(vx::cli::ProgressDisplay::bar_line(50, 200, 10.0),
              "[######..................]  25%  50/200 blocks  5 blocks/s  0:30 left");
    // With no blocks and no time yet the share is 0% instead of a division by zero, and the rate
    // and time left are omitted.
    EXPECT_EQ(vx::cli::ProgressDisplay::bar_line(0, 0, 0.0), "[........................]   0%  0/0 blocks");
    // 3723.4 s is 3600 + 120 + 3.4, so 1 h, 2 min and 3 s; the fraction is dropped.
    EXPECT_EQ(vx::cli::clock_text(3723.4), "1:02:03");
}

} // namespace
