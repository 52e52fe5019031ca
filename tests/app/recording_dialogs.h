#pragma once
// Answers every modal box at once and remembers the information boxes shown.
#include "ui/dialogs.h"

#include <functional>
#include <vector>

namespace vx::test {

struct Shown {
    QString title;
    QString text;
};

class RecordingDialogs final : public ui::Dialogs {
public:
    void information(QWidget*, const QString& title, const QString& text) override
    {
        shown.push_back({title, text});
        if (while_open) {
            while_open(); // what happens while the box would be open
        }
    }
    bool question(QWidget*, const QString&, const QString&) override { return false; }
    QString save_file(QWidget*, const QString&, const QString&, const QString&) override { return {}; }

    std::vector<Shown> shown;
    std::function<void()> while_open;
};

} // namespace vx::test
