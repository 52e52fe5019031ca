#include "ui/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace vx::ui {
namespace {
class QtDialogs final : public Dialogs {
public:
    void information(QWidget* parent, const QString& title, const QString& text) override
    {
        QMessageBox::information(parent, title, text);
    }
    bool question(QWidget* parent, const QString& title, const QString& text) override
    {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    QString save_file(QWidget* parent, const QString& caption, const QString& initial_name,
                      const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, initial_name, filter);
    }
};

QtDialogs g_qt_dialogs;
Dialogs* g_current = &g_qt_dialogs;
} // namespace

Dialogs& dialogs()
{
    return *g_current;
}

ScopedDialogs::ScopedDialogs(Dialogs& replacement) : _previous(g_current)
{
    g_current = &replacement;
}

ScopedDialogs::~ScopedDialogs()
{
    g_current = _previous;
}

void msg(QWidget* parent, Language language, TextId message)
{
    msg(parent, language, qtext(message, language));
}

void msg(QWidget* parent, Language language, const QString& message)
{
    dialogs().information(parent, qtext(&Texts::tip_title, language), message);
}

} // namespace vx::ui
