// Building table rows from downloaded records.
#include "records/sheets.h"
#include "ui/records_page.h"

#include <QPushButton>
#include <QTableWidget>

namespace vx::ui {

RecordsPage::RowTexts RecordsPage::row_texts(protocol::ByteView raw, const QString& name)
{
    // Decoding and the layout come first: a record that fails here changes nothing.
    const records::ModeProfile& layout = spec();
    const records::Record record = records::decode_record(raw, name.toStdString(), *_family, _probe_names, 0);
    const records::RecordSet context{{}, _family, _unit_numbers, _mode, {}};
    const int columns = records::record_columns(context);
    const int first_measurement = _family->keeps_names() ? 1 : 0;
    RowTexts row;
    row.cells.reserve(static_cast<std::size_t>(columns));
    row.no_flash.reserve(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) {
        row.cells.push_back(qstring(records::record_cell(context, record, column, _units, _language).text));
        bool no_flash = false;
        if (column >= first_measurement) {
            const int slot = layout.layout[static_cast<std::size_t>(column - first_measurement)].slot;
            no_flash = _family->probe_slot != slot
                && record.values.at(static_cast<std::size_t>(slot)).sentinel() == protocol::Sentinel::NoFlash;
        }
        row.no_flash.push_back(no_flash);
    }
    return row;
}

QPushButton* RecordsPage::make_delete_button()
{
    auto* button = new QPushButton(qtext(&Texts::delete_button, _language));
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
    const bool named = _family && _family->keeps_names();
    const int first = _table->rowCount();
    const bool was_hidden = _table->isHidden();
    _table->hide();
    _table->setRowCount(first + static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowTexts& texts = rows[i];
        const int row = first + static_cast<int>(i);
        int column = 0;
        for (std::size_t cell = 0; cell < texts.cells.size(); ++cell) {
            auto* item = new QTableWidgetItem(texts.cells[cell]);
            if (!(named && cell == 0)) // the name is left as the toolkit aligns it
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
