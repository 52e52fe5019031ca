#pragma once
// The message that tells the user which configuration files could not be loaded.
#include "config/tables.h"
#include "ui/ui_texts.h"

#include <QString>

#include <optional>
#include <vector>

namespace vx::ui {

// One message naming every file with its line and reason; nothing when `errors` is empty.
std::optional<QString> config_load_report(const std::vector<config::ConfigError>& errors, Language language);

} // namespace vx::ui
