// Identification of an opened instrument, forgetting it, and the column headers.
#include "ui/initialization_error.h"
#include "ui/page_texts.h"
#include "ui/records_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vx::ui {
namespace {
constexpr int FAMILY_COUNT = 6;

InitializationError failure(const Bilingual& texts, bool retryable)
{
    return InitializationError(QString::fromUtf8(texts.cn), QString::fromUtf8(texts.en), retryable);
}

struct Family {
    int ui_index;
    long long min_firmware;
};

// The model table wins; an instrument it does not list qualifies by its own codes.
Family resolve_family(const protocol::Identity& identity, const config::ModelTable& models)
{
    if (const auto entry = models.find(identity.meter_number); entry != models.end()) {
        // A table entry naming a family the program has no layout for cannot be served.
        if (entry->second.ui_index < 1 || entry->second.ui_index > FAMILY_COUNT)
            throw failure(page_texts::MISMATCH, false);
        return {entry->second.ui_index, entry->second.min_firmware};
    }
    if (!identity.software_category || *identity.software_category != protocol::SOFTWARE_CATEGORY
        || !identity.function_code || *identity.function_code >= FAMILY_COUNT)
        throw failure(page_texts::MISMATCH, false);
    return {*identity.function_code + 1, 0};
}

// Version x 100 as "1.03": the quotient, a point and the remainder as two digits.
QString firmware_text(std::uint16_t firmware)
{
    return QStringLiteral("%1.%2").arg(firmware / 100).arg(firmware % 100, 2, 10, QLatin1Char('0'));
}
} // namespace

void RecordsPage::initialize(const protocol::Identity& identity, const config::ModelTable& models)
{
    const Family family = resolve_family(identity, models);
    if (identity.firmware < family.min_firmware)
        throw failure(page_texts::VERSION_TOO_LOW, false);

    protocol::UnitNumbers unit_numbers;
    try {
        unit_numbers = _device.units();
    } catch (...) {
        throw_wrapping(failure(page_texts::UNITS_FAILURE, true));
    }
    int mode = 0;
    if (family.ui_index == 1 || family.ui_index == 4) {
        try {
            mode = _device.mode(family.ui_index);
        } catch (...) {
            throw_wrapping(failure(page_texts::MODE_FAILURE, true));
        }
    }
    // A mode without a layout: refused before anything changes. Retryable, since the user may
    // switch the instrument to a mode the program knows.
    if (!find_layout(family.ui_index, mode))
        throw failure(page_texts::UNSUPPORTED_MODE, true);

    _sn->setText(QString::number(identity.serial_number));
    _ver->setText(firmware_text(identity.firmware));
    _ui_index = family.ui_index;
    _unit_numbers = std::move(unit_numbers);
    _mode = mode;
    _spectral_btn->setVisible(_ui_index != 6);
    update_headers();
}

void RecordsPage::clear_device()
{
    _sn->clear();
    _ver->clear();
    remove_all_rows();
    _ui_index = 0;
    _mode = 0;
    _unit_numbers.clear();
}

const Layout& RecordsPage::spec() const
{
    if (const Layout* layout = find_layout(_ui_index, _mode))
        return *layout;
    throw UnsupportedLayout(_ui_index, _mode);
}

void RecordsPage::update_headers()
{
    // No instrument, no unit numbers or no layout: the columns stay as they were.
    const auto texts = header_texts(_ui_index, _mode, _unit_numbers, _units, _chinese);
    if (!texts)
        return;
    _table->setColumnCount(static_cast<int>(texts->size()));
    _table->setHorizontalHeaderLabels(*texts);
}

QString RecordsPage::formatted(const protocol::Value& value, int index) const
{
    return vx::ui::formatted(value, index, _unit_numbers, _units);
}

} // namespace vx::ui
