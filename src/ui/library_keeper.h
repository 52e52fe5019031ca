#pragma once
// Every read the window finishes is kept in the measurement library, on the read's own pool
// thread, so the window never waits for the disk. A library that fails says so in a box over
// the page; the page works the same with or without a library.
#include "meter/meter_connection.h"

#include "exchange/reference_spectrum.h"
#include "records/language.h"

#include <QString>

#include <vector>

class QWidget;

namespace vx::ui {

class RecordsPage;

// Where the window keeps its library ("library/location" in the remembered choices; by default
// library.sqlite in the program's data folder) and whether it keeps reads at all
// ("library/keep_reads", true by default).
QString library_location();
QString default_library_location();
bool keeps_reads_in_library();

// The keeper of the window's reads (meter::MeterConnection::keep_reads): each read that
// succeeded is stored in one transaction. A failure opens a box over `page`, if it is still
// there, in the page's language at that moment.
meter::MeterConnection::ReadKeeper library_keeper(RecordsPage* page);

// Keeps reference spectra read in the spectral view in the library too (each once), unless
// reads are kept out of it; a library that fails says so in a box over `parent`.
void keep_references(const std::vector<exchange::ReferenceSpectrum>& references, QWidget* parent,
                     records::Language language);

} // namespace vx::ui
