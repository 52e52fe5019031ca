// Identification of an opened instrument, forgetting it, and the column headers.
#include "records/columns.h"
#include "records/identification.h"
#include "ui/records_model.h"
#include "ui/records_page.h"

#include <QLineEdit>
#include <QPushButton>

namespace vx::ui {

void RecordsPage::initialize(const protocol::Identity& identity, const config::ModelTable& models)
{
    // Every query and check first: a failure leaves fields, state and headers as they were.
    records::Identification found = records::identify(_device, identity, models);
    _sn->setText(QString::number(identity.serial_number));
    _ver->setText(qstring(records::firmware_text(identity.firmware)));
    _family = found.family;
    _unit_numbers = std::move(found.unit_numbers);
    _mode = found.mode;
    _spectral_btn->setVisible(_family->has_spectrum());
    update_headers();
}

void RecordsPage::clear_device()
{
    _sn->clear();
    _ver->clear();
    remove_all_rows();
    _family = nullptr;
    _mode = 0;
    _unit_numbers.clear();
}

const records::ModeProfile& RecordsPage::spec() const
{
    return records::mode_profile(_family, _mode);
}

void RecordsPage::update_headers()
{
    // No instrument, no unit numbers or no layout: the columns stay as they were.
    const auto texts = records::column_headers(_family, _mode, _unit_numbers, _units, _language);
    if (!texts)
        return;
    QStringList labels;
    for (const std::string& header : *texts)
        labels << qstring(header);
    labels << qtext(&Texts::operation_header, _language);
    _model->set_headers(labels);
}

} // namespace vx::ui
