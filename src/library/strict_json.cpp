/*
 * Parses JSON text by recursive descent into Value trees, with a single cursor, _at, that moves
 * only forward. A caller goes through begin_array(), then next_item() and value() in turn until
 * next_item() returns false, then end(). Inside value(), peek() skips white space and picks the
 * branch by one character, and the string, number and word readers start exactly where it stopped.
 * Each refusal goes through fail(), which throws JsonError and leaves the cursor where it was. The
 * input is a view, so its bytes must outlive the Reader.
 */
#include "library/strict_json.h"

#include <algorithm>

namespace vx::library::json {
namespace {

// Just the four characters JSON allows; std::isspace would also take vertical tab and form feed.
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Expects a code of at most 0x10FFFF that is no surrogate, which string() ensures before it calls.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void append_utf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

Value::Value() = default;
Value::~Value() = default;
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;

const Value* Value::member(std::string_view key) const
{
    // Keys in a parsed object are unique, so the first match is the sole one. The pointer goes
    // into members and dangles once that vector grows or the Value goes away.
    const auto found = std::find_if(members.begin(), members.end(), [key](const auto& m) { return m.first == key; });
    return found == members.end() ? nullptr : &found->second;
}

Reader::Reader(std::string_view input, Limits limits) : _in(input), _limits(limits)
{
    // A byte-order mark is not JSON, but editors write one; skip it.
    if (_in.substr(0, 3) == "\xEF\xBB\xBF") {
        // The mark still counts in offset() and in error messages, which are positions in the
        // whole input.
        _at = 3;
    }
}

void Reader::fail(const std::string& why) const
{
    throw JsonError(why + " at byte " + std::to_string(_at));
}

void Reader::skip_space()
{
    while (_at < _in.size() && is_space(_in[_at])) {
        ++_at;
    }
}

char Reader::peek()
{
    // Consumes white space but not the character returned, so a caller may read _in[_at]
    // afterwards without a bounds check.
    skip_space();
    if (_at >= _in.size()) {
        fail("unexpected end of the file");
    }
    return _in[_at];
}

void Reader::expect(char c)
{
    if (peek() != c) {
        fail(std::string("expected '") + c + "'");
    }
    ++_at;
}

void Reader::begin_array()
{
    expect('[');
    // One flag is enough, because parse() handles nested arrays itself and never touches it.
    _first = true;
}

bool Reader::next_item()
{
    if (peek() == ']') {
        ++_at;
        return false;
    }
    // The comma is taken here, but a bracket right after it is not accepted: for "[1,]" this
    // returns true and value() then fails on the bracket.
    if (!_first) {
        expect(',');
    }
    _first = false;
    return true;
}

Value Reader::value()
{
    // Depth starts at 1 for each element; the top-level array is not counted.
    return parse(1);
}

void Reader::end()
{
    skip_space();
    if (_at != _in.size()) {
        fail("more after the end");
    }
}

void Reader::literal(std::string_view word)
{
    // substr() shortens at the end of the input, so a cut-off word just compares unequal. Letters
    // after the word, as in "truex", are left for the caller's next check to refuse.
    if (_in.substr(_at, word.size()) != word) {
        fail("unknown word");
    }
    _at += word.size();
}

Value Reader::parse(std::size_t depth)
{
    // Tested before any recursion, so the limit also bounds the stack: with 16, a value at depth
    // 17 is refused, even a plain number.
    if (depth > _limits.depth) {
        fail("nested too deeply");
    }
    Value v;
    const char c = peek();
    if (c == '{') {
        ++_at;
        v.kind = Value::Kind::object;
        // The empty object is settled before the loop, so a brace after a comma fails as a missing
        // key.
        if (peek() == '}') {
            ++_at;
            return v;
        }
        for (;;) {
            if (peek() != '"') {
                fail("expected a key");
            }
            std::string key = string();
            if (v.member(key)) {
                fail("the key \"" + key + "\" twice in one object");
            }
            if (v.members.size() == _limits.object_members) {
                fail("too many members");
            }
            expect(':');
            Value member = parse(depth + 1);
            v.members.emplace_back(std::move(key), std::move(member));
            if (peek() == ',') {
                ++_at;
                continue;
            }
            expect('}');
            return v;
        }
    }
    if (c == '[') {
        ++_at;
        v.kind = Value::Kind::array;
        if (peek() == ']') {
            ++_at;
            return v;
        }
        for (;;) {
            // Checked before the element is parsed: with a limit of 4096, the 4097th is refused
            // unread.
            if (v.items.size() == _limits.array_items) {
                fail("an array longer than " + std::to_string(_limits.array_items));
            }
            v.items.push_back(parse(depth + 1));
            if (peek() == ',') {
                ++_at;
                continue;
            }
            expect(']');
            return v;
        }
    }
    if (c == '"') {
        v.kind = Value::Kind::string;
        v.text = string();
        return v;
    }
    if (c == '-' || is_digit(c)) {
        // The text is kept as written, so range and rounding are left to whoever converts it.
        v.kind = Value::Kind::number;
        v.text = number();
        return v;
    }
    if (c == 't' || c == 'f') {
        literal(c == 't' ? "true" : "false");
        v.kind = Value::Kind::boolean;
        v.boolean = c == 't';
        return v;
    }
    if (c == 'n') {
        // No kind is set, since a new Value is already null.
        literal("null");
        return v;
    }
    fail("unexpected character");
}

std::string Reader::number()
{
    const std::size_t start = _at;
    auto digits = [this] {
        const std::size_t from = _at;
        while (_at < _in.size() && is_digit(_in[_at])) {
            ++_at;
        }
        if (_at == from) {
            // Demands at least one digit, which refuses "-", "1." and "1e".
            fail("a number without digits");
        }
    };
    if (_in[_at] == '-') {
        ++_at;
    }
    // A leading zero stands alone: "012" yields "0", and the caller then fails at the 1.
    if (_at < _in.size() && _in[_at] == '0') {
        ++_at;
    } else {
        digits();
    }
    if (_at < _in.size() && _in[_at] == '.') {
        ++_at;
        digits();
    }
    if (_at < _in.size() && (_in[_at] == 'e' || _in[_at] == 'E')) {
        ++_at;
        if (_at < _in.size() && (_in[_at] == '+' || _in[_at] == '-')) {
            ++_at;
        }
        digits();
    }
    // The limit covers sign, point and exponent too; 64 characters pass, 65 do not.
    if (_at - start > 64) {
        fail("a number too long");
    }
    return std::string(_in.substr(start, _at - start));
}

void Reader::utf8_sequence(std::string& out)
{
    const auto lead = static_cast<unsigned char>(_in[_at]);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    // C0 and C1 could only start overlong forms, F5 and above only codes past 0x10FFFF, and 80 to
    // BF are continuation bytes, so none of them may lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        fail("invalid UTF-8");
    }
    // Must come before the loop, which reads the following bytes unchecked.
    if (_at + length > _in.size()) {
        fail("invalid UTF-8");
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(_in[_at + i]);
        if ((next & 0xC0) != 0x80) {
            fail("invalid UTF-8");
        }
        code = code << 6 | (next & 0x3F);
    }
    // The lead byte alone does not exclude these cases. E0 80 AF decodes to 0x2F, below the least
    // 0x800 for three bytes, so it is overlong; F4 can still lead past 0x10FFFF, and ED into the
    // surrogates.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        fail("invalid UTF-8");
    }
    out.append(_in.substr(_at, length));
    _at += length;
}

