#include "ui/exchange_texts.h"

namespace vx::ui::exchange_texts {
namespace {

TextId problem_text(exchange::ImportProblem problem)
{
    using exchange::ImportProblem;
    switch (problem) {
    case ImportProblem::unreadable:
        return &Texts::reference_unreadable;
    case ImportProblem::too_large:
        return &Texts::reference_too_large;
    case ImportProblem::malformed:
        return &Texts::reference_malformed;
    case ImportProblem::too_few_points:
        return &Texts::reference_too_few_points;
    case ImportProblem::not_monotonic:
        return &Texts::reference_not_monotonic;
    case ImportProblem::not_finite:
        return &Texts::reference_not_finite;
    case ImportProblem::out_of_range:
        return &Texts::reference_out_of_range;
    case ImportProblem::too_short:
        return &Texts::reference_too_short;
    }
    return &Texts::reference_malformed;
}

} // namespace

QString import_refusal(const exchange::ImportError& error, Language language)
{
    QString text = qtext(&Texts::reference_refused, language);
    if (error.line() > 0)
        text += qtext(&Texts::reference_line, language).arg(error.line());
    return text + qtext(problem_text(error.problem()), language);
}

} // namespace vx::ui::exchange_texts
