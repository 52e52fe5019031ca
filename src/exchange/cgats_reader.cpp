/*
 * Turns CGATS text into one sampled spectrum per data set. tokens_of cuts the text into words that
 * remember their lines, and read_cgats walks them with a single index: a BEGIN_DATA_FORMAT section
 * becomes a Table, which maps field positions to wavelengths, and a later BEGIN_DATA section is
 * cut into sets of that table's width for Table::row to read. The format must therefore come
 * before its data. Words outside these sections, such as NUMBER_OF_SETS, are passed over unread.
 * Whether the wavelengths make a usable spectrum is left to resampled.
 */
#include "exchange/spectrum_readers.h"

#include <cctype>
#include <optional>
#include <string>

namespace vx::exchange {
namespace {

struct Token {
    std::string text;
    int line = 0;
    // Keeps a sample that is named "END_DATA" from ending its section.
    bool quoted = false;
};

// The file as tokens: quoted strings (CGATS has no escapes inside them) and runs of non-blank
// characters; '#' outside a string comments out the rest of its line.
std::vector<Token> tokens_of(std::string_view content)
{
    std::vector<Token> out;
    int line = 1;
    std::size_t i = 0;
    while (i < content.size()) {
        const char c = content[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Stops in front of the newline, which the main loop must still see to count the line.
            while (i < content.size() && content[i] != '\n')
                ++i;
        } else if (c == '"') {
            const std::size_t close = content.find('"', i + 1);
            // npos is the largest size_t, so a string on a last line without a newline passes the
            // check below, while one whose quote closes on a later line is refused.
            const std::size_t line_end = content.find('\n', i + 1);
            if (close == std::string_view::npos || close > line_end)
                throw ImportError(ImportProblem::malformed, line, "a string without its closing quote");
            // An empty string is pushed too: it is a field of its own, and dropping it would shift
            // every value after it.
            out.push_back({std::string(content.substr(i + 1, close - i - 1)), line, true});
            i = close + 1;
        } else {
            const std::size_t start = i;
            while (i < content.size() && !std::isspace(static_cast<unsigned char>(content[i])))
                ++i;
            out.push_back({std::string(content.substr(start, i - start)), line, false});
        }
    }
    return out;
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The wavelength a data field carries in its name: SPEC_400, nm400, NM_400, SPECTRAL_400,
// SPECTRAL_NM400.
std::optional<double> field_wavelength(const std::string& field)
{
    const std::string name = upper(field);
    // Longer prefixes come first because the first match decides: were SPECTRAL_ tried before
    // SPECTRAL_NM, SPECTRAL_NM400 would leave "NM400" and be taken for a field without a
    // wavelength.
    for (const std::string_view prefix : {"SPECTRAL_NM_", "SPECTRAL_NM", "SPECTRAL_", "SPEC_", "NM_", "NM"}) {
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            // Has at least one character, by the size check above. That character must be a digit,
            // since parsed_number alone would also accept SPEC_NAN or SPEC_-5.
            const std::string_view rest = std::string_view(name).substr(prefix.size());
            if (!std::isdigit(static_cast<unsigned char>(rest.front())))
                return std::nullopt;
            return parsed_number(rest);
        }
    }
    return std::nullopt;
}

// The layout of one data format: which position in a set holds the name, the number and each
// wavelength. Fields it doesn't know are ignored but still counted.
class Table {
public:
    Table() = default;
    explicit Table(const std::vector<Token>& fields) : _line(fields.empty() ? 0 : fields.front().line)
    {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string name = upper(fields[i].text);
            if (name == "SAMPLE_NAME")
                _name_field = i;
            else if (name == "SAMPLE_ID")
                _id_field = i;
            else if (const auto nm = field_wavelength(fields[i].text))
                _spectral.push_back({i, *nm});
        }
        // Never zero once the constructor has returned, because an empty format has no spectral
        // field and throws below. read_cgats divides by it and steps by it.
        _field_count = fields.size();
        if (_spectral.empty())
            throw ImportError(ImportProblem::malformed, _line, "the table has no spectral fields (SPEC_<nm>)");
    }

    std::size_t field_count() const { return _field_count; }

    // `set` must hold field_count() tokens, as the positions are used without a check. Points keep
    // the order of the format, so a falling grid stays falling.
    SampledSpectrum row(const std::vector<Token>& set) const
    {
        SampledSpectrum out;
        out.line = set.front().line;
        if (_name_field)
            out.name = set[*_name_field].text;
        // An empty SAMPLE_NAME counts as none; if SAMPLE_ID is empty or absent as well, the
        // caller's fallback name applies.
        if (out.name.empty() && _id_field)
            out.name = set[*_id_field].text;
        for (const auto& [field, nm] : _spectral) {
            const Token& token = set[field];
            const auto value = parsed_number(token.text);
            if (!value)
                throw ImportError(ImportProblem::malformed, token.line, "\"" + token.text + "\" is not a number");
            out.points.push_back({nm, *value, token.line});
        }
        return out;
    }

private:
    struct SpectralField {
        std::size_t field;
        double nm;
    };
    int _line = 0;
    std::size_t _field_count = 0;
    std::optional<std::size_t> _name_field, _id_field;
    std::vector<SpectralField> _spectral;
};

} // namespace

std::vector<SampledSpectrum> read_cgats(std::string_view content)
{
    const std::vector<Token> tokens = tokens_of(content);
    std::vector<SampledSpectrum> out;
    Table table;
    bool have_table = false;
    std::size_t i = 0;
    // Collects the tokens up to `end_word`, which must be given in capitals. It moves the shared
    // index and leaves it on the end word, so the loop's own ++i goes on with the token after it.
    const auto section = [&](std::string_view end_word, int start_line) {
        std::vector<Token> inside;
        for (++i; i < tokens.size(); ++i) {
            if (!tokens[i].quoted && upper(tokens[i].text) == end_word)
                return inside;
            inside.push_back(tokens[i]);
        }
        throw ImportError(ImportProblem::malformed, start_line, "no " + std::string(end_word) + " after this line");
    };
    for (; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        // A quoted token becomes an empty word, so text in a header string can't start a section.
        const std::string word = token.quoted ? std::string() : upper(token.text);
        if (word == "BEGIN_DATA_FORMAT") {
            // Replaces an earlier format; data that follows is read by the latest one.
            table = Table(section("END_DATA_FORMAT", token.line));
            have_table = true;
        } else if (word == "BEGIN_DATA") {
            if (!have_table)
                throw ImportError(ImportProblem::malformed, token.line, "data before its BEGIN_DATA_FORMAT");
            const int end_line = token.line;
            const std::vector<Token> data = section("END_DATA", end_line);
            // Line breaks don't matter, only the count: 65 values for 33 fields leave a remainder
            // of 32 and are refused.
            if (data.size() % table.field_count() != 0)
                throw ImportError(ImportProblem::malformed, data.empty() ? end_line : data.back().line,
                                  "the last set has fewer values than the table has fields");
            for (std::size_t start = 0; start < data.size(); start += table.field_count()) {
                const std::vector<Token> set(data.begin() + static_cast<std::ptrdiff_t>(start),
                                             data.begin() + static_cast<std::ptrdiff_t>(start + table.field_count()));
                out.push_back(table.row(set));
            }
        }
    }
    if (out.empty())
        throw ImportError(ImportProblem::malformed, tokens.empty() ? 1 : tokens.back().line,
                          "no spectral data (BEGIN_DATA_FORMAT ... BEGIN_DATA ... END_DATA)");
    return out;
}

} // namespace vx::exchange
