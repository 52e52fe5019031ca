#include "support/xls_cells.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>

#include <algorithm>

namespace vx::test {
namespace {

// The python3 that CMake found with xlrd; failing that the system interpreter, which carries
// Debian's python3-xlrd where a python3 earlier on PATH may not.
QString python_with_xlrd()
{
    const QString configured = QStringLiteral(VX_PYTHON_WITH_XLRD);
    if (!configured.isEmpty())
        return configured;
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

} // namespace

QString XlsCells::at(int row, int column) const
{
    const auto found = cells.find({row, column});
    return found == cells.end() ? QString() : found->second;
}

int XlsCells::rows() const
{
    return cells.empty() ? 0 : cells.rbegin()->first.first + 1;
}

int XlsCells::columns(int row) const
{
    int n = 0;
    for (const auto& [key, text] : cells)
        if (key.first == row)
            n = std::max(n, key.second + 1);
    return n;
}

XlsCells read_xls_cells(const QString& file)
{
    XlsCells result;
    QProcess process;
    process.start(python_with_xlrd(), {QStringLiteral(VX_XLRD_SCRIPT), file});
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
