/*
 * Checks the program's wrappers around global memory: a block that cannot be allocated or locked
 * raises a question box, Retry tries again, and Cancel or no answer gives up with a null result.
 * Failures are planned in win::memory and answers queued in boxes_ before the call, because the
 * box comes up inside it. Blocks and planned failures are shared state, so the fixture resets them
 * around a test.
 */
#include "support/memory_blocks.h"

#include <gtest/gtest.h>

#include "platform/kernel/memory_faults.h"
#include "support/program_texts.h"
#include "tests/common/message_boxes.h"

namespace {

class MemoryBlocks : public ::testing::Test {
  protected:
    // The box takes its caption from Title and its text from MemoryMessage, so both need known
    // values before a question can be compared.
    void SetUp() override {
        win::memory::ResetGlobalMemory();
        lstrcpy(Title, "Mirevista - a.bmp");
        lstrcpy(MemoryMessage, "memory is short");
    }
    void TearDown() override { win::memory::ResetGlobalMemory(); }
    test::MessageBoxes boxes_;
};

TEST_F(MemoryBlocks, RetryQuestionRepeatsWhileTheFailureLasts) {
    struct Case {
        const char* name;
        bool lock;  // the failures hit GlobalLock rather than GlobalAlloc
        int failures;
        std::vector<int> answers;
        bool succeeds;
        std::size_t questions;
        bool overwrite = false;  // through AllocBlockForOverwrite
    } cases[] = {
        {"allocation, no failure", false, 0, {}, true, 0},
        {"allocation, two retries", false, 2, {IDRETRY, IDRETRY}, true, 2},
        {"allocation, cancel at once", false, 5, {IDCANCEL}, false, 1},
        {"allocation, retry then cancel", false, 5, {IDRETRY, IDCANCEL}, false, 2},
        {"lock, three retries", true, 3, {IDRETRY, IDRETRY, IDRETRY}, true, 3},
        {"lock, cancel", true, 1, {IDCANCEL}, false, 1},
        {"allocation for overwrite, one retry", false, 1, {IDRETRY}, true, 1, true},
        {"allocation for overwrite, cancel", false, 5, {IDCANCEL}, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A cancelled case leaves planned failures over: cancelling at once uses 1 of 5. They have
        // to be gone before the lock cases, which first allocate a block and expect that to
        // succeed.
        win::memory::ResetGlobalMemory();
        boxes_.Clear();
        boxes_.Answer(c.answers);
        HWND owner = 0;
        bool ok;
        if (c.lock) {
            HGLOBAL h = AllocBlock(owner, 64);
            ASSERT_NE(h, 0);
            win::memory::FailNextLocks(c.failures);
            ok = LockBlock(owner, h) != nullptr;
            EXPECT_EQ(win::memory::LockCount(h), ok ? 1 : 0);
        } else {
            win::memory::FailNextAllocations(c.failures);
            HGLOBAL h = c.overwrite ? AllocBlockForOverwrite(owner, 64) : AllocBlock(owner, 64);
            ok = h != 0;
            EXPECT_EQ(win::memory::LiveBlocks(), ok ? 1u : 0u);
        }
        EXPECT_EQ(ok, c.succeeds);
        ASSERT_EQ(boxes_.Shown().size(), c.questions);
        for (const test::ShownBox& box : boxes_.Shown()) {
            EXPECT_EQ(box.text, "memory is short");
            EXPECT_EQ(box.caption, "Mirevista - a.bmp");
            EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONQUESTION | MB_RETRYCANCEL));
            EXPECT_EQ(box.beeps_before, 1);
        }
    }
}

TEST_F(MemoryBlocks, AQuestionThatCannotBeAnsweredGivesUp) {
    // A desktop whose session is over shows no box (MessageBox gives 0): no endless loop.
    win::user::EndSession();
    // Only one failure is planned, so a second attempt would succeed; the null result shows that
    // none was made.
    win::memory::FailNextAllocations(1);
    EXPECT_EQ(AllocBlock(0, 16), 0);
}

TEST_F(MemoryBlocks, ByteLimitAsksUntilCancelled) {
    win::memory::SetByteLimit(100);
    // 200 bytes never fit under a limit of 100, so two retries and a cancel make three questions.
    // A request for exactly 100 is still granted.
    boxes_.Answer({IDRETRY, IDRETRY, IDCANCEL});
    EXPECT_EQ(AllocBlock(0, 200), 0);
    EXPECT_EQ(boxes_.Shown().size(), 3u);
    EXPECT_NE(AllocBlock(0, 100), 0);
}

TEST_F(MemoryBlocks, UnlockAndFreeUnlockFully) {
    HGLOBAL none = 0;
    FreeBlock(&none);
    UnlockBlock(0);
    EXPECT_EQ(none, 0);

    // One UnlockBlock undoes all three locks. FreeBlock likewise copes with a block locked twice,
    // and then zeroes the caller's handle.
    HGLOBAL h = AllocBlock(0, 32);
    ASSERT_NE(LockBlock(0, h), nullptr);
    ASSERT_NE(LockBlock(0, h), nullptr);
    ASSERT_NE(LockBlock(0, h), nullptr);
    UnlockBlock(h);
    EXPECT_EQ(win::memory::LockCount(h), 0);

    LockBlock(0, h);
    LockBlock(0, h);
    FreeBlock(&h);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(win::memory::LiveBlocks(), 0u);
    EXPECT_TRUE(boxes_.Shown().empty());
}

}  // namespace
