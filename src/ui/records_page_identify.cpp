// The identified instrument shown, forgotten, and the column headers.
#include "records/columns.h"
#include "records/identification.h"
#include "ui/records_model.h"
#include "ui/records_page.h"

#include <QLineEdit>
#include <QPushButton>

namespace vx::ui {

void RecordsPage::show_meter()
{
    const records::Identification* found = _meter.meter();
    _sn->setText(QString::number(found->identity.serial_number));
    _ver->setText(qstring(records::firmware_text(found->identity.firmware)));
    _spectral_btn->setVisible(found->family->has_spectrum());
    update_headers();
}

void RecordsPage::forget_meter()
{
    _sn->clear();
    _ver->clear();
    remove_all_rows();
}

const protocol::UnitNumbers& RecordsPage::unit_numbers() const
{
    static const protocol::UnitNumbers none;
    return _meter.meter() ? _meter.meter()->unit_numbers : none;
}

const records::ModeProfile& RecordsPage::spec() const
{
    return records::mode_profile(family(), mode());
}

void RecordsPage::update_headers()
{
    // No instrument, no unit numbers or no layout: the columns stay as they were.
    const auto texts = records::column_headers(family(), mode(), unit_numbers(), _units, _language);
    if (!texts)
        return;
    QStringList labels;
    for (const std::string& header : *texts)
        labels << qstring(header);
    labels << qtext(&Texts::operation_header, _language);
    _model->set_headers(labels);
}

} // namespace vx::ui