std::string Reader::string()
{
    ++_at; // the opening quote
    std::string out;
    for (;;) {
        if (_at >= _in.size()) {
            fail("a string without its end");
        }
        // Counts decoded bytes, before each further piece and before the closing quote, so a
        // returned string never exceeds the limit. One piece adds at most four bytes.
        if (out.size() > _limits.string_bytes) {
            fail("a string longer than " + std::to_string(_limits.string_bytes) + " bytes");
        }
        const char c = _in[_at];
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') {
            ++_at;
            return out;
        }
        if (byte < 0x20) {
            fail("a control character in a string");
        }
        if (byte >= 0x80) {
            utf8_sequence(out);
            continue;
        }
        if (c != '\\') {
            out += c;
            ++_at;
            continue;
        }
        ++_at;
        if (_at >= _in.size()) {
            fail("a string without its end");
        }
        // Steps past the escape letter, so hex4 starts at the first digit.
        const char escape = _in[_at++];
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            out += escape;
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            auto hex4 = [this] {
                // Covers all four digits at once; the loop then reads without checking.
                if (_at + 4 > _in.size()) {
                    fail("a short \\u escape");
                }
                char32_t code = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = _in[_at++];
                    code <<= 4;
                    if (is_digit(h)) {
                        code |= static_cast<char32_t>(h - '0');
                    } else if (h >= 'a' && h <= 'f') {
                        code |= static_cast<char32_t>(h - 'a' + 10);
                    } else if (h >= 'A' && h <= 'F') {
                        code |= static_cast<char32_t>(h - 'A' + 10);
                    } else {
                        fail("a bad \\u escape");
                    }
                }
                return code;
            };
            char32_t code = hex4();
            // A low half is valid only after a high one, and the branch below consumes it there.
            if (code >= 0xDC00 && code <= 0xDFFF) {
                fail("a lone surrogate");
            }
            if (code >= 0xD800 && code <= 0xDBFF) {
                if (_in.substr(_at, 2) != "\\u") {
                    fail("a lone surrogate");
                }
                _at += 2;
                const char32_t low = hex4();
                if (low < 0xDC00 || low > 0xDFFF) {
                    fail("a lone surrogate");
                }
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            append_utf8(out, code);
            break;
        }
        default:
            fail("an unknown escape");
        }
    }
}

} // namespace vx::library::json
