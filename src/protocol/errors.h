#pragma once
// Failure types shared by every layer that talks to the instrument.
//
// Two kinds, as the program uses them:
//   - DeviceIoError (a std::runtime_error): the link or the instrument did not deliver.
//     CommunicationError (transport) and RecordNameError (name download) derive from it.
//   - ProtocolError (a std::invalid_argument): bytes arrived but are not what the protocol allows.
//
// A layer that wraps a lower failure throws with std::throw_with_nested, so the lower
// failure stays reachable as the cause. Messages are short English texts for logs and tests;
// only the GUI turns failures into the bilingual texts a user sees.
#include <exception>
#include <stdexcept>
#include <string>

namespace vx {

class DeviceIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ProtocolError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Throws `outer` with the exception currently being handled attached as its cause.
// Must be called from inside a catch block.
template <class E>
[[noreturn]] void throw_wrapping(E outer)
{
    std::throw_with_nested(std::move(outer));
}

// Hook for failure types that keep their cause in a member instead of nesting it
// (ReadStageError). Returns the cause of `e`, or nullptr when it has none of that kind.
using CauseAccessor = std::exception_ptr (*)(const std::exception& e);
void register_cause_accessor(CauseAccessor accessor);

// Walks the chain of causes of `failure` (nested exceptions and registered cause
// members) and answers whether any link, the first included, is of type T.
bool chain_contains(const std::exception_ptr& failure, bool (*is_type)(const std::exception&));

template <class T>
bool has_in_chain(const std::exception_ptr& failure)
{
    return chain_contains(failure, [](const std::exception& e) { return dynamic_cast<const T*>(&e) != nullptr; });
}

// The immediate cause of `e`: its nested exception or registered cause member, else nullptr.
std::exception_ptr cause_of(const std::exception& e);

// The message of the outermost failure, for logs ("unknown failure" for non-std exceptions).
std::string message_of(const std::exception_ptr& failure);

} // namespace vx
