/*
 * Checks the session calls: mode flags, tick count, random numbers and procedure instances. These
 * rest on state shared by the whole process, such as the random state and the clock in force, so
 * the fixture resets the session before and after each test. Tests change that state through
 * win::session or win::SetClock and then watch the Windows-style calls and crt::rand answer
 * accordingly.
 */
#include <gtest/gtest.h>

#include "platform/kernel/clock.h"
#include "platform/kernel/session_settings.h"
#include "win/session.h"

namespace {

class Session : public ::testing::Test {
  protected:
    void SetUp() override { win::session::ResetSession(); }
    void TearDown() override {
        win::session::ResetSession();
        // A test's clock is a local of its body, so the pointer to it must not stay in force.
        win::SetClock(nullptr);
    }
};

TEST_F(Session, RunsInEnhancedModeUnlessToldOtherwise) {
    DWORD flags = GetWinFlags();
    EXPECT_TRUE(flags & WF_ENHANCED);
    EXPECT_TRUE(flags & WF_PMODE);
    EXPECT_FALSE(flags & WF_STANDARD);
    win::session::SetStandardMode(true);
    flags = GetWinFlags();
    EXPECT_FALSE(flags & WF_ENHANCED);
    EXPECT_TRUE(flags & WF_STANDARD);
    EXPECT_TRUE(flags & WF_PMODE);
}

TEST_F(Session, TimeComesFromTheClockInForce) {
    win::VirtualClock clock;
    win::SetClock(&clock);
    clock.Set(1500);
    EXPECT_EQ(GetTickCount(), 1500u);
    EXPECT_EQ(GetCurrentTime(), 1500u);
    clock.Set((std::uint64_t{1} << 32) + 7);  // the tick count wraps at 2^32
    EXPECT_EQ(GetTickCount(), 7u);
}

// state = state * 214013 + 2531011 (mod 2^32); the result is bits 16 to 30. For seed 1:
// 1 * 214013 + 2531011 = 2745024 = 0x0029E2C0, so the first number is 0x29 = 41; the
// following ones continue the same way from that state.
TEST_F(Session, RandomSequencesOfTheSixteenBitRunTime) {
    struct Case {
        bool seeded;
        UINT seed;
        int expected[5];
    } cases[] = {
        {false, 0, {41, 18467, 6334, 26500, 19169}},  // never seeded: the state is 1
        {true, 1, {41, 18467, 6334, 26500, 19169}},
        // 12345 * 214013 + 2531011 = 2644521496 = 0x9DA03218 -> 0x9DA0 & 0x7FFF = 7584
        {true, 12345, {7584, 19164, 25795, 22125, 5828}},
        // 0 * 214013 + 2531011 = 0x0026_9EC3 -> 0x26 = 38
        {true, 0, {38, 7719, 21238, 2437, 8855}},
    };
    for (const Case& c : cases) {
        // Without this the unseeded case would go on from an earlier state instead of 1. From
        // 2745024 the next state is 3357800067, whose upper half is 51235; 51235 & 0x7FFF = 18467,
        // the second number.
        win::session::ResetSession();
        if (c.seeded) crt::srand(c.seed);
        for (int expected : c.expected) EXPECT_EQ(crt::rand(), expected) << c.seed;
    }
}

TEST_F(Session, AFixedSeedOverridesTheProgramsOwnSeed) {
    win::session::FixRandomSeed(12345);
    crt::srand(999);  // the program seeds from the time
    // This is the first number of seed 12345 in the table above, so the 999 had no effect.
    EXPECT_EQ(crt::rand(), 7584);
    win::session::FixRandomSeed(std::nullopt);
    crt::srand(1);
    EXPECT_EQ(crt::rand(), 41);
}

LRESULT Callback() {
    return 7;
}

TEST_F(Session, ProcInstancesCallTheProcedureAndCanBeMadeToFail) {
    FARPROC instance = MakeProcInstance(Callback, 0);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance(), 7);
    EXPECT_EQ(win::session::LiveProcInstances(), 1);
    FreeProcInstance(instance);
    EXPECT_EQ(win::session::LiveProcInstances(), 0);
    EXPECT_EQ(MakeProcInstance(nullptr, 0), nullptr);
    // Only one call is made to fail; the one after it succeeds again.
    win::session::FailNextProcInstances(1);
    EXPECT_EQ(MakeProcInstance(Callback, 0), nullptr);
    EXPECT_NE(MakeProcInstance(Callback, 0), nullptr);
}

}  // namespace
