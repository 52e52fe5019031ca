#include "config/ini.h"
#include "config/tables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using vx::config::ConfigError;
using vx::config::IniDocument;
using vx::config::parse_ini;

namespace {

using Flat = std::vector<std::pair<std::string, std::map<std::string, std::string>>>;

Flat flatten(const IniDocument& document)
{
    Flat flat;
    for (const auto& section : document) {
        std::map<std::string, std::string> keys;
        for (const auto& [key, value] : section.keys) {
            keys[key] = value.text;
        }
        flat.emplace_back(section.name, keys);
    }
    return flat;
}

struct GoodCase {
    const char* what;
    std::string text;
    Flat expected;
};

struct BadCase {
    const char* what;
    std::string text;
    int line;
    std::string reason_part;
};

} // namespace

TEST(IniReader, ReadsEveryRuleOfTheDialect)
{
    const std::vector<GoodCase> cases = {
        {"both separators, first one wins, blanks trimmed",
         "[S]\n  a = b:c  \nd:e=f\ng\t=\t\n", {{"S", {{"a", "b:c"}, {"d", "e=f"}, {"g", ""}}}}},
        {"comment lines, and # or ; later in a line belong to the value",
         "# head\n; head\n[S]\n  # indented comment\nk = v # not a comment ; nor this\n",
         {{"S", {{"k", "v # not a comment ; nor this"}}}}},
        {"deeper indented lines continue the value, inner blank lines kept, trailing dropped",
         "[S]\nk = one\n    two\n\n    three\n\nnext = x\n", {{"S", {{"k", "one\ntwo\n\nthree"}, {"next", "x"}}}}},
        {"a comment between continuation lines is skipped",
         "[S]\nk = one\n  # note\n  two\n", {{"S", {{"k", "one\ntwo"}}}}},
        {"an indented key right after a header is a key, not a continuation",
         "[S]\n   a = 1\n   b = 2\n", {{"S", {{"a", "1"}, {"b", "2"}}}}},
        {"DEFAULT is seen everywhere, is no entry, and a section's own key wins",
         "[A]\nk = 2\n[DEFAULT]\nd = 1\nk = 0\n[B]\n", {{"A", {{"d", "1"}, {"k", "2"}}}, {"B", {{"d", "1"}, {"k", "0"}}}}},
        {"keys and sections keep their letter case", "[s]\nKey = 1\nkey = 2\n[S]\n",
         {{"s", {{"Key", "1"}, {"key", "2"}}}, {"S", {}}}},
        {"values are literal", "[S]\nv = 100% ${x} %(y)s \\n\n", {{"S", {{"v", "100% ${x} %(y)s \\n"}}}}},
        {"byte-order mark skipped", "\xEF\xBB\xBF[S]\nk = v\n", {{"S", {{"k", "v"}}}}},
        {"CRLF and CR line ends", "[S]\r\nk = v\r\n[T]\rm = w", {{"S", {{"k", "v"}}}, {"T", {{"m", "w"}}}}},
        {"UTF-8 names and values", "[单位]\n名称 = µmol/m²/s\n", {{"单位", {{"名称", "µmol/m²/s"}}}}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(flatten(parse_ini(c.text, "t.ini")), c.expected);
    }
}

TEST(IniReader, RefusesBrokenTextNamingTheLineAndTheReason)
{
    const std::vector<BadCase> cases = {
        {"duplicate section", "[Lux]\na = 1\n[Lux]\n", 3, "duplicate section [Lux]"},
        {"duplicate DEFAULT", "[DEFAULT]\n[DEFAULT]\n", 2, "duplicate section [DEFAULT]"},
        {"duplicate key", "[S]\nk = 1\n\nk = 2\n", 4, "duplicate key k in section [S]"},
        {"key before the first section", "# c\nk = 1\n[S]\n", 2, "key k comes before the first [section]"},
        {"a line that is nothing", "[S]\nk = 1\njust words\n", 3, "neither a section, a key nor a comment"},
        {"a continuation-looking line without a key above", "[S]\n   words\n", 2, "neither a section"},
        {"empty section name", "[S]\n[ ]\n", 2, "section name is empty"},
        {"unclosed section header", "[S]\n[T\n", 2, "malformed section header"},
        {"key name missing", "[S]\n= 1\n", 2, "key name missing"},
        {"invalid UTF-8 (Latin-1 byte)", "[S]\nname = caf\xE9\n", 2, "not valid UTF-8"},
        {"overlong UTF-8", "[S]\n\n\nk = \xC0\xAF\n", 4, "not valid UTF-8"},
        {"UTF-8 surrogate", "[S]\nk = \xED\xA0\x80\n", 2, "not valid UTF-8"},
        {"truncated UTF-8 at the end", "[S]\nk = \xE4\xB8", 2, "not valid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parse_ini(c.text, "dir/t.ini");
            ADD_FAILURE() << "accepted";
        } catch (const ConfigError& error) {
            EXPECT_EQ(error.file(), "dir/t.ini");
            EXPECT_EQ(error.line(), c.line);
            EXPECT_NE(error.reason().find(c.reason_part), std::string::npos) << error.reason();
            EXPECT_EQ(std::string(error.what()).rfind("dir/t.ini:" + std::to_string(c.line) + ": ", 0), 0u)
                << error.what();
        }
    }
}
