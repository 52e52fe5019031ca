#pragma once
// Runs a call that must fail and returns the messages of its failure and every cause.
#include "protocol/errors.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace vx::comm::test {

inline std::vector<std::string> messages_of(std::exception_ptr failure)
{
    std::vector<std::string> messages;
    for (int depth = 0; failure && depth < 16; ++depth) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            messages.emplace_back(e.what());
            failure = cause_of(e);
        } catch (...) {
            messages.emplace_back("<non-standard failure>");
            failure = nullptr;
        }
    }
    return messages;
}

// The message chain of the failure of `call`, which must throw an `E`; empty when it did not.
template <class E, class Call>
std::vector<std::string> failure_chain(Call&& call)
{
    try {
        call();
    } catch (const E&) {
        return messages_of(std::current_exception());
    } catch (const std::exception& e) {
        ADD_FAILURE() << "failed with an unexpected type: " << e.what();
        return messages_of(std::current_exception());
    }
    ADD_FAILURE() << "did not fail";
    return {};
}

} // namespace vx::comm::test
