#pragma once
// The faults injected into a simulated meter, each with its own count of matching events.
#include "sim/fault.h"

#include <vector>

namespace vx::sim {

class FaultTable {
public:
    void add(const Fault& fault);
    void clear();

    // Counts one event of `request` against every fault of `kind` whose selector matches it
    // and returns the faults that fire on this event. Library faults (enumeration, open,
    // non-blocking, close) match every call, whatever their request selector.
    std::vector<Fault> fire(FaultKind kind, RequestKind request);
    bool fires(FaultKind kind, RequestKind request) { return !fire(kind, request).empty(); }

private:
    struct Armed {
        Fault fault;
        int seen = 0;
    };
    std::vector<Armed> _faults;
};

} // namespace vx::sim
