#include "protocol/errors.h"

#include <atomic>
#include <vector>

namespace vx {
namespace {
std::atomic<CauseAccessor> g_accessor{nullptr};
} // namespace

void register_cause_accessor(CauseAccessor accessor)
{
    g_accessor.store(accessor);
}

std::exception_ptr cause_of(const std::exception& e)
{
    if (auto* nested = dynamic_cast<const std::nested_exception*>(&e); nested && nested->nested_ptr())
        return nested->nested_ptr();
    if (auto accessor = g_accessor.load())
        return accessor(e);
    return nullptr;
}

bool chain_contains(const std::exception_ptr& failure, bool (*is_type)(const std::exception&))
{
    std::exception_ptr link = failure;
    for (int depth = 0; link && depth < 64; ++depth) { // bounded: a cycle must not hang the GUI
        try {
            std::rethrow_exception(link);
        } catch (const std::exception& e) {
            if (is_type(e))
                return true;
            link = cause_of(e);
        } catch (...) {
            return false;
        }
    }
    return false;
}

std::string message_of(const std::exception_ptr& failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

} // namespace vx
