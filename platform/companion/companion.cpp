// Barnex: WM_COMMAND 2001 with "SOURCE DESTINATION" copies the pair at once, keeping the
// source's date and time; 2002 takes the pair to be copied when the session ends (or
// restarts), as a file in use was replaced at a restart. Either answers -1 when the pair
// cannot be done (a malformed text, a missing source, a copy that failed) and 1
// otherwise. WM_CLOSE ends it, copying the pairs that still wait.
#include "platform/companion/companion.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/tasks.h"
#include "win/windows.h"

namespace win::companion {

namespace {

constexpr char kClass[] = "Barnex";
constexpr WPARAM kCopyNow = 2001;
constexpr WPARAM kCopyAtRestart = 2002;
constexpr LRESULT kFailed = -1;

struct Companion {
    HWND window = 0;
    HTASK task = 0;
};

struct State {
    std::vector<Companion> running;
    std::vector<std::pair<std::string, std::string>> waiting;
};

State& S() {
    static State state;
    return state;
}

BOOL FillCopy(HFILE out, void* context) {
    HFILE in = *static_cast<HFILE*>(context);
    std::vector<char> buffer(32768);
    for (;;) {
        int n = _lread(in, buffer.data(), static_cast<UINT>(buffer.size()));
        if (n < 0) return FALSE;
        if (n == 0) break;
        if (_lwrite(out, buffer.data(), static_cast<UINT>(n)) != n) return FALSE;
    }
    UINT date = 0, time = 0;
    if (_dos_getftime(in, &date, &time) == 0) _dos_setftime(out, date, time);
    return TRUE;
}

bool CopyPair(const std::string& from, const std::string& to) {
    HFILE in = _lopen(from.c_str(), READ);
    if (in == HFILE_ERROR) return false;
    UINT error = WriteFileWhole(to.c_str(), FillCopy, &in);
    _lclose(in);
    return error == 0;
}

// "SOURCE DESTINATION": the two names, split at the first blank.
bool SplitPair(LPCSTR text, std::string* from, std::string* to) {
    if (!text) return false;
    std::string s = text;
    std::size_t blank = s.find(' ');
    if (blank == 0 || blank == std::string::npos) return false;
    *from = s.substr(0, blank);
    std::size_t start = s.find_first_not_of(' ', blank);
    if (start == std::string::npos) return false;
    *to = s.substr(start);
    return true;
}

bool Exists(const std::string& path) {
    OFSTRUCT of;
    return OpenFile(path.c_str(), &of, OF_EXIST | OF_READ) != HFILE_ERROR;
}

void CopyWaiting() {
    auto pairs = std::move(S().waiting);
    S().waiting.clear();
    for (const auto& [from, to] : pairs) {
        if (!CopyPair(from, to)) {
            OutputDebugString(("Barnex: cannot copy " + from + " to " + to).c_str());
        }
    }
}

LRESULT Command(WPARAM command, LPARAM lparam) {
    std::string from, to;
    if (!SplitPair(LParamTo<const char>(lparam), &from, &to)) return kFailed;
    if (command == kCopyNow) return CopyPair(from, to) ? 1 : kFailed;
    // A pair whose source is not there could never be copied: said now, not at the end.
    if (!Exists(from)) return kFailed;
    S().waiting.emplace_back(from, to);
    return 1;
}

LRESULT CompanionProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            if (wparam == kCopyNow || wparam == kCopyAtRestart) return Command(wparam, lparam);
            return 0;
        case WM_ENDSESSION:
            if (wparam) CopyWaiting();
            return 0;
        case WM_DESTROY: {
            CopyWaiting();
            auto& running = S().running;
            for (auto it = running.begin(); it != running.end(); ++it) {
                if (it->window != window) continue;
                HTASK task = it->task;
                running.erase(it);
                tasks::EndTask(task);
                break;
            }
            return 0;
        }
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

UINT Start(const tasks::StartedTask& task, std::string_view, UINT) {
    WNDCLASS wc{};
    if (!GetClassInfo(0, kClass, &wc)) {
        wc.lpfnWndProc = CompanionProc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.lpszClassName = kClass;
        if (!RegisterClass(&wc)) return 8;
    }
    // It has nothing to show: the window only carries the class, the title and the
    // commands.
    HWND window = CreateWindow(kClass, kClass, WS_OVERLAPPED | WS_CAPTION, 0, 0, 200, 60, 0, 0,
                               task.instance, nullptr);
    if (!window) return 8;
    S().running.push_back(Companion{window, task.task});
    return 0;
}

}  // namespace

void InstallCompanionStandIn() {
    tasks::MapToStandIn("BARNEX.EXE", Start);
}

void FinishCompanions() {
    CopyWaiting();
}

}  // namespace win::companion
