#pragma once
// Every modal interaction of the program goes through this seam, so tests can answer it.
// Production shows QMessageBox / QFileDialog; tests install a scripted answerer.
#include "ui/ui_texts.h"

#include <QString>

class QWidget;

namespace vx::ui {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Modal information box with one OK button.
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    // Yes/No question; true only for Yes (closing the box counts as No).
    virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
    // Save-file dialog; an empty string when cancelled. `filter` lists the file kinds, ";;" between
    // them, the first one chosen at the start; `selected_filter`, where given, receives the one
    // the user left chosen.
    virtual QString save_file(QWidget* parent, const QString& caption, const QString& initial_name,
                              const QString& filter, QString* selected_filter = nullptr) = 0;
    // Open-file dialog for an existing file; an empty string when cancelled (as an answerer that
    // scripts no open-file dialog answers).
    virtual QString open_file(QWidget* parent, const QString& caption, const QString& filter)
    {
        (void)parent, (void)caption, (void)filter;
        return {};
    }
};

// The dialogs in force: the real ones unless a test installed others.
Dialogs& dialogs();

// Installs `replacement` for its lifetime (tests); restores the previous one on destruction.
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs& replacement);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* _previous;
};

// The information box: title "提示"/"Tip" and the message, both in `language`. Asked for inside
// a progress value change (set_progress_value), it opens after that has returned.
void msg(QWidget* parent, Language language, TextId message);
// The same with a text the caller has already put in `language`.
void msg(QWidget* parent, Language language, const QString& message);

} // namespace vx::ui
