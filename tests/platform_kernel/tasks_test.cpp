#include "platform/kernel/tasks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "win/session.h"

namespace {

constexpr UINT kShowNormal = 1;
constexpr UINT kShowMinNoActive = 7;

class Tasks : public ::testing::Test {
  protected:
    void SetUp() override { win::tasks::ResetTasks(); }
    void TearDown() override { win::tasks::ResetTasks(); }

    // The walk as the program does it: TaskFirst, then TaskNext to the end.
    static std::vector<TASKENTRY> Walk() {
        std::vector<TASKENTRY> entries;
        TASKENTRY entry{};
        entry.dwSize = sizeof entry;
        // The size must be set before TaskFirst, which refuses an entry of another size. Each
        // entry is copied, as the next step overwrites it.
        for (BOOL more = TaskFirst(&entry); more; more = TaskNext(&entry)) {
            entries.push_back(entry);
        }
        return entries;
    }

    // Gives 0 when no listed task has the instance; 0 is never a task handle, so callers can test
    // for it.
    static HTASK TaskOfInstance(UINT instance) {
        for (const TASKENTRY& e : Walk()) {
            if (e.hInst == instance) return e.hTask;
        }
        return 0;
    }
};

TEST_F(Tasks, TheProgramsOwnTaskIsTheWholeListAtStart) {
    auto entries = Walk();
    ASSERT_EQ(entries.size(), 1u);
    const TASKENTRY& e = entries[0];
    EXPECT_EQ(e.dwSize, 40u);
    EXPECT_EQ(e.hTask, win::tasks::ProgramTask());
    EXPECT_EQ(e.hInst, win::tasks::ProgramInstance());
    EXPECT_EQ(e.hModule, win::tasks::ProgramModule());
    EXPECT_STREQ(e.szModule, "MIREVO");
    EXPECT_EQ(e.hNext, 0);
    EXPECT_TRUE(IsTask(e.hTask));
    // Instance, module and task are three different handles; only the task is a task.
    EXPECT_NE(e.hInst, e.hTask);
    EXPECT_NE(e.hModule, e.hTask);
    EXPECT_FALSE(IsTask(e.hInst));
    EXPECT_FALSE(IsTask(0));
}

TEST_F(Tasks, TheWalkNeedsTheRightEntrySize) {
    // The right size is 40, so 39 and 41 miss it by one on either side.
    for (DWORD size : {0u, 39u, 41u, 64u}) {
        TASKENTRY entry{};
        entry.dwSize = size;
        EXPECT_FALSE(TaskFirst(&entry)) << size;
        // Set again so that TaskNext is judged by this size, whatever the first call did to the
        // entry.
        entry.dwSize = size;
        EXPECT_FALSE(TaskNext(&entry)) << size;
    }
    EXPECT_FALSE(TaskFirst(nullptr));
}

TEST_F(Tasks, UnknownProgramsAreNotFound) {
    // One mapping exists, so "known.com" and "knownx.exe" show that the whole name, extension
    // included, has to match.
    win::tasks::MapToStandIn("KNOWN.EXE", [](const auto&, auto, UINT) { return UINT{0}; });
    for (const char* line : {"", "   ", "unknown.exe", "c:\\windows\\notepad.exe readme.txt",
                             "known.com", "knownx.exe"}) {
        // Results below 32 are errors in WinExec, and 2 means the file was not found.
        EXPECT_EQ(WinExec(line, kShowNormal), 2u) << line;
    }
    EXPECT_EQ(WinExec(nullptr, kShowNormal), 2u);
    EXPECT_EQ(Walk().size(), 1u);
}

TEST_F(Tasks, ProgramKeysIgnoreDirectoryAndCase) {
    struct Case {
        const char* line;
        const char* key;
    } cases[] = {
        {"Barnex.exe", "BARNEX.EXE"},
        {"c:\\temp\\barnex.exe a b", "BARNEX.EXE"},
        {"  barnex", "BARNEX.EXE"},
        {"a:tool.com", "TOOL.COM"},
        {"d:/x/y.exe", "Y.EXE"},
        // 表 ends in 0x5C: the directory name, not a separator, so it stays in the key.
        {"\x95\x5C"
         "a.exe",
         "\x95\x5C"
         "A.EXE"},
        {"c:\\\x95\x5C\\tool", "TOOL.EXE"},
        {"", ""},
        {"c:\\dir\\", ""},
    };
    // The key is what follows the last backslash, slash or drive colon, up to a blank, in upper
    // case, with .EXE added if there is no extension. In the path with 表 the 0x5C after 0x95
    // belongs to the character, and only the next one separates. A line ending in a separator has
    // an empty key.
    for (const Case& c : cases) EXPECT_EQ(win::tasks::ProgramKey(c.line), c.key) << c.line;
}

TEST_F(Tasks, AStandInRunsAsATaskUntilItEnds) {
    struct Call {
        win::tasks::StartedTask task;
        std::string arguments;
        UINT show;
    };
    std::vector<Call> calls;
    win::tasks::MapToStandIn("barnex.exe", [&](const auto& task, auto arguments, UINT show) {
        // The arguments are copied into a string so that they outlast the call.
        calls.push_back({task, std::string(arguments), show});
        // Returning 0 means the start succeeded: the task stays in the list and WinExec returns
        // its instance.
        return UINT{0};
    });
    UINT first = WinExec("C:\\TEMP\\BARNEX.EXE  a.txt b.txt", kShowMinNoActive);
    UINT second = WinExec("barnex", kShowNormal);
    ASSERT_GE(first, 32u);
    ASSERT_GE(second, 32u);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].task.instance, first);
    // Both blanks after the program name are dropped, while the one between the arguments stays.
    EXPECT_EQ(calls[0].arguments, "a.txt b.txt");
    EXPECT_EQ(calls[0].show, kShowMinNoActive);
    EXPECT_EQ(calls[1].arguments, "");

    auto entries = Walk();
    // The program's own task comes first, then the started ones in the order of their start.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].hTask, win::tasks::ProgramTask());
    EXPECT_EQ(entries[0].hNext, entries[1].hTask);
    EXPECT_EQ(entries[1].hInst, first);
    EXPECT_EQ(entries[1].hTaskParent, win::tasks::ProgramTask());
    EXPECT_STREQ(entries[1].szModule, "BARNEX");
    EXPECT_EQ(entries[2].hInst, second);

    HTASK task = TaskOfInstance(first);
    EXPECT_EQ(task, calls[0].task.task);
    EXPECT_TRUE(IsTask(task));
    win::tasks::EndTask(task);
    EXPECT_FALSE(IsTask(task));
    EXPECT_EQ(TaskOfInstance(first), 0) << "an ended task is not found by its instance";
    EXPECT_EQ(Walk().size(), 2u);
    win::tasks::EndTask(win::tasks::ProgramTask());  // the program's own task never ends so
    EXPECT_TRUE(IsTask(win::tasks::ProgramTask()));
}

