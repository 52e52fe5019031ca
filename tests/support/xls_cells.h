#pragma once
// Reads a written .xls back with xlrd (a reader we did not write), through the xls tests' script.
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

namespace vx::test {

struct XlsCells {
    bool ok = false;
    QString error; // the reader's complaint when not ok
    QStringList sheets;
    std::map<std::pair<int, int>, QString> cells; // (row, column) -> text; the exports write one sheet

    QString at(int row, int column) const;
    int rows() const;           // up to the last row holding a cell
    int columns(int row) const; // up to the last cell in `row`
};

XlsCells read_xls_cells(const QString& file);

} // namespace vx::test
