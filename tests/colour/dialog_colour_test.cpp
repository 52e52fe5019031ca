// The spectral dialog shows the colour view beside its chart, following its curves.
#include "ui/chromaticity_diagram.h"
#include "ui/spectrum_colour_view.h"
#include "ui/spectrum_figures_panel.h"

#include "spectrum/spectrum_fixture.h"

using namespace vx;

namespace {
using DialogColour = test::SpectrumDialogTest;
} // namespace

TEST_F(DialogColour, EveryReadCurveGetsItsFiguresColumnAndSwitchingOneOffDropsIt)
{
    use(4, {test::slot_numbered_record(0, "Desk"), test::slot_numbered_record(1, "Hall")});
    auto dialog = open_dialog(4);
    ASSERT_NE(dialog->colour_view(), nullptr);
    read_all(*dialog);
    const ui::SpectrumFiguresModel& figures = dialog->colour_view()->figures().model();
    ASSERT_EQ(figures.columnCount(), 2);
    EXPECT_EQ(figures.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "1 Desk");
    EXPECT_EQ(figures.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "2 Hall");

    dialog->model()->setData(dialog->model()->index(1, dialog->model()->curve_column()), Qt::Unchecked,
                             Qt::CheckStateRole);
    ASSERT_EQ(figures.columnCount(), 1);
    EXPECT_EQ(figures.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "2 Hall");
}
