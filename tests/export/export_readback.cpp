#include "export_readback.h"

#include "tests/support/readback_text.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vx::exports::test {
namespace fs = std::filesystem;
namespace {

using vx::test::from_hex;
using vx::test::shell_quoted;
using vx::test::slurp;

Reading parse(std::istream& in)
{
    Reading reading;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        Position at{};
        if (kind == "cell") {
            std::string type;
            std::string value;
            fields >> at.first >> at.second >> type >> value;
            ReadCell cell;
            if (type == "n") {
                std::string format;
                fields >> format;
                cell.is_number = true;
                cell.number = std::stod(value);
                cell.format = from_hex(format);
            } else {
                cell.text = from_hex(value);
            }
            reading.cells[at] = cell;
        } else if (kind == "shown") {
            std::string text;
            fields >> at.first >> at.second >> text;
            reading.shown[at] = from_hex(text);
        } else if (kind == "bold") {
            fields >> at.first >> at.second;
            reading.bold.insert(at);
        } else if (kind == "freeze") {
            fields >> reading.freeze;
        } else if (kind == "width") {
            int column = 0;
            double width = 0;
            fields >> column >> width;
            reading.widths[column] = width;
        } else if (kind == "size") {
            fields >> reading.rows >> reading.columns;
        } else if (kind != "sheet" && !kind.empty()) {
            throw std::runtime_error("unexpected reader output: " + line);
        }
    }
    return reading;
}

std::string script_of(Reader reader)
{
    switch (reader) {
    case Reader::openpyxl:
    case Reader::openpyxl_streaming:
        return "read_xlsx_openpyxl.py";
    case Reader::gnumeric:
        return "read_xlsx_gnumeric.py";
    case Reader::libreoffice:
        return "read_xlsx_libreoffice.py";
    case Reader::python_csv:
        return "read_csv.py";
    }
    return "";
}

} // namespace

std::string reader_name(Reader reader)
{
    switch (reader) {
    case Reader::openpyxl:
        return "openpyxl";
    case Reader::openpyxl_streaming:
        return "openpyxl_streaming";
    case Reader::gnumeric:
        return "gnumeric";
    case Reader::libreoffice:
        return "libreoffice";
    case Reader::python_csv:
        return "python_csv";
    }
    return "";
}

void PrintTo(Reader reader, std::ostream* out) { *out << reader_name(reader); }

bool reader_available(Reader reader) { return reader != Reader::libreoffice || std::string(VX_SOFFICE) != ""; }

Reading read_back(Reader reader, const fs::path& file)
{
    const fs::path script = fs::path(VX_EXPORT_TEST_DIR) / script_of(reader);
    const fs::path output = fs::path(file).concat(".read.txt");
    const fs::path errors = fs::path(file).concat(".read.err");
    std::string command = shell_quoted(VX_PYTHON_WITH_OPENPYXL) + " " + shell_quoted(script.string()) + " " +
                          shell_quoted(file.string());
    if (reader == Reader::openpyxl_streaming) {
        command += " --values-only";
    }
    command += " >" + shell_quoted(output.string()) + " 2>" + shell_quoted(errors.string());
    const int status = std::system(command.c_str());
    const std::string complaint = slurp(errors);
    if (status != 0) {
        fs::remove(output);
        fs::remove(errors);
        throw std::runtime_error(reader_name(reader) + " could not read " + file.string() + ": " + complaint);
    }
    std::ifstream in(output, std::ios::binary);
    Reading reading = parse(in);
    in.close();
    fs::remove(output);
    fs::remove(errors);
    return reading;
}

} // namespace vx::exports::test
