#pragma once
// Answers the program's modal boxes from a script and remembers every one it was asked, so a
// test can check what was asked, of which window, and in which language.
#include "ui/dialogs.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace vx::test {

struct Asked {
    enum Kind { Information, Question, SaveFile, OpenFile } kind;
    QString title; // a save-file dialog's caption
    QString text;  // empty for a save-file dialog
    QString initial_name; // save-file only
    QString filter;       // save-file only
    const QWidget* parent = nullptr; // only compared, never followed: the window may be gone

    // Whether the box spoke Chinese: its title or text holds a Chinese character.
    bool chinese() const;
};

class ScriptedDialogs final : public ui::Dialogs {
public:
    void information(QWidget* parent, const QString& title, const QString& text) override;
    // The next of `answers`; none left counts as No, as a box closed without an answer.
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    // The next of `files`; none left counts as a cancelled dialog. The filter chosen is the next
    // of `chosen_filters`, or the first of `filter` when none is left.
    QString save_file(QWidget* parent, const QString& caption, const QString& initial_name,
                      const QString& filter, QString* selected_filter = nullptr) override;

    // The next of `files`, as for a save-file dialog.
    QString open_file(QWidget* parent, const QString& caption, const QString& filter) override;

    std::vector<Asked> of_kind(Asked::Kind kind) const;
    std::vector<Asked> shown() const { return of_kind(Asked::Information); }
    std::vector<QString> texts(Asked::Kind kind) const;
    std::vector<QString> informations() const { return texts(Asked::Information); }
    std::vector<QString> questions() const { return texts(Asked::Question); }

    std::deque<bool> answers;  // Yes/No answers, in order
    std::deque<QString> files; // chosen file names, in order
    std::deque<QString> chosen_filters; // chosen save-file filters, in order
    std::vector<Asked> asked;  // every box, in order
    std::function<void()> while_open; // what happens while a box would be open

private:
    void opened(Asked box);
};

} // namespace vx::test
