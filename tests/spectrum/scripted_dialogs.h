#pragma once
// Answers the program's modal boxes from a script and remembers what was asked.
#include "ui/dialogs.h"

#include <QString>

#include <deque>
#include <vector>

namespace vx::test {

struct Asked {
    enum Kind { Information, Question, SaveFile } kind;
    QString title;
    QString text; // the caption of a save-file dialog
    QString initial_name;
};

class ScriptedDialogs final : public ui::Dialogs {
public:
    void information(QWidget*, const QString& title, const QString& text) override
    {
        asked.push_back({Asked::Information, title, text, {}});
    }
    bool question(QWidget*, const QString& title, const QString& text) override
    {
        asked.push_back({Asked::Question, title, text, {}});
        if (answers.empty())
            return false; // a box closed without an answer counts as No
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    QString save_file(QWidget*, const QString& caption, const QString& initial_name, const QString&) override
    {
        asked.push_back({Asked::SaveFile, caption, caption, initial_name});
        if (files.empty())
            return {};
        QString file = files.front();
        files.pop_front();
        return file;
    }

    std::vector<QString> informations() const { return texts_of(Asked::Information); }
    std::vector<QString> questions() const { return texts_of(Asked::Question); }

    std::deque<bool> answers;  // Yes/No answers, in order
    std::deque<QString> files; // chosen file names; none left means cancelled
    std::vector<Asked> asked;

private:
    std::vector<QString> texts_of(Asked::Kind kind) const
    {
        std::vector<QString> texts;
        for (const Asked& a : asked)
            if (a.kind == kind)
                texts.push_back(a.text);
        return texts;
    }
};

} // namespace vx::test
