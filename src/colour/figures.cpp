#include "colour/figures.h"

#include <stdexcept>

namespace vx::colour {

const std::array<FigureInfo, FIGURE_COUNT>& figure_catalogue()
{
    static const std::array<FigureInfo, FIGURE_COUNT> catalogue = {{
        {Figure::x, "x", {"色坐标x", "x"}, "", 4, true},
        {Figure::y, "y", {"色坐标y", "y"}, "", 4, true},
        {Figure::u_prime, "u_prime", {"色坐标u′", "u′"}, "", 4, true},
        {Figure::v_prime, "v_prime", {"色坐标v′", "v′"}, "", 4, true},
        {Figure::cct, "cct_k", {"相关色温", "CCT"}, "K", 0, true},
        {Figure::duv, "duv", {"Duv", "Duv"}, "", 4, true},
        {Figure::peak_wavelength, "peak_nm", {"峰值波长", "Peak wavelength"}, "nm", 0, false},
        {Figure::blue_share, "blue_share_percent", {"蓝光占比400-500nm", "Blue share 400-500nm"}, "%", 1, false},
        {Figure::green_share, "green_share_percent", {"绿光占比500-600nm", "Green share 500-600nm"}, "%", 1, false},
        {Figure::red_share, "red_share_percent", {"红光占比600-700nm", "Red share 600-700nm"}, "%", 1, false},
        {Figure::melanopic_der, "melanopic_der", {"黑视素日光效能比", "Melanopic DER"}, "", 3, true},
        {Figure::melanopic_edi, "melanopic_edi_lx", {"黑视素等效日光照度", "Melanopic EDI"}, "lx", 1, true},
        {Figure::ra, "ra", {"显色指数Ra", "Ra"}, "", 1, true},
        {Figure::r9, "r9", {"R9", "R9"}, "", 1, true},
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

Bilingual estimate_note()
{
    return {"≈ 估算值：仪器只记录400–700nm的光谱，而这些数值还要用到400nm以下和700nm以上的光，那部分按两端的测量值补齐。",
            "≈ Estimate: the meter records the spectrum from 400 to 700 nm only, and these figures also weigh light below "
            "400 nm and above 700 nm, which is filled in from the end values."};
}

Bilingual narrow_lines_title()
{
    return {"窄谱线", "Narrow lines"};
}

Bilingual yes()
{
    return {"是", "Yes"};
}

Bilingual no()
{
    return {"否", "No"};
}

Bilingual meter_value()
{
    return {"仪器", "meter"};
}

Bilingual diagram_title()
{
    return {"CIE 1931 色品图", "CIE 1931 chromaticity diagram"};
}

Bilingual narrow_lines_note()
{
    return {"光谱含窄谱线（如荧光灯）：10nm的采样点之间的光谱未知，估算值可能偏差较大（色温可达数百K）。",
            "The spectrum has narrow lines (as fluorescent lamps do): between the 10 nm points it is unknown, so the "
            "estimates can be far off (colour temperature by hundreds of kelvin)."};
}

} // namespace vx::colour
