// Building table rows from downloaded records.
#include "ui/page_texts.h"
#include "ui/records_page.h"

#include <QPushButton>
#include <QTableWidget>

namespace vx::ui {
namespace {
// Three KR-20 records in a row are its three bands.
constexpr const char* KR20 = "KR-20";
constexpr const char* KR20_BANDS[] = {"UVC", "UVB", "UVA"};
} // namespace

QString RecordsPage::probe_name(protocol::ByteView raw)
{
    const auto found = _probes.find(protocol::probe_key(raw));
    const QString name = found == _probes.end() ? QString() : QString::fromStdString(found->second);
    if (name != QLatin1String(KR20)) {
        _kr20_group = 0;
        return name;
    }
    const QString band = QString::fromLatin1(KR20_BANDS[_kr20_group % 3]);
    ++_kr20_group;
    return name + QStringLiteral("（") + band + QStringLiteral("）");
}

RecordsPage::RowTexts RecordsPage::row_texts(protocol::ByteView raw, const QString& name)
{
    // Decoding and the layout come first: a record that fails here changes nothing.
    std::vector<protocol::Value> values = protocol::record_floats(raw, _chinese);
    const Layout& layout = spec();
    std::vector<bool> no_flash(values.size(), false);
    for (std::size_t slot = 0; slot < values.size(); ++slot)
        no_flash[slot] = protocol::is_no_flash(raw, slot);
    if (_ui_index == 6) {
        // Slot 0 of a probe record is the probe's id; it shows as the probe's name.
        values[0] = probe_name(raw).toStdString();
        no_flash[0] = false;
    }
    RowTexts row;
    row.name = name;
    row.cells.reserve(layout.size());
    row.no_flash.reserve(layout.size());
    for (std::size_t column = 0; column < layout.size(); ++column) {
        const auto slot = static_cast<std::size_t>(layout.data_indexes[column]);
        row.cells.push_back(formatted(values.at(slot), layout.unit_indexes[column]));
        row.no_flash.push_back(no_flash.at(slot));
    }
    return row;
}

QPushButton* RecordsPage::make_delete_button()
{
    auto* button = new QPushButton(page_texts::text(page_texts::DELETE_BUTTON, _chinese));
    // Any size, so that becoming the cell's widget does not first measure its text under the
    // style sheet: the table gives it the cell's size when the row comes into view.
    button->resize(button->size());
    button->setAutoDefault(false); // Enter in the table must not delete a row
    connect(button, &QPushButton::clicked, this, [this, button] { delete_button(button); });
    return button;
}

void RecordsPage::place_rows(const std::vector<RowTexts>& rows)
{
    if (rows.empty())
        return;
    // One row count change and one scroll for the whole batch: growing a visible table with a
    // widget per row one row at a time re-lays every row widget on each insert.
    const bool named = has_name_column(_ui_index);
    const int first = _table->rowCount();
    const bool was_hidden = _table->isHidden();
    _table->hide();
    _table->setRowCount(first + static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowTexts& texts = rows[i];
        const int row = first + static_cast<int>(i);
        int column = 0;
        if (named)
            _table->setItem(row, column++, new QTableWidgetItem(texts.name));
        for (std::size_t cell = 0; cell < texts.cells.size(); ++cell) {
            auto* item = new QTableWidgetItem(texts.cells[cell]);
            item->setTextAlignment(Qt::AlignCenter);
            if (texts.no_flash[cell])
                item->setData(NO_FLASH_ROLE, true);
            _table->setItem(row, column++, item);
        }
        _table->setCellWidget(row, column, make_delete_button());
    }
    // Laid out and scrolled while hidden, so every row widget is already in place when the table
    // shows again and only the rows in view need painting.
    _table->scrollToBottom();
    _table->setHidden(was_hidden);
}

void RecordsPage::append_record(const protocol::Bytes& raw, const QString& name)
{
    place_rows({row_texts(raw, name)});
}

} // namespace vx::ui
