#pragma once
// The spectral view's report and reference spectra: the words that are the same in every
// language, and the refusal of a reference file put together from the text tables.
#include "exchange/reference_spectrum.h"
#include "ui/ui_texts.h"

#include <QString>

#include <string_view>

namespace vx::ui::exchange_texts {

inline constexpr std::string_view REPORT_FILTER = "PDF(*.pdf)";

// Why a reference file was refused, naming its line where the refusal concerns one.
QString import_refusal(const exchange::ImportError& error, Language language);

} // namespace vx::ui::exchange_texts
