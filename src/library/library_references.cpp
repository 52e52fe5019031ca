// Reference spectra in the library: kept once each, listed in the order they were kept.
#include "library/library_impl.h"

#include <QSqlQuery>

#include <QtEndian>

#include <cmath>

namespace vx::library {
namespace {

using records::Texts;

// At 8 bytes for each value, a stored spectrum is 31 * 8 = 248 bytes. The message in
// check_reference() writes the 31 out as text and has to follow a change here.
constexpr std::size_t REFERENCE_POINTS = 31;

// A fixed byte order makes equal values equal bytes on every machine. The conflict rule in
// keep_references() compares these bytes, so 0.0 and -0.0 count as different spectra.
QByteArray value_bytes(const std::vector<double>& values)
{
    QByteArray bytes(static_cast<qsizetype>(values.size() * 8), '\0');
    for (std::size_t i = 0; i < values.size(); ++i) {
        qToLittleEndian(values[i], bytes.data() + i * 8);
    }
    return bytes;
}

// The inverse of value_bytes(). The length is checked first, because the loop below reads 248
// bytes whatever it was given.
std::vector<double> values_of(const QByteArray& bytes)
{
    if (bytes.size() != static_cast<qsizetype>(REFERENCE_POINTS * 8)) {
        throw LibraryError(&Texts::library_damaged, "reference spectrum of " + std::to_string(bytes.size()) + " bytes");
    }
    std::vector<double> values(REFERENCE_POINTS);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = qFromLittleEndian<double>(bytes.constData() + i * 8);
    }
    return values;
}

// Refuses an empty name, a wrong number of values, and NaN or infinity among them. The name is cut
// to 40 bytes for the message.
void check_reference(const KeptReference& reference)
{
    bool finite = reference.values.size() == REFERENCE_POINTS;
    for (double value : reference.values) {
        finite = finite && std::isfinite(value);
    }
    if (reference.name.empty() || !finite) {
        throw LibraryError(&Texts::library_import_invalid,
                           "reference spectrum \"" + reference.name.substr(0, 40) + "\" needs a name and 31 finite values");
    }
}

} // namespace

// All references are checked before the transaction opens, so one bad entry means that none is
// written. Returns how many were new.
int Library::keep_references(const std::vector<KeptReference>& references)
{
    for (const KeptReference& reference : references) {
        check_reference(reference);
    }
    int added = 0;
    _impl->write_transaction([&] {
        // Set again inside the body, so that a repeated run of it would not count twice.
        added = 0;
        const auto now = QVariant::fromValue<qint64>(QDateTime::currentMSecsSinceEpoch());
        QSqlQuery& insert = _impl->prepared("INSERT INTO reference_spectra (name, spectrum_values, kept_at) "
                                            "VALUES (?, ?, ?) ON CONFLICT (name, spectrum_values) DO NOTHING");
        for (const KeptReference& reference : references) {
            _impl->run(insert, {QString::fromStdString(reference.name), value_bytes(reference.values), now},
                       &Texts::library_write_failed);
            // A reference already kept affects 0 rows. Qt reports -1 when the driver cannot tell,
            // and max() keeps that from lowering the sum.
            added += std::max(0, insert.numRowsAffected());
        }
    });
    return added;
}

// References kept in one call share the same `kept_at`, so the id decides the order among them.
std::vector<KeptReference> Library::references()
{
    std::vector<KeptReference> out;
    QSqlQuery query = _impl->run(
        QStringLiteral("SELECT id, name, spectrum_values, kept_at FROM reference_spectra ORDER BY kept_at, id"), {},
        &Texts::library_unreachable);
    while (query.next()) {
        out.push_back({query.value(0).toLongLong(), query.value(1).toString().toStdString(),
                       values_of(query.value(2).toByteArray()),
                       QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong(), Qt::UTC)});
    }
    return out;
}

std::int64_t Library::remove_references(std::span<const std::int64_t> ids)
{
    std::int64_t removed = 0;
    _impl->write_transaction([&] { removed = _impl->run_for_each("DELETE FROM reference_spectra WHERE id = ?", ids); });
    return removed;
}

} // namespace vx::library
