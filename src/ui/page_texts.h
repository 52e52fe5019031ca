#pragma once
// The fixed texts of the records page (and of the spectral dialog, which shares its buttons and
// questions), Chinese and English side by side.
#include "ui/read_procedure.h"

namespace vx::ui::page_texts {

inline constexpr Bilingual INFO_BOX{"仪器信息", "Device information"};
inline constexpr Bilingual SN_LABEL{"SN号：", "SN:"};
inline constexpr Bilingual VERSION_LABEL{"版本号：", "Firmware Version:"};
inline constexpr Bilingual READ_BUTTON{"读取测量记录", "Read Records"};
inline constexpr Bilingual CLEAR_BUTTON{"清除数据", "Clear Data"};
inline constexpr Bilingual EXPORT_BUTTON{"导出Excel", "Export Excel"};
inline constexpr Bilingual SPECTRAL_BUTTON{"光谱数据", "Spectral Data"};
inline constexpr Bilingual DELETE_BUTTON{"删除", "Delete"};
inline constexpr Bilingual QUESTION_TITLE{"提示", "Tip"};
inline constexpr Bilingual CLEAR_QUESTION{"清除数据将会清除所有的记录，是否确认清除?",
                                          "Clear data will clear all records. Are you sure you want to clear it?"};
inline constexpr Bilingual IMPORT_QUESTION{"导入数据会先清空列表，是否保存数据？",
                                           "Importing Data Will First Clear the List. Do You Want to Save the Data?"};
inline constexpr Bilingual DATA_FAILURE{"读取记录数据失败!", "Failed to Read Record Data！"};
inline constexpr Bilingual UNSUPPORTED_MODE{"不支持的测量模式！", "Unsupported measurement mode!"};

// Identification failures.
inline constexpr Bilingual MISMATCH{"仪器与当前软件不匹配！", "The instrument does not match the current software!"};
inline constexpr Bilingual VERSION_TOO_LOW{"仪器版本过低!", "The instrument version is too low!"};
inline constexpr Bilingual UNITS_FAILURE{"读取单位编号失败!", "Failed to read unit no!"};
inline constexpr Bilingual MODE_FAILURE{"读取模式失败!", "Failed to read mode!"};

inline QString text(const Bilingual& pair, bool chinese)
{
    return QString::fromUtf8(chinese ? pair.cn : pair.en);
}

} // namespace vx::ui::page_texts
