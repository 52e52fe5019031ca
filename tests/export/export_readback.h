#pragma once
// Reading exported files back with readers we did not write: openpyxl, gnumeric's ssconvert,
// LibreOffice and Python's csv module, through the scripts beside this file.
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace vx::exports::test {

using Position = std::pair<int, int>; // row, column; from 0, the header is row 0

struct ReadCell {
    bool is_number = false;
    std::string text;   // a text cell
    double number = 0;  // a number cell
    std::string format; // its number format, where the reader tells
};

struct Reading {
    std::map<Position, ReadCell> cells;   // what the file holds
    std::map<Position, std::string> shown; // what the reader shows, its number formats applied
    std::set<Position> bold;
    std::string freeze;
    std::map<int, double> widths;
    int rows = 0;
    int columns = 0;
};

enum class Reader { openpyxl, openpyxl_streaming, gnumeric, libreoffice, python_csv };
std::string reader_name(Reader reader);
void PrintTo(Reader reader, std::ostream* out);
// LibreOffice is large and optional; the others come with the build's dependencies.
bool reader_available(Reader reader);

// Runs the reader on `file`; throws std::runtime_error with the reader's complaint when it fails.
Reading read_back(Reader reader, const std::filesystem::path& file);

} // namespace vx::exports::test
