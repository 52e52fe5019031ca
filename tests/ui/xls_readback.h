#pragma once
// Reads a written .xls back with xlrd, a reader we did not write.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace vx::test {

struct SheetCells {
    bool ok = false;
    QString error;
    QStringList sheets;
    std::map<std::pair<int, int>, QString> cells;
    int rows = 0;

    QString at(int row, int column) const
    {
        const auto found = cells.find({row, column});
        return found == cells.end() ? QString() : found->second;
    }
    int columns_in_row(int row) const
    {
        int n = 0;
        for (const auto& [key, text] : cells)
            if (key.first == row)
                n = std::max(n, key.second + 1);
        return n;
    }
};

inline SheetCells read_xls(const QString& file)
{
    SheetCells result;
    QProcess python;
    python.start(QStringLiteral(VX_PAGE_PYTHON), {QStringLiteral(VX_SOURCE_DIR "/tests/xls/read_with_xlrd.py"), file});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        result.error = QString::fromUtf8(python.readAllStandardError());
        return result;
    }
    const auto text_of = [](const QByteArray& hex) { return QString::fromUtf8(QByteArray::fromHex(hex)); };
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2 && parts[0] == "sheet")
            result.sheets << text_of(parts[1]);
        if (parts.size() >= 3 && parts[0] == "cell") {
            const int row = parts[1].toInt();
            result.cells[{row, parts[2].toInt()}] = parts.size() > 3 ? text_of(parts[3]) : QString();
            result.rows = std::max(result.rows, row + 1);
        }
    }
    result.ok = true;
    return result;
}

} // namespace vx::test
