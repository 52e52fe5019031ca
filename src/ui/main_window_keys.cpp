// Keys of the main window: one shortcut for each action of the page and each language, and the
// table's own keys.
#include "ui/main_window.h"

#include "ui/records_page.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>

namespace vx::ui {

void MainWindow::_bind_keys()
{
    // Shortcuts rather than mnemonics: the page retitles its buttons on every language change,
    // and a button's text replaces its shortcut. A click through the button keeps its rules
    // (a disabled button does nothing).
    const auto press = [this](const QKeySequence& keys, QPushButton* button) {
        connect(new QShortcut(keys, this), &QShortcut::activated, button, [button] {
            if (button->isVisible())
                button->click();
        });
    };
    press(QKeySequence(Qt::CTRL | Qt::Key_R), _page->read_button());
    press(QKeySequence(Qt::CTRL | Qt::Key_L), _page->clear_button());
    press(QKeySequence(Qt::CTRL | Qt::Key_E), _page->export_button());
    press(QKeySequence(Qt::CTRL | Qt::Key_P), _page->spectral_button());
    // Ctrl+1, Ctrl+2, ...: the languages in the order of their buttons.
    for (std::size_t i = 0; i < _language_buttons.size() && i < 9; ++i)
        press(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + static_cast<int>(i))), _language_buttons[i]);
    press(QKeySequence(Qt::Key_F1), _about);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), this), &QShortcut::activated, this,
            &MainWindow::show_library);

    QTableView* table = _page->table();
    // Tab moves on to the next control instead of walking every cell.
    table->setTabKeyNavigation(false);
    // Delete removes the selected row the way its delete button does: at once, no question.
    auto* remove = new QShortcut(QKeySequence::Delete, table);
    remove->setContext(Qt::WidgetWithChildrenShortcut);
    connect(remove, &QShortcut::activated, this, [this] {
        const QModelIndex current = _page->table()->currentIndex();
        if (current.isValid() && !_page->reading())
            _page->delete_row(current.row());
    });
}

} // namespace vx::ui
