#include "cli/failure_report.h"

#include "cli/interrupt_watch.h"
#include "comm/meter_locked_backend.h"
#include "records/identification.h"
#include "records/read.h"
#include "records/texts.h"

#include <string>

namespace vx::cli {
namespace {

using records::Texts;
using records::TextId;

bool is_refusal(TextId message)
{
    return message == &Texts::mismatch || message == &Texts::version_too_low || message == &Texts::unsupported_mode;
}

// The failure a stage kept as its cause, for the detail in parentheses.
std::string detail_of(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const core::ReadStageError& stage) {
        return stage.cause() ? detail_of(stage.cause()) : std::string(stage.what());
    } catch (const std::exception& other) {
        std::string chain = failure_chain(other);
        // The user's message already says what the outer layer would.
        if (const auto* known = dynamic_cast<const records::InitializationError*>(&other)) {
            const std::string own = known->what();
            chain = chain.size() > own.size() + 2 ? chain.substr(own.size() + 2) : std::string();
        }
        return chain;
    } catch (...) {
        return {};
    }
}

[[noreturn]] void fail_with(ExitStatus status, TextId message, const std::string& detail, records::Language language)
{
    std::string text(records::text(message, language));
    if (!detail.empty()) {
        text += " (" + detail + ")";
    }
    throw CliFailure(status, text);
}

[[noreturn]] void interrupted() { throw CliFailure(EXIT_INTERRUPTED, "interrupted"); }

} // namespace

std::string failure_chain(const std::exception& failure)
{
    std::string text = failure.what();
    try {
        std::rethrow_if_nested(failure);
    } catch (const std::exception& cause) {
        const std::string rest = failure_chain(cause);
        if (!rest.empty() && rest != text) {
            text += ": " + rest;
        }
    } catch (...) {
    }
    return text;
}

void report_open_failure(const std::exception& failure)
{
    if (const auto holder = comm::meter_in_use_holder(failure)) {
        throw CliFailure(EXIT_NO_METER,
                         holder->empty() ? "the meter is in use by another program" : "the meter is in use by " + *holder);
    }
    throw CliFailure(EXIT_COMMUNICATION, "cannot open the meter (" + failure_chain(failure) +
                                             "); on Linux the udev rule gives the logged-in user access to it");
}

void report_identification_failure(const std::exception_ptr& failure, records::Language language)
{
    if (InterruptWatch::requested()) {
        interrupted();
    }
    try {
        std::rethrow_exception(failure);
    } catch (const records::InitializationError& refused) {
        fail_with(is_refusal(refused.message()) ? EXIT_REFUSED : EXIT_COMMUNICATION, refused.message(),
                  is_refusal(refused.message()) ? std::string() : detail_of(failure), language);
    } catch (const CliFailure&) {
        throw;
    } catch (const std::exception& other) {
        throw CliFailure(EXIT_COMMUNICATION, failure_chain(other));
    }
}

void report_read_failure(const std::exception_ptr& failure, records::Language language)
{
    const std::optional<TextId> message = records::read_failure_text(failure);
    if (!message || InterruptWatch::requested()) {
        interrupted();
    }
    fail_with(is_refusal(*message) ? EXIT_REFUSED : EXIT_COMMUNICATION, *message,
              is_refusal(*message) ? std::string() : detail_of(failure), language);
}

} // namespace vx::cli
