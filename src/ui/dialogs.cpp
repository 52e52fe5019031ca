#include "ui/dialogs.h"

#include "ui/progress_pace.h"
#include "ui/remembered_choices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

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
                      const QString& filter, QString* selected_filter = nullptr) override
    {
        // The proposed name opens in the folder of the last export, not the working folder.
        const QString chosen = QFileDialog::getSaveFileName(
            parent, caption, QDir(export_folder()).filePath(initial_name), filter, selected_filter);
        if (!chosen.isEmpty())
            remember_export_folder(chosen);
        return chosen;
    }

    QString open_file(QWidget* parent, const QString& caption, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, export_folder(), filter);
    }
};

QtDialogs g_qt_dialogs;
Dialogs* g_current = &g_qt_dialogs;

// Opens the box once no progress value change runs any more; until then it waits in the queue.
void inform_after_progress_updates(const QPointer<QWidget>& parent, const QString& title, const QString& text)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [parent, title, text] {
            if (inside_progress_update())
                inform_after_progress_updates(parent, title, text);
            else
                dialogs().information(parent, title, text);
        },
        Qt::QueuedConnection);
}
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
    const QString title = qtext(&Texts::tip_title, language);
    // A box opened inside a window-modal progress dialog's value change would run its own event
    // loop in there, and whatever ends in that loop (the dialog's owner, the dialog itself) would
    // be returned into afterwards.
    if (inside_progress_update())
        inform_after_progress_updates(parent, title, message);
    else
        dialogs().information(parent, title, message);
}

} // namespace vx::ui
