#pragma once
// The message that tells the user which configuration files could not be loaded.
#include "config/tables.h"

#include <QString>

#include <optional>
#include <vector>

namespace vx::ui {

struct BilingualText {
    QString cn;
    QString en;
};

// One message naming every file with its line and reason; nothing when `errors` is empty.
std::optional<BilingualText> config_load_report(const std::vector<config::ConfigError>& errors);

} // namespace vx::ui
