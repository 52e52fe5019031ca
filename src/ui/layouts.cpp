#include "ui/layouts.h"

#include "ui/value_text.h"

#include <string>

namespace vx::ui {
namespace {
struct Column {
    int data_index;
    int unit_index;
    const char* cn;
    const char* en;
};

Layout layout(std::initializer_list<Column> columns)
{
    Layout result;
    for (const Column& c : columns) {
        result.data_indexes.push_back(c.data_index);
        result.unit_indexes.push_back(c.unit_index);
        result.cn.push_back(c.cn);
        result.en.push_back(c.en);
    }
    return result;
}

const Layout ILLUMINANCE = layout({
    {0, 0, "照度", "Illuminance"},
    {1, 1, "最大值", "MAX"},
    {2, 2, "最小值", "MIN"},
    {3, 3, "平均值", "AVG"},
    {4, 4, "色温", "CCT"},
    {5, 5, "紫外指数", "UVI"},
    {6, 6, "闪烁频率", "Flic Freq"},
    {7, 7, "波动深度", "Percent"},
    {10, 10, "显色指数Ra", "Ra"},
    {11, 11, "温度", "Temperature"},
    {12, 12, "湿度", "Humidity"},
    {13, 13, "色容差", "SDCM"},
    {14, 14, "蓝光危害比", "BLHazard"},
});

// In PPFD mode the record holds the spectrum first, so slots and unit positions part ways;
// temperature and humidity keep their unit positions 11 and 12.
const Layout PPFD = layout({
    {31, 48, "PPFD", "PPFD"},
    {32, 49, "最大值", "MAX"},
    {33, 50, "最小值", "MIN"},
    {34, 51, "平均值", "AVG"},
    {35, 52, "PPFD蓝", "PPFD Blue"},
    {36, 53, "PPFD绿", "PPFD Green"},
    {37, 54, "PPFD红", "PPFD Red"},
    {38, 55, "YPFD", "YPFD"},
    {39, 56, "叶绿素a", "Chlorophyll a"},
    {40, 57, "叶绿素b", "Chlorophyll b"},
    {41, 11, "温度", "Temperature"},
    {42, 12, "湿度", "Humidity"},
});

const Layout UV_POWER = layout({
    {0, 0, "照度", "Illuminance"},
    {1, 1, "照度最大值", "Illuminance MAX"},
    {46, 46, "紫外功率", "Power"},
    {47, 47, "紫外功率最大值", "Power MAX"},
    {4, 4, "色温", "CCT"},
});

const Layout LUMINANCE = layout({
    {0, 0, "亮度", "Luminance"},
    {1, 1, "最大值", "MAX"},
    {2, 2, "最小值", "MIN"},
    {3, 3, "平均值", "AVG"},
    {4, 4, "色温", "CCT"},
    {6, 6, "闪烁频率", "Flic Freq"},
    {7, 7, "波动深度", "Percent"},
    {10, 10, "显色指数Ra", "Ra"},
});

const Layout COLOUR_QUALITY = layout({
    {0, 0, "照度", "Illuminance"},
    {1, 1, "最大值", "MAX"},
    {2, 2, "最小值", "MIN"},
    {3, 3, "平均值", "AVG"},
    {4, 4, "色温", "CCT"},
    {10, 10, "显色指数Ra", "Ra"},
    {13, 13, "色容差", "SDCM"},
    {14, 14, "蓝光危害比", "BLHazard"},
});

// Slot 0 of a probe record is the probe id; the page shows the probe's name there.
const Layout PROBE_POWER = layout({
    {0, 0, "探头型号", "Probe"},
    {1, 1, "功率实时值", "Power RT"},
    {2, 2, "功率最大值", "Power MAX"},
    {3, 3, "功率最小值", "Power MIN"},
    {4, 4, "功率平均值", "Power AVG"},
    {5, 5, "功率均匀度", "Power UE"},
    {6, 6, "能量实时值", "Energy"},
    {7, 7, "测量时间", "Time"},
});
} // namespace

const std::map<LayoutKey, Layout> SPECS{
    {{1, 0}, ILLUMINANCE}, {{1, 1}, PPFD},           {{2, 0}, UV_POWER},    {{3, 0}, LUMINANCE},
    {{4, 0}, ILLUMINANCE}, {{4, 1}, PPFD},           {{5, 0}, COLOUR_QUALITY}, {{6, 0}, PROBE_POWER},
};

LayoutKey layout_key(int ui_index, int mode)
{
    return {ui_index, (ui_index == 1 || ui_index == 4) ? mode : 0};
}

const Layout* find_layout(int ui_index, int mode)
{
    const auto found = SPECS.find(layout_key(ui_index, mode));
    return found == SPECS.end() ? nullptr : &found->second;
}

UnsupportedLayout::UnsupportedLayout(int ui_index, int mode)
    : std::runtime_error("no layout for family " + std::to_string(ui_index) + " mode " + std::to_string(mode))
{
}

bool has_name_column(int ui_index)
{
    return ui_index == 4 || ui_index == 6;
}

const config::Unit* unit_for(int unit_index, const protocol::UnitNumbers& unit_numbers,
                             const config::UnitCatalogue& units)
{
    if (unit_index < 0 || static_cast<std::size_t>(unit_index) >= unit_numbers.size())
        return nullptr;
    // The catalogue is looked up by position: a unit number is the position of its entry.
    const std::size_t number = unit_numbers[static_cast<std::size_t>(unit_index)];
    return number < units.size() ? &units[number] : nullptr;
}

QString column_title(const char* title, const config::Unit* unit)
{
    const QString text = QString::fromUtf8(title);
    if (!unit)
        return text + QStringLiteral("\n(?)");
    if (unit->name.empty())
        return text;
    return text + QStringLiteral("\n(") + QString::fromStdString(unit->name) + QStringLiteral(")");
}

std::optional<QStringList> header_texts(int ui_index, int mode, const protocol::UnitNumbers& unit_numbers,
                                        const config::UnitCatalogue& units, bool chinese)
{
    if (ui_index == 0 || unit_numbers.size() < protocol::UNIT_COUNT)
        return std::nullopt;
    const Layout* found = find_layout(ui_index, mode);
    if (!found)
        return std::nullopt;
    QStringList texts;
    if (has_name_column(ui_index))
        texts << QString::fromUtf8(chinese ? NAME_HEADER_CN : NAME_HEADER_EN);
    for (std::size_t i = 0; i < found->size(); ++i)
        texts << column_title(chinese ? found->cn[i] : found->en[i], unit_for(found->unit_indexes[i], unit_numbers, units));
    texts << QString::fromUtf8(chinese ? OPERATION_HEADER_CN : OPERATION_HEADER_EN);
    return texts;
}

QString formatted(const protocol::Value& value, int unit_index, const protocol::UnitNumbers& unit_numbers,
                  const config::UnitCatalogue& units)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return QString::fromStdString(*text);
    const double number = std::get<double>(value);
    const config::Unit* unit = unit_for(unit_index, unit_numbers, units);
    return unit ? value_text(number, unit->decimals) : shortest_value_text(number);
}

} // namespace vx::ui
