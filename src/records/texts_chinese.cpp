#include "records/texts.h"

namespace vx::records {

// Mind the full-width "！" and "：" where they stand, and the ASCII "!" where that stands.
namespace {
// How this language names the languages on the buttons' descriptions.
constexpr LanguageName NAMES[] = {{Language::English, "英文"}, {Language::Chinese, "中文"}};
} // namespace

// Listed in languages.cpp.
extern const Texts CHINESE_TEXTS{
    .language_names = NAMES,
    .language_name = "中文",

    .info_box = "仪器信息",
    .sn_label = "SN号：",
    .version_label = "版本号：",
    .read_button = "读取测量记录",
    .clear_button = "清除数据",
    .export_button = "导出Excel",
    .spectral_button = "光谱数据",
    .delete_button = "删除",
    .name_header = "名称",
    .operation_header = "操作",

    .no_flicker = "无频闪",
    .no_value = "----",

    .tip_title = "提示",
    .clear_question = "清除数据将会清除所有的记录，是否确认清除?",
    .import_question = "导入数据会先清空列表，是否保存数据？",
    .read_progress = "正在读取记录，请等待……",
    .cancel = "取消",
    .export_caption = "保存数据到Excel",
    .export_progress = "正在导出数据，请等待……",
    .export_success = "导出数据成功！",
    .export_failed_question = "导出数据失败，是否重新保存数据？",

    .key_info_failure = "读取关键信息失败!",
    .mismatch = "仪器与当前软件不匹配！",
    .version_too_low = "仪器版本过低!",
    .units_failure = "读取单位编号失败!",
    .mode_failure = "读取模式失败!",
    .unsupported_mode = "不支持的测量模式！",
    .meter_in_use = "仪器正被其他程序使用：",
    .count_failure = "读取记录数量失败!",
    .name_failure = "读取记录名称失败!",
    .data_failure = "读取记录数据失败!",

    .number_header = "序号",
    .curve_header = "曲线",
    .wavelength_axis = "波段(nm)",
    .power_axis = "功率",
    .status_no_meter = "未找到仪表。请将仪表接到 USB 接口并打开电源。",
    .status_permission_denied = "仪表已接入，但当前用户无权打开它。请按 README 的说明安装 udev 规则 "
        "70-vantrollix.rules，然后重新插拔仪表。",
    .status_identifying = "正在识别仪表…",
    .status_ready = "就绪：型号系列 %1，序列号 %2",
    .status_refused = "仪表未被接受：%1",
    .status_reading = "正在读取记录：第 %1 条，共 %2 条",
    .led_on = "仪表已连接",
    .led_off = "仪表未连接",
    .status_description = "仪表状态",
    .led_description = "仪表的连接状态",
    .about_button = "关于",
    .about_description = "版本、许可证和配置位置",
    .show_language = "以%1显示 (Ctrl+%2)",
    .read_description = "读取仪表中保存的记录 (Ctrl+R)",
    .clear_description = "清除表格中的所有行 (Ctrl+L)",
    .export_description = "将表格保存为 Excel 文件 (Ctrl+E)",
    .spectral_description = "打开仪表的光谱数据 (Ctrl+P)",
    .serial_description = "仪表的序列号",
    .firmware_description = "仪表的固件版本",
    .records_name = "记录",
    .records_description = "从仪表读取的记录；Delete 键删除选中的行",

    .about_title = "关于 Vantrollix",
    .about_text = "<h3>Vantrollix %1</h3>"
        "<p>手持照度计与光谱计的记录读取、导出和光谱查看程序。</p>"
        "<p>Qt %2（运行时 %3）<br>HID 库：%4</p>"
        "<p>许可证：本程序的许可证由发行方规定；所用的 Qt 以 LGPL-3.0、hidapi 以 BSD-3-Clause 许可证发布。</p>"
        "<p>配置表读取自：%5<br>已记住的选择保存在：%6</p>",

    .config_report = "以下配置文件无法读取，对应的表按空表使用：",
    .config_report_line = "%1 第%2行：%3",
    .config_report_file = "%1：%2",

    .save_chart = "保存光谱图",
    .save_diagram = "保存色品图",
    .save_picture_caption = "保存图片",
    .picture_save_failed = "图片保存失败！",

    .guard_refused = "无法确认本程序没有另一个副本在运行，因此不启动。",

    .figure_x = "色坐标x",
    .figure_y = "色坐标y",
    .figure_u_prime = "色坐标u′",
    .figure_v_prime = "色坐标v′",
    .figure_cct = "相关色温",
    .figure_duv = "Duv",
    .figure_peak = "峰值波长",
    .figure_blue_share = "蓝光占比400-500nm",
    .figure_green_share = "绿光占比500-600nm",
    .figure_red_share = "红光占比600-700nm",
    .figure_melanopic_der = "黑视素日光效能比",
    .figure_melanopic_edi = "黑视素等效日光照度",
    .figure_r9 = "R9",
    .estimate_note = "≈ 估算值：仪器只记录400–700nm的光谱，而这些数值还要用到400nm以下和700nm以上的光，那部分按两端的测量值补齐。",
    .narrow_lines_title = "窄谱线",
    .narrow_lines_note = "光谱含窄谱线（如荧光灯）：10nm的采样点之间的光谱未知，估算值可能偏差较大（色温可达数百K）。",
    .answer_yes = "是",
    .answer_no = "否",
    .meter_value = "仪器",
    .diagram_title = "CIE 1931 色品图",


    .illuminance = "照度",
    .illuminance_max = "照度最大值",
    .luminance = "亮度",
    .maximum = "最大值",
    .minimum = "最小值",
    .average = "平均值",
    .cct = "色温",
    .uv_index = "紫外指数",
    .flicker_frequency = "闪烁频率",
    .flicker_depth = "波动深度",
    .ra = "显色指数Ra",
    .temperature = "温度",
    .humidity = "湿度",
    .sdcm = "色容差",
    .blue_light_hazard = "蓝光危害比",
    .uv_power = "紫外功率",
    .uv_power_max = "紫外功率最大值",
    .ppfd = "PPFD",
    .ppfd_blue = "PPFD蓝",
    .ppfd_green = "PPFD绿",
    .ppfd_red = "PPFD红",
    .ypfd = "YPFD",
    .chlorophyll_a = "叶绿素a",
    .chlorophyll_b = "叶绿素b",
    .probe = "探头型号",
    .power_rt = "功率实时值",
    .power_max = "功率最大值",
    .power_min = "功率最小值",
    .power_avg = "功率平均值",
    .power_ue = "功率均匀度",
    .energy = "能量实时值",
    .time = "测量时间",
};

} // namespace vx::records