TEST_F(Tasks, TheWalkGoesOnPastATaskThatEndsDuringIt) {
    std::vector<HTASK> started;
    win::tasks::MapToStandIn("S.EXE", [&](const auto& task, auto, UINT) {
        started.push_back(task.task);
        return UINT{0};
    });
    for (int i = 0; i < 3; ++i) WinExec("s.exe", kShowNormal);
    TASKENTRY entry{};
    entry.dwSize = sizeof entry;
    ASSERT_TRUE(TaskFirst(&entry));
    ASSERT_TRUE(TaskNext(&entry));
    ASSERT_EQ(entry.hTask, started[0]);
    // The entry now holds the handle of a task that is gone. TaskNext still has to find its place
    // from it and go on to started[1], not stop or begin again.
    win::tasks::EndTask(started[0]);
    ASSERT_TRUE(TaskNext(&entry));
    EXPECT_EQ(entry.hTask, started[1]);
}

TEST_F(Tasks, AStandInThatFailsLeavesNoTask) {
    win::tasks::MapToStandIn("HELP.EXE", [](const auto&, auto, UINT) { return UINT{8}; });
    EXPECT_EQ(WinExec("help.exe", kShowNormal), 8u);
    EXPECT_EQ(Walk().size(), 1u);
}

TEST_F(Tasks, ObserversSeeEveryCall) {
    struct Seen {
        std::string line;
        UINT show;
        UINT result;
    };
    std::vector<Seen> seen;
    // The observer gets the line, the show value and the final result, so it also sees calls that
    // find no program. It writes to a local by reference and must be removed before that local
    // ends.
    int id = win::tasks::AddExecObserver([&](auto line, UINT show, UINT result) {
        seen.push_back({std::string(line), show, result});
    });
    win::tasks::MapToStandIn("OK.EXE", [](const auto&, auto, UINT) { return UINT{0}; });
    UINT ok = WinExec("ok.exe x", kShowMinNoActive);
    WinExec("missing.exe", kShowNormal);
    win::tasks::RemoveExecObserver(id);
    WinExec("missing.exe", kShowNormal);
    // Three calls were made, but the last came after the observer's removal.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].line, "ok.exe x");
    EXPECT_EQ(seen[0].show, kShowMinNoActive);
    EXPECT_EQ(seen[0].result, ok);
    EXPECT_EQ(seen[1].line, "missing.exe");
    EXPECT_EQ(seen[1].result, 2u);
}

