#include "support/scripted_dialogs.h"

#include <utility>

namespace vx::test {

bool Asked::chinese() const
{
    for (const QString* words : {&title, &text})
        for (const QChar c : *words)
            if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
                return true;
    return false;
}

void ScriptedDialogs::opened(Asked box)
{
    asked.push_back(std::move(box));
    if (while_open)
        while_open();
}

void ScriptedDialogs::information(QWidget* parent, const QString& title, const QString& text)
{
    opened({Asked::Information, title, text, {}, {}, parent});
}

bool ScriptedDialogs::question(QWidget* parent, const QString& title, const QString& text)
{
    opened({Asked::Question, title, text, {}, {}, parent});
    if (answers.empty())
        return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

QString ScriptedDialogs::save_file(QWidget* parent, const QString& caption, const QString& initial_name,
                                   const QString& filter, QString* selected_filter)
{
    opened({Asked::SaveFile, caption, {}, initial_name, filter, parent});
    QString chosen_filter = filter.section(QStringLiteral(";;"), 0, 0);
    if (!chosen_filters.empty()) {
        chosen_filter = chosen_filters.front();
        chosen_filters.pop_front();
    }
    if (selected_filter)
        *selected_filter = chosen_filter;
    if (files.empty())
        return {};
    QString file = files.front();
    files.pop_front();
    return file;
}

QString ScriptedDialogs::open_file(QWidget* parent, const QString& caption, const QString& filter)
{
    opened({Asked::OpenFile, caption, {}, {}, filter, parent});
    if (files.empty())
        return {};
    QString file = files.front();
    files.pop_front();
    return file;
}

std::vector<Asked> ScriptedDialogs::of_kind(Asked::Kind kind) const
{
    std::vector<Asked> boxes;
    for (const Asked& box : asked)
        if (box.kind == kind)
            boxes.push_back(box);
    return boxes;
}

std::vector<QString> ScriptedDialogs::texts(Asked::Kind kind) const
{
    std::vector<QString> out;
    for (const Asked& box : of_kind(kind))
        out.push_back(box.text);
    return out;
}

} // namespace vx::test
