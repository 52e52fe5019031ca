#pragma once
// One copy of the program per user at a time: two copies fighting over one HID device help
// nobody. The guard fails closed: when it cannot be made sure of, the program does not start.
#include <string>

namespace vx::platform {

// The guard's name: the Windows mutex's, and the stem of the lock's name elsewhere.
inline constexpr const char* INSTANCE_MUTEX_NAME = "Terovask_Vantrollix_V1_03";

enum class InstanceCheck {
    first_copy,      // this process holds the guard
    already_running, // another copy of this user holds it
    refused,         // the guard cannot be made sure of; `problem` says why
};

struct InstanceGuard {
    InstanceCheck check = InstanceCheck::first_copy;
    std::string problem; // English, for the message; empty unless refused
};

// Takes the guard on the first call and holds it until the process ends; later calls give the
// first answer again.
const InstanceGuard& single_instance_guard();

// True when another running copy of the program holds the guard.
bool already_running();

#ifndef _WIN32
class InstanceLock;
// The lock behind the guard, taken on first use: its socket can carry messages between the
// running copy and a second one.
const InstanceLock& single_instance_lock();
#endif

} // namespace vx::platform
