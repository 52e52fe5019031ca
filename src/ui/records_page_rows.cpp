// Turning downloaded records into rows.
#include "records/sheets.h"
#include "ui/records_model.h"
#include "ui/records_page.h"

#include <QTableView>

namespace vx::ui {

void RecordsPage::adopt_context_when_empty()
{
    if (_model->rowCount() == 0)
        _model->set_context(_family, _unit_numbers, _mode);
}

void RecordsPage::place_rows(std::vector<records::Record> rows)
{
    if (rows.empty())
        return;
    // One insertion and one scroll for the whole batch.
    _model->append(std::move(rows));
    _table->scrollToBottom();
}

void RecordsPage::append_record(const protocol::Bytes& raw, const QString& name)
{
    // Decoding and the layout come first: a record that fails here changes nothing.
    spec();
    adopt_context_when_empty();
    const auto number = static_cast<std::uint32_t>(_model->rowCount() + 1);
    std::vector<records::Record> row;
    row.push_back(records::decode_record(raw, name.toStdString(), *_family, _probe_names, number));
    place_rows(std::move(row));
}

} // namespace vx::ui
