#pragma once
// A failure while turning an open instrument into a ready one, with the texts the user sees.
#include <QString>

#include <stdexcept>

namespace vx::ui {

class InitializationError : public std::runtime_error {
public:
    InitializationError(QString cn, QString en, bool retryable = true)
        : std::runtime_error(en.toStdString()), cn(std::move(cn)), en(std::move(en)), retryable(retryable)
    {
    }
    QString cn;
    QString en;
    bool retryable;
};

} // namespace vx::ui
