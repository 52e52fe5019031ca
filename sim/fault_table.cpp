#include "sim/fault_table.h"

namespace vx::sim {
namespace {

bool is_library_fault(FaultKind kind)
{
    return kind == FaultKind::EnumerationFailure || kind == FaultKind::OpenFailure
        || kind == FaultKind::NonblockingFailure || kind == FaultKind::CloseFailure;
}

} // namespace

void FaultTable::add(const Fault& fault)
{
    _faults.push_back(Armed{fault});
}

void FaultTable::clear()
{
    _faults.clear();
}

std::vector<Fault> FaultTable::fire(FaultKind kind, RequestKind request)
{
    std::vector<Fault> fired;
    for (Armed& armed : _faults) {
        const Fault& fault = armed.fault;
        if (fault.kind != kind)
            continue;
        const bool matches = is_library_fault(kind) || fault.request == RequestKind::Any || fault.request == request;
        if (!matches)
            continue;
        ++armed.seen;
        if (fault.nth == 0 || fault.nth == armed.seen)
            fired.push_back(fault);
    }
    return fired;
}

} // namespace vx::sim
