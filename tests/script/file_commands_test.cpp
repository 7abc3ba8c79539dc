// The file, INI and program commands over a stand-in MainWindow, where the script tests
// cannot look: the hourglass (MAKE_DIR, COPY_FILE, DLT_FILE, SET_CURDIR, CHK_VOLID,
// REWRITE_INI, WIN_EXEC and LOAD_BAC put it up before their work and the previous cursor
// back after it; CND_FILE and RST_FILE only while they start the companion tool; SET_INI
// and WIN_SHOW never; WIN_CALL's is in run_and_wait_test), and the companion looked for
// in TEMP, then on the search path, a script error when neither starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/application_state.h"
#include "platform/companion/companion.h"
#include "platform/kernel/memory_faults.h"
#include "platform/kernel/tasks.h"
#include "platform/user/user_backend.h"
#include "script/file_commands.h"
#include "script/script_engine.h"
#include "support/file_table.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "tests/common/command_host.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/message_boxes.h"
#include "tests/common/program_texts.h"

namespace {

namespace fs = std::filesystem;

// Each cursor SetCursor puts up, with whether the command's work was done by then.
struct CursorWatch : win::user::Observer {
    std::function<bool()> done;
    std::vector<std::pair<bool, bool>> seen;  // (the hourglass, done)
    void CursorChanged(HCURSOR cursor) override {
        seen.emplace_back(cursor == LoadCursor(0, IDC_WAIT), done ? done() : false);
    }
};

class FileCommands : public ::testing::Test {
  protected:
    FileCommands() {
        win::memory::ResetGlobalMemory();
        test::LoadProgramTexts();
        InitFileTable();
        ResetScriptEngine();
        ResetFileCommands();
        lstrcpy(CurrentDirectory, "d:\\");
        lstrcpy(ScriptSaveFile, "d:\\saved.ini");
        win::companion::InstallCompanionStandIn();
        MainWindow = CreateWindow("CursorHost", "Installer", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                                  0, 0, Instance, nullptr);
        win::user::AddObserver(&watch_);
    }
    ~FileCommands() override {
        win::user::RemoveObserver(&watch_);
        CloseCompanion();
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE) && msg.message != WM_QUIT)
            DispatchMessage(&msg);
        ResetFileCommands();
        ResetScriptEngine();
        DestroyWindow(MainWindow);
        MainWindow = 0;
        win::tasks::ResetTasks();
        win::memory::ResetGlobalMemory();
    }

    bool Exists(const std::string& name) const { return fs::exists(sandbox_.Work() + "/" + name); }
    void Write(const std::string& name, const std::string& text) const {
        sandbox_.WriteFile(sandbox_.Work() + "/" + name, text);
    }

    test::KernelSandbox sandbox_;
    test::MessageBoxes boxes_;
    test::CommandHost commands_{"CursorHost"};
    CursorWatch watch_;
};

