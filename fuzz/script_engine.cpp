// Any bytes as a script: the program is started on it and runs it on the virtual
// clock, every message box and dialog answered and every click wait given a click, from
// bytes at the input's front. A first byte with its low bit set puts a header line in
// front, so that most runs reach the interpreter. A run ends when its steps, answers or
// time run out, or when the script ends the program.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/application_state.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "dialogs/fonts.h"
#include "dialogs/open_dialog.h"
#include "fuzz/program_state.h"
#include "image/load_file.h"
#include "look/look.h"
#include "platform/backends/headless/headless.h"
#include "platform/companion/companion.h"
#include "platform/help/viewer.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/memory_faults.h"
#include "platform/kernel/session_settings.h"
#include "platform/kernel/tasks.h"
#include "platform/user/user_backend.h"
#include "script/file_commands.h"
#include "script/script_engine.h"
#include "support/program_windows.h"
#include "view/view_window.h"
#include "win/entry.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxSteps = 4000;
constexpr int kMaxTurns = 64;
constexpr std::uint64_t kMaxVirtualMs = 600000;

const char* SourceDir() {
    return MIREVO_FUZZ_SOURCE_DIR;
}

// A folder of its own with the samples a script can name, the start drive of each run.
const std::string& Folder() {
    static const std::string folder = [] {
        char root[] = "/tmp/mirevo-fuzz-script-XXXXXX";
        if (!mkdtemp(root)) std::abort();
        static std::string made = root;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(made, ec);
        });
        setenv("XDG_DATA_HOME", (made + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (made + "/config").c_str(), 1);
        std::string work = made + "/work";
        std::error_code ec;
        fs::create_directories(work, ec);
        std::string samples = std::string(SourceDir()) + "/samples/";
        for (const char* name : {"LIGHTHS.BMP", "BALLOON.CS"})
            fs::copy_file(samples + name, work + "/" + name, fs::copy_options::overwrite_existing,
                          ec);
        return work;
    }();
    return folder;
}

void FreshState() {
    // The companion tool, so that CND_FILE and RST_FILE hand their pairs on.
    FreshProgramState(win::companion::InstallCompanionStandIn);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string started_in = fs::current_path().string();
    const std::string& folder = Folder();
    if (chdir(folder.c_str()) != 0) std::abort();
    std::error_code ec;
    fs::remove(folder + "/FUZZ.INI", ec);
    std::string script;
    std::size_t at = 0;
    if (size > 0 && (data[0] & 1)) script = "Bac Data\r\n";
    if (size > 0) at = 1;
    script.append(reinterpret_cast<const char*>(data) + at, size - at);
    if (std::FILE* f = std::fopen((folder + "/FUZZ.BAC").c_str(), "wb")) {
        std::fwrite(script.data(), 1, script.size(), f);
        std::fclose(f);
    }
    FreshState();
    {
        win::headless::Session session;
        int steps = 0;
        // Each step's trace line counts it; a script that loops for ever ends here.
        win::session::SetDebugOutput([&](std::string_view) {
            if (++steps == kMaxSteps) win::user::EndSession();
        });
        int turns = 0;
        std::size_t answer = 0;
        session.SetDriver([&] {
            if (++turns > kMaxTurns || session.Now() > kMaxVirtualMs) return false;
            unsigned pick = size > 0 ? data[answer++ % size] : 0;
            if (win::user::CurrentMessageBox()) {
                static constexpr int kAnswers[] = {IDOK, IDCANCEL, IDYES, IDNO, IDRETRY};
                if (win::user::AnswerMessageBox(kAnswers[pick % 5])) return true;
                for (int id : kAnswers) {
                    if (win::user::AnswerMessageBox(id)) return true;
                }
                return false;
            }
            HWND active = GetActiveWindow();
            if (active && active != MainWindow) {
                if (pick & 2) session.Type("ab ");
                return session.Key(pick & 1 ? "enter" : "esc");
            }
            if (ClickWait && ViewWindow) {
                POINT p{static_cast<LONG>(pick % 64), static_cast<LONG>((pick >> 2) % 64)};
                ClientToScreen(ViewWindow, &p);
                session.Click(p.x, p.y);
                return true;
            }
            return false;
        });
        win::user::SetAbandonHandler([] { __builtin_trap(); });
        MirevoMain(win::tasks::ProgramInstance(), 0, "fuzz.bac", SW_SHOWNORMAL);
        win::companion::FinishCompanions();
        win::user::SetAbandonHandler(nullptr);
        win::session::SetDebugOutput({});
        win::help::ResetViewer();
        ResetLook();
    }
    ResetScriptEngine();
    DeleteCurrentPicture();
    win::tasks::ResetTasks();
    win::memory::ResetGlobalMemory();
    if (chdir(started_in.c_str()) != 0) std::abort();
    return 0;
}
