#include "colour/figures.h"

#include <stdexcept>

namespace vx::colour {

using records::Texts;

const std::array<FigureInfo, FIGURE_COUNT>& figure_catalogue()
{
    static const std::array<FigureInfo, FIGURE_COUNT> catalogue = {{
        {Figure::x, "x", &Texts::figure_x, "", 4, true},
        {Figure::y, "y", &Texts::figure_y, "", 4, true},
        {Figure::u_prime, "u_prime", &Texts::figure_u_prime, "", 4, true},
        {Figure::v_prime, "v_prime", &Texts::figure_v_prime, "", 4, true},
        {Figure::cct, "cct_k", &Texts::figure_cct, "K", 0, true},
        {Figure::duv, "duv", &Texts::figure_duv, "", 4, true},
        {Figure::peak_wavelength, "peak_nm", &Texts::figure_peak, "nm", 0, false},
        {Figure::blue_share, "blue_share_percent", &Texts::figure_blue_share, "%", 1, false},
        {Figure::green_share, "green_share_percent", &Texts::figure_green_share, "%", 1, false},
        {Figure::red_share, "red_share_percent", &Texts::figure_red_share, "%", 1, false},
        {Figure::melanopic_der, "melanopic_der", &Texts::figure_melanopic_der, "", 3, true},
        {Figure::melanopic_edi, "melanopic_edi_lx", &Texts::figure_melanopic_edi, "lx", 1, true},
        {Figure::ra, "ra", &Texts::ra, "", 1, true},
        {Figure::r9, "r9", &Texts::figure_r9, "", 1, true},
    }};
    return catalogue;
}

const FigureInfo& figure_info(Figure figure)
{
    for (const FigureInfo& info : figure_catalogue())
        if (info.figure == figure)
            return info;
    throw std::invalid_argument("unknown figure");
}

std::optional<double> figure_value(const SpectrumMetrics& m, Figure figure)
{
    const auto percent = [](std::optional<double> share) -> std::optional<double> {
        if (!share)
            return std::nullopt;
        return *share * 100.0;
    };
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
    case Figure::r9: return m.r9;
    }
    return std::nullopt;
}

} // namespace vx::colour