// Polls the task list, as RunAndWait does, until the task has gone.
bool WaitUntilEnded(HTASK task) {
    // Waits at most 1000 * 10 ms, about ten seconds, so a program that hangs fails the test
    // instead of blocking it.
    for (int i = 0; i < 1000 && IsTask(task); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !IsTask(task);
}

TEST_F(Tasks, HostProgramsStartWithoutAShell) {
    auto dir =
        std::filesystem::temp_directory_path() /
        ("mirevo-tasks-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    win::tasks::MapToHost("TOUCH.EXE", {{"touch"}, true});
    // Through a shell this would make "a" and run "b"; as argv it is one file name.
    std::string line = "touch.exe " + (dir / "a;b").string() + " " + (dir / "$(c)").string();
    UINT instance = WinExec(line.c_str(), kShowNormal);
    ASSERT_GE(instance, 32u);
    HTASK task = TaskOfInstance(instance);
    // The program may have ended before the lookup, which then gives 0 and leaves nothing to wait
    // for.
    if (task != 0) {
        EXPECT_TRUE(WaitUntilEnded(task));
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "a;b"));
    EXPECT_TRUE(std::filesystem::exists(dir / "$(c)"));
    // A shell would have cut the name at the semicolon and left this file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
    EXPECT_EQ(TaskOfInstance(instance), 0) << "an ended host program leaves the list";
    std::filesystem::remove_all(dir);
}

TEST_F(Tasks, AMappedHostProgramThatIsMissingIsNotFound) {
    win::tasks::MapToHost("GONE.EXE", {{"/nonexistent/mirevo-no-such-program"}, false});
    // A mapping with no command has nothing to start, and it gives the same result as a path that
    // does not exist.
    win::tasks::MapToHost("EMPTY.EXE", {{}, false});
    EXPECT_EQ(WinExec("gone.exe", kShowNormal), 2u);
    EXPECT_EQ(WinExec("empty.exe", kShowNormal), 2u);
    EXPECT_EQ(Walk().size(), 1u);
}

TEST_F(Tasks, ALongRunningHostProgramIsATaskUntilReset) {
    // Thirty seconds outlast the checks, so the task can only leave the list here through the
    // reset.
    win::tasks::MapToHost("SLEEP.EXE", {{"sleep", "30"}, false});
    UINT instance = WinExec("sleep.exe", kShowNormal);
    ASSERT_GE(instance, 32u);
    HTASK task = TaskOfInstance(instance);
    ASSERT_NE(task, 0);
    EXPECT_TRUE(IsTask(task));
    // The newest task is at the end of the walk, and its module name is the key without the
    // extension.
    EXPECT_STREQ(Walk().back().szModule, "SLEEP");
    win::tasks::ResetTasks();
    EXPECT_FALSE(IsTask(task));
}

}  // namespace
