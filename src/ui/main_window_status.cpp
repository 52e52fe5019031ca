#include "ui/main_window_status.h"

#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace vx::ui {
namespace {

QString pick(Language language, const char* en, const char* zh)
{
    return QString::fromUtf8(language == Language::Chinese ? zh : en);
}

} // namespace

QString status_text(const ConnectionStatus& status, Language language)
{
    switch (status.state) {
    case Connection::no_meter:
        return pick(language, "No meter found. Plug the meter into a USB port and switch it on.",
                    "未找到仪表。请将仪表接到 USB 接口并打开电源。");
    case Connection::permission_denied:
        return pick(language,
                    "The meter is plugged in, but this user may not open it. Install the udev rule "
                    "70-vantrollix.rules as the README describes, then unplug and replug the meter.",
                    "仪表已接入，但当前用户无权打开它。请按 README 的说明安装 udev 规则 "
                    "70-vantrollix.rules，然后重新插拔仪表。");
    case Connection::identifying:
        return pick(language, "Identifying the meter…", "正在识别仪表…");
    case Connection::ready:
        return pick(language, "Ready: model family %1, serial number %2", "就绪：型号系列 %1，序列号 %2")
            .arg(status.family)
            .arg(status.serial);
    case Connection::refused:
        return pick(language, "The meter was not accepted: %1", "仪表未被接受：%1").arg(status.reason);
    case Connection::reading:
        return pick(language, "Reading records: %1 of %2", "正在读取记录：第 %1 条，共 %2 条")
            .arg(status.done)
            .arg(status.total);
    }
    return {};
}

QString led_text(bool on, Language language)
{
    return on ? pick(language, "Meter connected", "仪表已连接") : pick(language, "Meter not connected", "仪表未连接");
}

bool node_access_denied(const std::vector<std::string>& paths)
{
#ifdef _WIN32
    (void)paths;
    return false;
#else
    for (const std::string& path : paths) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
            continue; // not a device node (a simulator's name, or gone already)
        if (::access(path.c_str(), R_OK | W_OK) != 0 && errno == EACCES)
            return true;
    }
    return false;
#endif
}

} // namespace vx::ui
