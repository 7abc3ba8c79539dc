/*
 * Checks the Win16-style global heap: allocating, locking, freeing, sizing and compacting blocks
 * through 16-bit handles. The tests call the Global functions as a program would, then compare the
 * results with counters read from win::memory, such as lock counts, bytes outstanding and live
 * blocks. Failures are provoked through the same namespace, either by making the next few calls
 * fail or by setting a byte limit. Blocks, limits and pending faults belong to one heap shared by
 * the whole process, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/kernel/memory_faults.h"
#include "win/memory.h"

namespace {

class GlobalMemory : public ::testing::Test {
  protected:
    // Tests here leave blocks, locks and even a byte limit behind, while others expect exact
    // totals, such as 10 bytes outstanding after one allocation of 10. They hold in any order only
    // if each starts from an empty heap.
    void SetUp() override { win::memory::ResetGlobalMemory(); }
    void TearDown() override { win::memory::ResetGlobalMemory(); }
};

TEST_F(GlobalMemory, LockCountRisesAndFallsAndUnlockSaysWhetherStillLocked) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 100);
    ASSERT_NE(h, 0);
    enum Op { kLock, kUnlock };
    struct Step {
        Op op;
        BOOL unlock_result;  // for kUnlock
        int count_after;
    } steps[] = {
        {kLock, 0, 1},      {kLock, 0, 2},       {kLock, 0, 3},       {kUnlock, TRUE, 2},
        {kUnlock, TRUE, 1}, {kUnlock, FALSE, 0}, {kUnlock, FALSE, 0},  // never below 0
        {kLock, 0, 1},      {kUnlock, FALSE, 0},
    };
    // Learns the block's address, then unlocks again so that the table starts from a count of 0.
    void* first = GlobalLock(h);
    ASSERT_NE(first, nullptr);
    GlobalUnlock(h);
    for (const Step& s : steps) {
        if (s.op == kLock) {
            EXPECT_EQ(GlobalLock(h), first) << "a block does not move while it is locked";
        } else {
            // The result tells whether locks remain after this call: going from 3 to 2 gives TRUE,
            // from 1 to 0 gives FALSE.
            EXPECT_EQ(GlobalUnlock(h), s.unlock_result);
        }
        EXPECT_EQ(win::memory::LockCount(h), s.count_after);
    }
}

// Programs may call GlobalUnlock in a loop until it returns FALSE, so a handle that kept answering
// TRUE would hang them. The cap of 100 turns such a hang into a test failure.
TEST_F(GlobalMemory, UnlockingUntilZeroEndsForEveryHandle) {
    HGLOBAL locked = GlobalAlloc(GMEM_MOVEABLE, 8);
    for (int i = 0; i < 5; ++i) GlobalLock(locked);
    HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 8);
    GlobalFree(freed);
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 8);
    ASSERT_NE(GlobalLock(fixed), nullptr);
    // Five locks on the first handle give TRUE four times and then FALSE, so calls ends at 4. The
    // others cover a freed block, a fixed one, null and two numbers that were not handed out here.
    for (HGLOBAL h : {locked, freed, fixed, HGLOBAL{0}, HGLOBAL{0x4000}, HGLOBAL{0xFFFF}}) {
        int calls = 0;
        while (GlobalUnlock(h) && calls < 100) ++calls;
        EXPECT_LT(calls, 100) << h;
    }
    EXPECT_EQ(win::memory::LockCount(locked), 0);
}

TEST_F(GlobalMemory, InjectedFailuresHitTheNextCallsOnly) {
    win::memory::FailNextAllocations(2);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 10), 0);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 10), 0);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 10);
    ASSERT_NE(h, 0);
    // Only the third request counts; the two refused ones add nothing to the total.
    EXPECT_EQ(win::memory::BytesOutstanding(), 10u);

    win::memory::FailNextLocks(2);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(win::memory::LockCount(h), 0) << "a failed lock does not count";
    EXPECT_NE(GlobalLock(h), nullptr);
    EXPECT_EQ(win::memory::LockCount(h), 1);

    win::memory::FailNextAllocations(3);
    // Drops the three failures still pending, so the next allocation succeeds.
    win::memory::ResetFaults();
    EXPECT_NE(GlobalAlloc(GMEM_MOVEABLE, 10), 0);
}

TEST_F(GlobalMemory, ByteLimitCountsWhatIsOutstanding) {
    // With a limit of 100, a block of 60 leaves 40, so 50 is refused and the remainder stays 40. A
    // block of 40 then fits exactly, and even 1 byte more is refused. Freeing the 60 makes room
    // for 50, leaving 10.
    win::memory::SetByteLimit(100);
    struct Step {
        DWORD size;  // 0: free the first block instead
        bool granted;
        DWORD compact;  // GlobalCompact afterwards: what is left under the limit
    } steps[] = {
        {60, true, 40}, {50, false, 40}, {40, true, 0},
        {1, false, 0},  {0, true, 60},   {50, true, 10},
    };
    std::vector<HGLOBAL> blocks;
    for (const Step& s : steps) {
        if (s.size == 0) {
            EXPECT_EQ(GlobalFree(blocks.front()), 0);
            blocks.erase(blocks.begin());
        } else {
            HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, s.size);
            EXPECT_EQ(h != 0, s.granted) << s.size;
            if (h) blocks.push_back(h);
        }
        EXPECT_EQ(GlobalCompact(0), s.compact);
    }
    // Without a limit GlobalCompact reports the largest block size, although blocks of 40 and 50
    // bytes are still held.
    win::memory::SetByteLimit(std::nullopt);
    EXPECT_EQ(GlobalCompact(0), win::memory::kMaxBlockBytes);
}

TEST_F(GlobalMemory, FreeFailsOnLockedFreedAndForeignHandles) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
    auto* p = static_cast<char*>(GlobalLock(h));
    GlobalLock(h);
    std::strcpy(p, "kept");
    // GlobalFree returns the handle itself when it refuses and 0 when it succeeds.
    EXPECT_EQ(GlobalFree(h), h) << "locked twice";
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), h) << "still locked once";
    EXPECT_STREQ(static_cast<char*>(GlobalLock(h)), "kept") << "a refused free loses nothing";
    // Two unlocks are needed: one for the remaining early lock, one for the lock taken inside the
    // check above.
    GlobalUnlock(h);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(win::memory::LiveBlocks(), 0u);
    EXPECT_EQ(win::memory::BytesOutstanding(), 0u);
    struct Case {
        HGLOBAL handle;
        HGLOBAL result;
    } cases[] = {{h, h}, {0, 0}, {0x00FF, 0x00FF}, {0x4000, 0x4000}, {0xFFFF, 0xFFFF}};
    for (const Case& c : cases) {
        EXPECT_EQ(GlobalFree(c.handle), c.result) << c.handle;
        EXPECT_EQ(GlobalLock(c.handle), nullptr) << c.handle;
        EXPECT_EQ(GlobalSize(c.handle), 0u) << c.handle;
    }
}

TEST_F(GlobalMemory, AllocationFlagsAndSizes) {
    struct Case {
        UINT flags;
        DWORD size;
        bool granted;
        bool lockable;
    } cases[] = {
        {GMEM_MOVEABLE, 1, true, true},
        {GHND, 444000, true, true},  // the script table
        {GMEM_FIXED, 32, true, true},
        {GMEM_MOVEABLE, 0, true, false},  // a handle without memory
        {GMEM_FIXED, 0, false, false},
        {GMEM_MOVEABLE, win::memory::kMaxBlockBytes, true, true},
        {GMEM_MOVEABLE, win::memory::kMaxBlockBytes + 1, false, false},
        {GMEM_MOVEABLE, 0xFFFFFFFF, false, false},
    };
    for (const Case& c : cases) {
        HGLOBAL h = GlobalAlloc(c.flags, c.size);
        EXPECT_EQ(h != 0, c.granted) << c.size;
        if (!h) continue;
        EXPECT_EQ(GlobalSize(h), c.size);
        void* p = GlobalLock(h);
        // A moveable block of size 0 has a valid handle and can be freed, yet locking it gives
        // null.
        EXPECT_EQ(p != nullptr, c.lockable) << c.size;
        GlobalUnlock(h);
        EXPECT_EQ(GlobalFree(h), 0);
    }
}

TEST_F(GlobalMemory, OnlyZeroInitBlocksStartAsZeros) {
    for (UINT flags : {GMEM_MOVEABLE, GHND}) {
        HGLOBAL h = GlobalAlloc(flags, 64);
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        int zeros = 0;
        for (int i = 0; i < 64; ++i) zeros += p[i] == 0;
        // A plain block must hold no zero byte at all, so code that wrongly relies on cleared
        // memory shows up in tests.
        EXPECT_EQ(zeros, (flags & GMEM_ZEROINIT) ? 64 : 0) << flags;
        GlobalUnlock(h);
        GlobalFree(h);
    }
}

TEST_F(GlobalMemory, ALargeBlockHadAgainStartsAsANewOne) {
    // A freed large block's buffer is kept for the next of its size: what that one
    // starts with must not be what the old one held.
    constexpr DWORD kLarge = 3 << 20;
    for (UINT flags : {GMEM_MOVEABLE, GHND}) {
        HGLOBAL old = GlobalAllocForOverwrite(kLarge);
        ASSERT_NE(old, 0);
        // 0x5A differs from both expected fills, 0x00 and 0xCC, so any byte surviving from the old
        // block is noticed.
        std::memset(GlobalLock(old), 0x5A, kLarge);
        GlobalUnlock(old);
        ASSERT_EQ(GlobalFree(old), 0);
        HGLOBAL h = GlobalAlloc(flags, kLarge);
        ASSERT_NE(h, 0);
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        std::vector<unsigned char> expected(kLarge, (flags & GMEM_ZEROINIT) ? 0x00 : 0xCC);
        EXPECT_EQ(std::memcmp(p, expected.data(), kLarge), 0) << flags;
        GlobalUnlock(h);
        GlobalFree(h);
    }
}

TEST_F(GlobalMemory, AllocationForOverwriteKeepsTheRulesOfGlobalAlloc) {
    HGLOBAL h = GlobalAllocForOverwrite(100);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalSize(h), 100u);
    EXPECT_EQ(win::memory::BytesOutstanding(), 100u);
    EXPECT_NE(GlobalLock(h), nullptr);
    EXPECT_EQ(win::memory::LockCount(h), 1) << "moveable";
    EXPECT_EQ(GlobalFree(h), h) << "locked";
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), 0);

    // As with GlobalAlloc, size 0 yields a handle that cannot be locked.
    HGLOBAL empty = GlobalAllocForOverwrite(0);
    EXPECT_NE(empty, 0);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    GlobalFree(empty);
    EXPECT_EQ(GlobalAllocForOverwrite(win::memory::kMaxBlockBytes + 1), 0);
    win::memory::FailNextAllocations(1);
    EXPECT_EQ(GlobalAllocForOverwrite(10), 0);
    // Tests may have such blocks filled like the others.
    win::memory::FillOverwriteBlocks(true);
    HGLOBAL filled = GlobalAllocForOverwrite(4);
    EXPECT_EQ(std::memcmp(GlobalLock(filled), "\xCC\xCC\xCC\xCC", 4), 0);
    GlobalUnlock(filled);
    GlobalFree(filled);
    // Everything allocated earlier in this test has been freed, so the full 50 bytes are
    // available: 51 is refused and 50 just fits.
    win::memory::SetByteLimit(50);
    EXPECT_EQ(GlobalAllocForOverwrite(51), 0);
    EXPECT_NE(GlobalAllocForOverwrite(50), 0);
}

TEST_F(GlobalMemory, CompactMovesUnlockedBlocksAndKeepsTheirBytes) {
    HGLOBAL loose = GlobalAlloc(GMEM_MOVEABLE, 32);
    HGLOBAL held = GlobalAlloc(GMEM_MOVEABLE, 32);
    void* loose_before = GlobalLock(loose);
    // Seven bytes include the terminating zero, which the string comparison at the end needs.
    std::memcpy(loose_before, "moving", 7);
    GlobalUnlock(loose);
    void* held_before = GlobalLock(held);
    // At this point loose is unlocked and held is locked, so only loose may move. Its old pointer
    // is stale afterwards and is only compared, never read through.
    GlobalCompact(0);
    EXPECT_EQ(GlobalLock(held), held_before);
    void* loose_after = GlobalLock(loose);
    EXPECT_NE(loose_after, loose_before);
    EXPECT_STREQ(static_cast<char*>(loose_after), "moving");
}

}  // namespace
