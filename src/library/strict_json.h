// A JSON reader that trusts nothing it reads: UTF-8 checked byte by byte, a key twice in one
// object refused, depth, string length and array length bounded while reading (a huge array is
// refused at its first element too many, not after it has filled memory). The top-level array
// is read one element at a time, so a long file never has to be held as a tree.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx::library::json {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Limits {
    std::size_t depth = 16;
    std::size_t array_items = 4096;   // in any array below the top level
    std::size_t object_members = 256;
    std::size_t string_bytes = 65536;
};

struct Value {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    std::string text; // a string's UTF-8, or a number as written
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;

    // Made where Value is complete: a vector of pairs that hold a Value cannot be destroyed
    // inside the class's own body (clang with libstdc++ refuses it).
    Value();
    ~Value();
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;

    const Value* member(std::string_view key) const;
};

class Reader {
public:
    Reader(std::string_view input, Limits limits = {});

    // The top-level array, one element at a time: begin_array(), then next_item() before each
    // element (false at the closing bracket), then end().
    void begin_array();
    bool next_item();
    Value value();
    void end(); // nothing but white space may follow

    std::size_t offset() const { return _at; }

private:
    [[noreturn]] void fail(const std::string& why) const;
    void skip_space();
    char peek();
    void expect(char c);
    Value parse(std::size_t depth);
    std::string string();
    std::string number();
    void literal(std::string_view word);
    void utf8_sequence(std::string& out);

    std::string_view _in;
    Limits _limits;
    std::size_t _at = 0;
    bool _first = true;
};

} // namespace vx::library::json
