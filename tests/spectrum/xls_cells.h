#pragma once
// Reads a written .xls back with xlrd (a reader we did not write), through the xls tests' script.
#include <QFile>
#include <QProcess>
#include <QString>

#include <map>
#include <utility>

namespace vx::test {

struct XlsCells {
    bool ok = false;
    QString error;
    QStringList sheets;
    std::map<std::pair<int, int>, QString> cells;

    QString at(int row, int column) const
    {
        const auto found = cells.find({row, column});
        return found == cells.end() ? QString() : found->second;
    }
    int rows() const { return cells.empty() ? 0 : cells.rbegin()->first.first + 1; }
    int columns(int row) const
    {
        int n = 0;
        for (const auto& [key, text] : cells)
            if (key.first == row)
                n = std::max(n, key.second + 1);
        return n;
    }
};

inline XlsCells read_xls_cells(const QString& file)
{
    // The system interpreter carries Debian's python3-xlrd; a python3 earlier on PATH may not.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                              : QStringLiteral("python3");
    XlsCells result;
    QProcess process;
    process.start(python, {QStringLiteral(VX_SOURCE_DIR "/tests/xls/read_with_xlrd.py"), file});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        result.error = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    const auto text_of = [](const QByteArray& hex) { return QString::fromUtf8(QByteArray::fromHex(hex)); };
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2 && parts[0] == "sheet")
            result.sheets << text_of(parts[1]);
        if (parts.size() >= 3 && parts[0] == "cell")
            result.cells[{parts[1].toInt(), parts[2].toInt()}] = parts.size() > 3 ? text_of(parts[3]) : QString();
    }
    result.ok = true;
    return result;
}

} // namespace vx::test
