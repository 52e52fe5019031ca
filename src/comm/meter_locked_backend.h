#pragma once
// The HID seam with the meter lock in front: opening the meter first takes the lock that keeps
// the window and the command line from talking to it at the same time, and the open handle
// holds it until it is closed. The program's composition puts it around the real backend.
#include "comm/hid_backend.h"

#include <memory>
#include <optional>
#include <string>

namespace vx::comm {

// Another program holds the meter; holder() names it ("vantrollix-cli (process 4711)") or is
// empty when that cannot be told. A meter lock that cannot be made sure of counts as held:
// holder() then says why ("the meter lock cannot be made sure of: ...").
class MeterInUse : public HidFailure {
public:
    explicit MeterInUse(std::string holder);
    const std::string& holder() const { return _holder; }

private:
    std::string _holder;
};

// `lock_name` empty: the meter lock every program of the user takes; tests give their own.
std::shared_ptr<HidBackend> with_meter_lock(std::shared_ptr<HidBackend> inner, std::string lock_name = {});

// When `failure`, or a failure nested in it, is MeterInUse: its holder (maybe empty).
std::optional<std::string> meter_in_use_holder(const std::exception& failure);

} // namespace vx::comm
