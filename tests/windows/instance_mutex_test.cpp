// The one-copy guard on Windows: a named mutex that the first copy creates and holds until it
// ends. Every copy here is a real second process, this test program started again.
#include "win32_support.h"

#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using vx::test::win32::exit_code_of;
using vx::test::win32::Handle;
using vx::test::win32::start_again;

constexpr const wchar_t* MUTEX_NAME = L"Terovask_Vantrollix_V1_03";

// What a started copy reports through its exit code.
constexpr DWORD ANOTHER_COPY_RUNS = 10;
constexpr DWORD NO_OTHER_COPY = 11;

// Child roles, chosen by the first argument.
constexpr const char* PROBE = "--probe";       // asks once and ends
constexpr const char* HOLDER = "--hold-until"; // asks, signals readiness, waits for release

DWORD answer() { return vx::platform::already_running() ? ANOTHER_COPY_RUNS : NO_OTHER_COPY; }

int run_child(int argc, char** argv)
{
    if (std::strcmp(argv[1], PROBE) == 0) {
        return static_cast<int>(answer());
    }
    // --hold-until <ready event> <release event>
    if (argc != 4) {
        return 2;
    }
    const DWORD own_answer = answer();
    const Handle ready(OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]));
    const Handle release(OpenEventA(SYNCHRONIZE, FALSE, argv[3]));
    if (!ready || !release) {
        return 3;
    }
    SetEvent(ready.get());
    WaitForSingleObject(release.get(), 60000);
    return static_cast<int>(own_answer);
}

// A copy that has asked and keeps running until released.
class HoldingCopy {
public:
    HoldingCopy()
        : _ready(CreateEventA(nullptr, TRUE, FALSE, name("ready").c_str())),
          _release(CreateEventA(nullptr, TRUE, FALSE, name("release").c_str()))
    {
        const std::string arguments = std::string(HOLDER) + " " + name("ready") + " " + name("release");
        _process = start_again(std::wstring(arguments.begin(), arguments.end()));
        HANDLE both[] = {_ready.get(), _process.get()};
        if (WaitForMultipleObjects(2, both, FALSE, 60000) != WAIT_OBJECT_0) {
            throw std::runtime_error("the holding copy never got ready");
        }
    }
    ~HoldingCopy()
    {
        SetEvent(_release.get());
        WaitForSingleObject(_process.get(), 60000);
    }
    HoldingCopy(const HoldingCopy&) = delete;
    HoldingCopy& operator=(const HoldingCopy&) = delete;

    // Lets the copy end and returns what it was told when it started.
    DWORD end()
    {
        SetEvent(_release.get());
        return exit_code_of(_process);
    }

private:
    static std::string name(const char* what)
    {
        return "vx-instance-test-" + std::string(what) + "-" + std::to_string(GetCurrentProcessId());
    }

    Handle _ready;
    Handle _release;
    Handle _process;
};

DWORD probe() { return exit_code_of(start_again(std::wstring(PROBE, PROBE + std::strlen(PROBE)))); }

TEST(InstanceMutex, TheFirstCopyRunsAndASecondCopySeesIt)
{
    HoldingCopy first;
    EXPECT_EQ(probe(), ANOTHER_COPY_RUNS);
    EXPECT_EQ(probe(), ANOTHER_COPY_RUNS) << "the second copy must not have taken the mutex over";
    EXPECT_EQ(first.end(), NO_OTHER_COPY);
}

TEST(InstanceMutex, ACopyStartedAfterTheFirstEndedRuns)
{
    HoldingCopy first;
    ASSERT_EQ(first.end(), NO_OTHER_COPY);
    // Windows closes the ended copy's handle, and with the last handle the mutex goes.
    EXPECT_EQ(probe(), NO_OTHER_COPY);
}

TEST(InstanceMutex, TheMutexIsFoundUnderTheProgramsNameWhileACopyRuns)
{
    HoldingCopy first;
    const Handle mutex(OpenMutexW(SYNCHRONIZE, FALSE, MUTEX_NAME));
    EXPECT_TRUE(mutex) << "no mutex named Terovask_Vantrollix_V1_03";
    // Created without ownership: anyone may wait on it without blocking.
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
    ReleaseMutex(mutex.get());
}

TEST(InstanceMutex, ANameTakenByAnotherKindOfObjectCountsAsNoOtherCopy)
{
    // CreateMutexW fails here (the name belongs to an event); a failed creation must not keep
    // the user from starting the program.
    const Handle squatter(CreateEventW(nullptr, TRUE, FALSE, MUTEX_NAME));
    ASSERT_TRUE(squatter);
    EXPECT_EQ(probe(), NO_OTHER_COPY);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (std::strcmp(argv[1], PROBE) == 0 || std::strcmp(argv[1], HOLDER) == 0)) {
        return run_child(argc, argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
