/*
 * Builds the surroundings a dialog test runs in and drives the dialogs from inside their own
 * message loops. The constructor resets the global look, window and help state, fills the
 * program's strings and metrics, and creates a host window that passes WM_COMMAND to
 * ExecuteCommand. From then on the session's driver either answers the message box that is up or
 * runs the next queued step, while the observer callbacks count beeps and record closed boxes. A
 * test queues its steps before it opens a dialog, because the call that opens it returns after the
 * dialog has closed.
 */
#include "tests/dialogs/program_dialog_fixture.h"

#include "app/application_state.h"
#include "app/help.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "look/look.h"
#include "platform/help/viewer.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/tasks.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/program_windows.h"

namespace dialog_test {

namespace {

LRESULT HostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) {
        ExecuteCommand(window, wparam);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

}  // namespace

ProgramDialogTest::ProgramDialogTest() {
    win::user::AddObserver(this);
    ResetLook();
    ResetMainWindow();
    win::help::ResetViewer();
    HelpOpen = FALSE;
    Instance = win::tasks::ProgramInstance();
    LoadString(Instance, 2, Title, sizeof Title);
    lstrcpy(CurrentDirectory, "d:\\");
    lstrcpy(ProgramIni, "D:\\MIREVO.INI");
    lstrcpy(OwnIni, "D:\\MIREVO.INI");
    lstrcpy(HelpFile, "D:\\MIREVO.HLP");
    LineHeight = 16;
    CharWidth = 8;
    DisplayMode = 1;
    FileShown = FALSE;
    ToolBarShown = FALSE;
    RequestedGeometry = {};
    CurrentGeometry = {};
    // The classes outlive a single fixture within the process, so those of an earlier test go
    // before RegisterLookClasses runs again.
    for (LPCSTR name : {"KivCustom", "KivLogo", "KivBar"}) UnregisterClass(name, Instance);
    RegisterLookClasses(Instance, 0);
    WNDCLASS wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = Instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "DialogHost";
    RegisterClass(&wc);
    main_ = CreateWindow("DialogHost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, 0, 0,
                         Instance, nullptr);
    MainWindow = main_;
    session_.SetDriver([this] {
        // A box comes before the steps: a step that ran now would click at a dialog that waits
        // behind the box.
        if (win::user::CurrentMessageBox()) {
            int answer = IDOK;
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            } else {
                UINT type = win::user::CurrentMessageBox()->style & MB_TYPEMASK;
                // The mask strips the icon bits first, so MB_ICONQUESTION | MB_YESNO counts as
                // MB_YESNO and gets No. Types with neither a lone OK nor Yes and No get Cancel.
                answer = type == MB_OK ? IDOK : type == MB_YESNO ? IDNO : IDCANCEL;
            }
            return win::user::AnswerMessageBox(answer);
        }
        if (next_ >= steps_.size()) return false;
        // Taken before the first step runs, so that step can use Dialog() already. The handle is
        // kept after the dialog closes, which lets a test ask IsWindow about it.
        if (next_ == 0) dialog_ = GetActiveWindow();
        // The index moves on before the step is called, so a step that makes the program wait
        // again leads to the next step and not to itself.
        steps_[next_++]();
        return true;
    });
}

ProgramDialogTest::~ProgramDialogTest() {
    CloseHelp(main_);
    if (IsWindow(main_)) DestroyWindow(main_);
    ResetLook();
    win::help::ResetViewer();
    MainWindow = 0;
    win::user::RemoveObserver(this);
}

void ProgramDialogTest::Steps(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    dialog_ = 0;
}

void ProgramDialogTest::ClickControl(int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog_, id), &r);
    session_.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void ProgramDialogTest::DoubleClickControl(int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog_, id), &r);
    session_.DoubleClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

std::vector<int> ProgramDialogTest::CheckedButtons(int first, int last) const {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) {
        if (IsDlgButtonChecked(dialog_, id)) ids.push_back(id);
    }
    return ids;
}

void ProgramDialogTest::Beep(UINT) {
    ++beeps_;
}

void ProgramDialogTest::MessageBoxClosed(std::string_view, std::string_view text, UINT style,
                                         int answer) {
    // The count covers the beeps since the previous box closed, then starts again at 0 for the
    // next one.
    boxes_.push_back({win::cp932::ToUtf8(text), style, answer, beeps_});
    beeps_ = 0;
}

}  // namespace dialog_test
