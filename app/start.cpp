// The program's entry: the start-up checks, the classes, MainWindow and the message loop.
#include "animation/message_window.h"
#include "app/application_state.h"
#include "app/class_registration.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/settings.h"
#include "look/look.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "view/view_window.h"
#include "win/entry.h"

namespace {

// Stops at the first class that fails; true means that all three calls returned 0.
bool RegisterClasses(HINSTANCE instance) {
    WNDCLASS main{};
    main.style = CS_HREDRAW | CS_VREDRAW;
    main.lpfnWndProc = WNDPROC;
    main.hInstance = instance;
    main.hIcon = LoadIcon(instance, "ICON_1");
    main.hCursor = LoadCursor(0, IDC_ARROW);
    main.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    main.lpszMenuName = "MENU_1";
    main.lpszClassName = kMainClass;
    if (RegisterProgramClass(&main) != 0) return false;
    WNDCLASS view{};
    view.style = CS_HREDRAW | CS_VREDRAW;
    view.lpfnWndProc = SCREENPROC;
    view.hInstance = instance;
    view.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    view.lpszClassName = kViewClass;
    if (RegisterProgramClass(&view) != 0) return false;
    return RegisterMessageWindowClass(instance) == 0;
}

// The window is MainWindow, one of its children, or a window it owns: the help viewer,
// a program of its own on the old system, keeps its keys to itself.
bool OfMainWindow(HWND main, HWND window) {
    // GetParent gives a child's parent or a popup's owner, so one walk covers both; a null window,
    // as thread messages carry, gives false at once.
    for (HWND w = window; w; w = GetParent(w)) {
        if (w == main) return true;
    }
    return false;
}

}  // namespace

int MirevoMain(HINSTANCE instance, HINSTANCE previous, LPCSTR command_line, int show) {
    crt::srand(static_cast<UINT>(GetTickCount()));
    // ShowMessage loads its text through Instance and captions the box with Title, so both are set
    // before the first check that can fail.
    Instance = instance;
    lstrcpy(CommandLine, LeftText(command_line, sizeof CommandLine - 1));
    LoadString(instance, 2, Title, kPathBufferSize);
    LoadString(instance, 8, MemoryMessage, kTextBufferSize);
    if (!(GetWinFlags() & WF_ENHANCED)) {
        ShowMessage(0, 28, 1, MB_ICONHAND);
        return 255;
    }
    // The directory must end in a backslash, since the INI and help names are appended to it
    // directly.
    StartDirectory(CurrentDirectory);
    ChooseIniFiles("Mirevo", CurrentDirectory);
    OFSTRUCT of;
    char help[kPathBufferSize];
    lstrcpy(help, LeftText(JoinText(CurrentDirectory, "Mirevo.hlp"), sizeof help - 1));
    // Without a help file in the start directory the bare name is kept, with no directory.
    lstrcpy(HelpFile, OpenFile(help, &of, OF_EXIST) != HFILE_ERROR ? help : "Mirevo.hlp");
    ReadViewSettings(ProgramIni);
    DisplayMode = 1;
    if (RegisterLookClasses(instance, previous) != 0) return 255;
    // With a previous instance the window classes are taken as registered already.
    if (!previous && !RegisterClasses(instance)) {
        DeleteLookObjects();
        return 255;
    }
    TrackingSize.min_width = 230;
    TrackingSize.min_height = 120;
    // A maximised window hangs its frame over both screen edges: a 640 pixel screen with a 4 pixel
    // frame gives 648.
    TrackingSize.max_width =
        static_cast<short>(GetSystemMetrics(SM_CXSCREEN) + 2 * GetSystemMetrics(SM_CXFRAME));
    TrackingSize.max_height =
        static_cast<short>(GetSystemMetrics(SM_CYSCREEN) + 2 * GetSystemMetrics(SM_CYFRAME));
    HWND main =
        CreateWindow(kMainClass, Title, WS_OVERLAPPEDWINDOW, CurrentGeometry.x, CurrentGeometry.y,
                     CurrentGeometry.width, CurrentGeometry.height, 0, 0, instance, nullptr);
    if (!main) {
        ShowMessage(0, 4, 1, MB_ICONHAND);
        DeleteLookObjects();
        return 255;
    }
    // CreateWindow can hand back a window although a fatal error was reported during its creation,
    // so the flag is tested apart from the handle.
    if (FatalFlag) return 255;
    HACCEL accelerators = LoadAccelerators(instance, "ACCS_1");
    int how = ShowMode == SW_SHOWNORMAL ? show : ShowMode;
    // DesktopStart overrides both sources: SW_SHOWMAXIMIZED becomes SW_SHOWMINNOACTIVE, and only
    // SW_HIDE is kept.
    if (DesktopStart) how = ShowMode == SW_HIDE ? SW_HIDE : SW_SHOWMINNOACTIVE;
    ShowWindow(main, how);
    UpdateWindow(main);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        // A translated key has already reached MainWindow as a command; dispatching it too would
        // handle it twice.
        if (OfMainWindow(main, msg.hwnd) && TranslateAccelerator(main, accelerators, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // GetMessage returned 0 for WM_QUIT, whose wParam carries the exit code.
    return msg.wParam;
}