TEST_F(FileCommands, TheHourglassIsUpWhileACommandWorks) {
    Write("new.txt", "new");
    Write("gone.txt", "gone");
    Write("vol.id", "DISK2\r\n");
    Write("edit.ini", "[sec]\r\nkey=old\r\n");
    Write("next.bac", "Bac Data\r\nEND\r\n");
    sandbox_.MakeDir(sandbox_.Work() + "/sub");
    bool started = false;
    win::tasks::MapToStandIn("MAPPED.EXE",
                             [&](const win::tasks::StartedTask&, std::string_view, UINT) -> UINT {
                                 started = true;
                                 return 0;
                             });
    auto ini_value = [] {
        char value[32] = "";
        GetPrivateProfileString("sec", "key", "", value, sizeof value, "d:\\edit.ini");
        return std::string(value);
    };
    using Seen = std::vector<std::pair<bool, bool>>;
    // Up before the work is done, back once it is.
    const Seen around{{true, false}, {false, true}};
    struct Case {
        int word;
        const char* argument;
        std::function<bool()> done;
        Seen expected;
    } cases[] = {
        {kWordMakeDir, "made", [&] { return Exists("made"); }, around},
        {kWordCopyFile, "x new.txt copy.txt", [&] { return Exists("copy.txt"); }, around},
        {kWordDltFile, "x gone.txt", [&] { return !Exists("gone.txt"); }, around},
        {kWordChkVolid, "d:\\vol.id disk2", [] { return AnswerRegister == IDOK; }, around},
        {kWordRewriteIni, "d:\\edit.ini sec key new", [&] { return ini_value() == "new"; }, around},
        {kWordWinExec, "MAPPED.EXE", [&] { return started; }, around},
        {kWordLoadBac, "next.bac", [] { return ScriptTable != 0; }, around},
        // Up while the companion starts; the pair is handed over after.
        {kWordCndFile, "x new.txt pair.txt",
         [&] { return CompanionWindow != 0 && !Exists("pair.txt"); }, around},
        // The companion runs: no hourglass.
        {kWordRstFile, "x new.txt later.txt", [] { return true; }, {}},
        {kWordSetIni, "Key value", [] { return true; }, {}},
        {kWordWinShow, "SW_HIDE", [] { return true; }, {}},
        // Last: the files above are named from d:\.
        {kWordSetCurdir, "d:\\sub", [] { return lstrcmp(CurrentDirectory, "d:\\sub\\") == 0; },
         around},
    };
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    for (Case& c : cases) {
        SCOPED_TRACE(c.argument);
        SetCursor(arrow);
        watch_.seen.clear();
        watch_.done = c.done;
        char argument[160];
        lstrcpy(argument, c.argument);
        RunFileCommand(MainWindow, c.word, argument);
        watch_.done = nullptr;
        EXPECT_EQ(watch_.seen, c.expected);
        EXPECT_EQ(GetCursor(), arrow);
    }
    // A drive that does not exist: IDCANCEL, and the CurrentDirectory is kept.
    char nowhere[] = "q:\\nothere";
    RunFileCommand(MainWindow, kWordSetCurdir, nowhere);
    EXPECT_EQ(AnswerRegister, IDCANCEL);
    EXPECT_STREQ(CurrentDirectory, "d:\\sub\\");
    // The commands did their work: the companion took its pair.
    EXPECT_EQ(sandbox_.ReadFile(sandbox_.Work() + "/pair.txt"), "new");
    EXPECT_TRUE(boxes_.Shown().empty());
}

LRESULT CompanionProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) return wparam == 2001 ? 0 : -1;
    return DefWindowProc(window, message, wparam, lparam);
}

TEST_F(FileCommands, TheCompanionIsLookedForInTempThenOnThePath) {
    Write("new.txt", "new");
    lstrcpy(ScriptDirectories.temp, "c:\\windows\\temp\\");
    WNDCLASS wc{};
    wc.lpfnWndProc = CompanionProc;
    wc.hInstance = Instance;
    wc.lpszClassName = "Barnex";
    ASSERT_TRUE(RegisterClass(&wc));
    // Not in TEMP: found on the path at the second try, or nowhere.
    bool on_path = true;
    int tries = 0;
    win::tasks::MapToStandIn(
        "BARNEX.EXE", [&](const win::tasks::StartedTask&, std::string_view, UINT) -> UINT {
            if (++tries == 1 || !on_path) return 2;
            CreateWindow("Barnex", "Barnex", WS_POPUP, 0, 0, 1, 1, 0, 0, Instance, nullptr);
            return 0;
        });
    std::vector<std::string> started;
    int observer = win::tasks::AddExecObserver(
        [&](std::string_view command_line, UINT, UINT) { started.emplace_back(command_line); });
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    SetCursor(arrow);
    char pair[] = "x new.txt now.txt";
    EXPECT_EQ(RunFileCommand(MainWindow, kWordCndFile, pair), kStepGoOn);
    EXPECT_EQ(started, (std::vector<std::string>{"c:\\windows\\temp\\Barnex.exe", "Barnex.exe"}));
    ASSERT_NE(CompanionWindow, HWND{0});
    char caption[64] = "";
    GetWindowText(CompanionWindow, caption, sizeof caption);
    EXPECT_STREQ(caption, "Installer");
    EXPECT_EQ(AnswerRegister, IDOK);
    // Its -1 is IDCANCEL, and the running companion is asked again without a start.
    char later[] = "x new.txt later.txt";
    EXPECT_EQ(RunFileCommand(MainWindow, kWordRstFile, later), kStepGoOn);
    EXPECT_EQ(AnswerRegister, IDCANCEL);
    EXPECT_EQ(started.size(), 2u);

    // Gone, and starting nowhere: a script error, the hourglass taken down.
    DestroyWindow(CompanionWindow);
    on_path = false;
    started.clear();
    char again[] = "x new.txt now2.txt";
    EXPECT_EQ(RunFileCommand(MainWindow, kWordCndFile, again), kStepError);
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(CompanionWindow, HWND{0});
    EXPECT_EQ(GetCursor(), arrow);
    win::tasks::RemoveExecObserver(observer);
    UnregisterClass("Barnex", Instance);
}

}  // namespace
