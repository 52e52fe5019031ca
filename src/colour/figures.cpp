#include "colour/figures.h"

#include "records/value_text.h"

#include <cmath>
#include <stdexcept>

namespace vx::colour {

using records::Texts;

namespace {
constexpr auto EXACT = Certainty::exact;
constexpr auto ESTIMATE = Certainty::estimate;
constexpr auto LOWER_BOUND = Certainty::lower_bound;
constexpr auto WIDER = Certainty::needs_wider_range;
constexpr std::string_view PHOTON_FLUX_UNIT = "µmol/m²/s";
} // namespace

const std::array<FigureInfo, FIGURE_COUNT>& figure_catalogue()
{
    static const std::array<FigureInfo, FIGURE_COUNT> catalogue = {{
        {Figure::x, "x", &Texts::figure_x, "", 4, ESTIMATE},
        {Figure::y, "y", &Texts::figure_y, "", 4, ESTIMATE},
        {Figure::u_prime, "u_prime", &Texts::figure_u_prime, "", 4, ESTIMATE},
        {Figure::v_prime, "v_prime", &Texts::figure_v_prime, "", 4, ESTIMATE},
        {Figure::cct, "cct_k", &Texts::figure_cct, "K", 0, ESTIMATE},
        {Figure::duv, "duv", &Texts::figure_duv, "", 4, ESTIMATE},
        {Figure::peak_wavelength, "peak_nm", &Texts::figure_peak, "nm", 0, EXACT},
        {Figure::blue_share, "blue_share_percent", &Texts::figure_blue_share, "%", 1, EXACT},
        {Figure::green_share, "green_share_percent", &Texts::figure_green_share, "%", 1, EXACT},
        {Figure::red_share, "red_share_percent", &Texts::figure_red_share, "%", 1, EXACT},
        {Figure::melanopic_der, "melanopic_der", &Texts::figure_melanopic_der, "", 3, ESTIMATE},
        {Figure::melanopic_edi, "melanopic_edi_lx", &Texts::figure_melanopic_edi, "lx", 1, ESTIMATE},
        {Figure::ra, "ra", &Texts::ra, "", 1, ESTIMATE},
        {Figure::r1, "r1", &Texts::figure_r1, "", 1, ESTIMATE},
        {Figure::r2, "r2", &Texts::figure_r2, "", 1, ESTIMATE},
        {Figure::r3, "r3", &Texts::figure_r3, "", 1, ESTIMATE},
        {Figure::r4, "r4", &Texts::figure_r4, "", 1, ESTIMATE},
        {Figure::r5, "r5", &Texts::figure_r5, "", 1, ESTIMATE},
        {Figure::r6, "r6", &Texts::figure_r6, "", 1, ESTIMATE},
        {Figure::r7, "r7", &Texts::figure_r7, "", 1, ESTIMATE},
        {Figure::r8, "r8", &Texts::figure_r8, "", 1, ESTIMATE},
        {Figure::r9, "r9", &Texts::figure_r9, "", 1, ESTIMATE},
        {Figure::r10, "r10", &Texts::figure_r10, "", 1, ESTIMATE},
        {Figure::r11, "r11", &Texts::figure_r11, "", 1, ESTIMATE},
        {Figure::r12, "r12", &Texts::figure_r12, "", 1, ESTIMATE},
        {Figure::r13, "r13", &Texts::figure_r13, "", 1, ESTIMATE},
        {Figure::r14, "r14", &Texts::figure_r14, "", 1, ESTIMATE},
        {Figure::ppfd, "ppfd_umol_m2_s", &Texts::figure_ppfd, PHOTON_FLUX_UNIT, 1, EXACT},
        {Figure::blue_photon_flux, "blue_photon_flux_umol_m2_s", &Texts::figure_blue_photon_flux,
         PHOTON_FLUX_UNIT, 1, EXACT},
        {Figure::green_photon_flux, "green_photon_flux_umol_m2_s",
         &Texts::figure_green_photon_flux, PHOTON_FLUX_UNIT, 1, EXACT},
        {Figure::red_photon_flux, "red_photon_flux_umol_m2_s", &Texts::figure_red_photon_flux,
         PHOTON_FLUX_UNIT, 1, EXACT},
        {Figure::dli, "dli_mol_m2_d", &Texts::figure_dli, "mol/m²/d", 2, EXACT},
        {Figure::ypfd, "ypfd_umol_m2_s", &Texts::figure_ypfd, PHOTON_FLUX_UNIT, 1, LOWER_BOUND},
        {Figure::epar, "epar_umol_m2_s", &Texts::figure_epar, PHOTON_FLUX_UNIT, 1, WIDER},
        {Figure::far_red_photon_flux, "far_red_photon_flux_umol_m2_s",
         &Texts::figure_far_red_photon_flux, PHOTON_FLUX_UNIT, 1, WIDER},
        {Figure::red_far_red_ratio, "r_fr_ratio", &Texts::figure_red_far_red_ratio, "", 2, WIDER},
    }};
    return catalogue;
}

const FigureInfo& figure_info(Figure figure)
{
    const auto& catalogue = figure_catalogue();
    if (figure_index(figure) >= catalogue.size())
        throw std::invalid_argument("unknown figure");
    return catalogue[figure_index(figure)];
}

std::optional<double> figure_value(const SpectrumMetrics& m, Figure figure)
{
    const auto percent = [](std::optional<double> share) -> std::optional<double> {
        if (!share)
            return std::nullopt;
        return *share * 100.0;
    };
    if (figure >= Figure::r1 && figure <= Figure::r14)
        return m.ri.at(figure_index(figure) - figure_index(Figure::r1));
    switch (figure) {
    case Figure::x: return m.x;
    case Figure::y: return m.y;
    case Figure::u_prime: return m.u_prime;
    case Figure::v_prime: return m.v_prime;
    case Figure::cct: return m.cct_k;
    case Figure::duv: return m.duv;
    case Figure::peak_wavelength: return m.peak_nm;
    case Figure::blue_share: return percent(m.blue_share);
    case Figure::green_share: return percent(m.green_share);
    case Figure::red_share: return percent(m.red_share);
    case Figure::melanopic_der: return m.melanopic_der;
    case Figure::melanopic_edi: return m.melanopic_edi_lx;
    case Figure::ra: return m.ra;
    case Figure::ppfd: return m.ppfd;
    case Figure::blue_photon_flux: return m.blue_photon_flux;
    case Figure::green_photon_flux: return m.green_photon_flux;
    case Figure::red_photon_flux: return m.red_photon_flux;
    case Figure::dli: return m.dli_mol_m2_d;
    case Figure::ypfd: return m.ypfd_at_least;
    default: return std::nullopt; // the figures that need light above 700 nm
    }
}

std::optional<double> figure_spread(const SpectrumMetrics& m, Figure figure)
{
    if (figure_index(figure) >= m.spread.size() || !figure_value(m, figure))
        return std::nullopt;
    return m.spread[figure_index(figure)];
}

Bound figure_bound(const SpectrumMetrics& m, Figure figure)
{
    if (figure == Figure::peak_wavelength && m.peak_nm)
        return m.peak_bound;
    if (figure_info(figure).certainty == Certainty::lower_bound && figure_value(m, figure))
        return Bound::at_least;
    return Bound::none;
}

double figure_number(double value, int decimals)
{
    const std::string text = records::value_text(value, decimals);
    return text.find_first_of("123456789") == std::string::npos && std::isfinite(value) ? 0.0 : value;
}

std::string figure_number_text(double value, int decimals)
{
    return records::value_text(figure_number(value, decimals), decimals);
}

} // namespace vx::colour
