#include "ui/main_window_status.h"

#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace vx::ui {
QString status_text(const ConnectionStatus& status, Language language)
{
    switch (status.state) {
    case Connection::no_meter:
        return qtext(&Texts::status_no_meter, language);
    case Connection::permission_denied:
        return qtext(&Texts::status_permission_denied, language);
    case Connection::identifying:
        return qtext(&Texts::status_identifying, language);
    case Connection::ready:
        return qtext(&Texts::status_ready, language).arg(status.family).arg(status.serial);
    case Connection::refused:
        return qtext(&Texts::status_refused, language).arg(status.reason);
    case Connection::reading:
        return qtext(&Texts::status_reading, language).arg(status.done).arg(status.total);
    }
    return {};
}

QString led_text(bool on, Language language)
{
    return qtext(on ? &Texts::led_on : &Texts::led_off, language);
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
