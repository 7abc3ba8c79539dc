/*
 * Runs the main window, from the start-up in Create to the release of everything in ShutDown.
 * WNDPROC hands messages to the helpers, and commands go on to ExecuteCommand. Names from the
 * command line or a drop wait in CommandLine until a posted command 102 brings OpenSequence to
 * fetch them; without one it asks by dialog. Layout, the move and size handlers and MinMaxInfo
 * share CurrentGeometry and TrackingSize, so a change of the ToolBar or the mode has to update
 * these before the window is fitted again.
 */
#include "app/main_window.h"

#include "animation/animation_engine.h"
#include "animation/desktop_display.h"
#include "app/application_state.h"
#include "app/commands_menu.h"
#include "app/dialog_box.h"
#include "app/help.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/wait_cursor.h"
#include "dialogs/about_dialog.h"
#include "dialogs/font_dialog.h"
#include "dialogs/fonts.h"
#include "dialogs/input_time_dialog.h"
#include "dialogs/open_dialog.h"
#include "dialogs/view_dialog.h"
#include "image/clipboard.h"
#include "image/device_bitmaps.h"
#include "image/load_file.h"
#include "image/merge_point.h"
#include "look/look.h"
#include "script/display_commands.h"
#include "script/message_board.h"
#include "script/script_engine.h"
#include "support/file_table.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "view/view_window.h"

int ShowMode = SW_SHOWNORMAL;
BOOL DesktopStart = FALSE;
BOOL FatalFlag = FALSE;
char ChosenName[kPathBufferSize] = "";
char ShownName[kPathBufferSize] = "";

namespace {

int Metric(int index) {
    return GetSystemMetrics(index);
}

// MainWindow's least width as the font scales it; the ToolBar, while shown, asks for more.
short font_min_width = 0;

// While the ToolBar is shown MainWindow is never narrower than its twelve buttons, so that
// none is cut off at the right.
void KeepToolBarInView() {
    // The buttons need this much client width, while tracking sizes count the outer window, hence
    // the frame at both sides.
    short least = static_cast<short>(ToolBarWidth() + 2 * Metric(SM_CXFRAME));
    // Starts from font_min_width and not from the present minimum, so that hiding the ToolBar lets
    // the window become narrow again.
    TrackingSize.min_width = ToolBarShown && least > font_min_width ? least : font_min_width;
}

int TextWidth(HWND window, LPCSTR text) {
    HDC dc = GetDC(window);
    // GetTextExtent packs the width into the low word and the height into the high word.
    int width = LOWORD(GetTextExtent(dc, text, lstrlen(text)));
    ReleaseDC(window, dc);
    return width;
}

// String 3 + " - " + the shown name, or the name alone when the room is narrower than
// that caption + 80.
void FileCaption(HWND window, int room) {
    char with_name[kPathBufferSize];
    LoadString(Instance, 3, with_name, sizeof with_name);
    lstrcpy(with_name, JoinText(JoinText(with_name, " - "), ShownName));
    // A caption 200 pixels wide needs a room of 280; at 279 the bare name is taken. The result
    // goes into Title, and the caller still has to set it on the window.
    if (static_cast<unsigned>(room) < static_cast<unsigned>(TextWidth(window, with_name) + 80)) {
        CopyText(Title, ShownName, kPathBufferSize);
    } else {
        CopyText(Title, with_name, kPathBufferSize);
    }
}

void SetCaptionOnSize(HWND window, int client_width) {
    // Of the four cases, only an open window with a file depends on the width, which is why the
    // caption is chosen again at each size.
    if (IsIconic(window)) {
        if (FileShown) {
            CopyText(Title, ShownName, kPathBufferSize);
        } else {
            LoadString(Instance, 2, Title, kPathBufferSize);
        }
    } else if (FileShown) {
        FileCaption(window, client_width);
    } else {
        LoadString(Instance, 3, Title, kPathBufferSize);
    }
    SetWindowText(window, Title);
}

// MainWindow's outer place and size as it stands. The client area less the frame, the
// caption and one menu row gives the same, except when a narrow window's menu bar wraps
// onto a second row: then that sum would move the window down a row at every fit.
void KeepOuterPlace(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    CurrentGeometry.x = static_cast<short>(r.left);
    CurrentGeometry.y = static_cast<short>(r.top);
}
void KeepOuterSize(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    CurrentGeometry.width = static_cast<short>(r.right - r.left);
    CurrentGeometry.height = static_cast<short>(r.bottom - r.top);
}

// Commands that size or lay out the view: off while MainWindow is an icon or maximised.
void EnableLayoutCommands(HWND window, BOOL enable) {
    static constexpr WORD kCommands[] = {301, 701, 304, 305, 306};
    for (WORD command : kCommands) {
        // The menu item of 701 stays grey in script mode, whatever the state of the window.
        BOOL item = enable && !(command == 701 && ScriptMode);
        EnableCommand(window, command, item ? MF_ENABLED : MF_GRAYED);
        HWND button = ToolBarButton(command);
        if (button) EnableWindow(button, enable);
    }
}

void Layout(HWND window, int w, int h) {
    EnableLayoutCommands(window, !(IsIconic(window) || IsZoomed(window)));
    // In script mode the caption is not this window's to choose, so a new size leaves it as it is.
    if (!ScriptMode) SetCaptionOnSize(window, w);
    KeepOuterSize(window);
    // A FrameSize of 0 stands for a margin of one text line.
    int m = FrameSize != 0 ? FrameSize : LineHeight;
    int bar = ToolBarShown ? kToolBarHeight : 0;
    // The margin is taken off at both sides and the ToolBar once, at the top. With a margin of 4
    // and no ToolBar, a client area of 400 by 300 gives a view of 392 by 292 at 4, 4.
    if (ViewWindow) MoveWindow(ViewWindow, m, m + bar, w - 2 * m, h - 2 * m - bar, TRUE);
}

void MinMaxInfo(MINMAXINFO* info) {
    info->ptMaxSize = {TrackingSize.max_width, TrackingSize.max_height};
    int screen_w = Metric(SM_CXSCREEN), screen_h = Metric(SM_CYSCREEN);
    // The window grows in place when its largest size fits there, else from the screen's edge. On
    // a screen 640 wide with a largest width of 400, x = 200 stays (600 fits) and x = 300 becomes
    // 0. A largest width of 700 fits nowhere, and the position Windows passed in stands.
    if (CurrentGeometry.x >= 0 && CurrentGeometry.x + TrackingSize.max_width <= screen_w) {
        info->ptMaxPosition.x = CurrentGeometry.x;
    } else if (TrackingSize.max_width <= screen_w) {
        info->ptMaxPosition.x = 0;
    }
    if (CurrentGeometry.y >= 0 && CurrentGeometry.y + TrackingSize.max_height <= screen_h) {
        info->ptMaxPosition.y = CurrentGeometry.y;
    } else if (TrackingSize.max_height <= screen_h) {
        info->ptMaxPosition.y = 0;
    }
    info->ptMinTrackSize = {TrackingSize.min_width, TrackingSize.min_height};
    info->ptMaxTrackSize = {TrackingSize.max_width, TrackingSize.max_height};
}

// Moves the directory part of a name (up to its last backslash, when that is not the
// first character) into CurrentDirectory and keeps the rest in the name.
void TakeDirectory(LPSTR name) {
    // In "c:\pics\a.bmp" the last backslash is at 7: the first 8 characters become the directory
    // and "a.bmp" stays. A name without a directory leaves CurrentDirectory alone.
    int slash = FindLastChar(name, '\\');
    if (slash <= 0) return;
    // The directory has to be copied out first, since the last step overwrites it in the name.
    CopyText(CurrentDirectory, LeftText(name, slash + 1), kPathBufferSize);
    ChangeDirectory(CurrentDirectory);
    CopyText(name, name + slash + 1, kPathBufferSize);
}

// A switch at the end of the command line (blanks around it trimmed) is taken off.
BOOL TakeSwitch(LPCSTR text) {
    int n = lstrlen(text);
    if (lstrcmpi(RightText(TrimText(CommandLine), n), text) != 0) return FALSE;
    int length = lstrlen(CommandLine);
    // The blank before the switch belongs to its text and goes with it: "a.bwa /show-min" has 15
    // characters, the switch 10, so the line is cut at 5 and "a.bwa" remains.
    CommandLine[length >= n ? length - n : 0] = 0;
    return TRUE;
}

int Create(HWND window) {
    MainWindow = window;
    // The logo appears only when no file was named at start.
    if (CommandLine[0] == 0) {
        LogoTime = 1000;
        HWND logo = CreateWindow(kLogoClass, "", WS_POPUPWINDOW | WS_VISIBLE, 0, 0, 0, 0, window, 0,
                                 Instance, nullptr);
        if (!logo) {
            // Create returns 0 after a failure too. The window is not refused; the quit message
            // that FatalError posts ends the program, and FatalFlag tells of it meanwhile.
            ShutDown(window, 9999);
            return 0;
        }
        UpdateWindow(logo);
        // Posted, not sent: the logo, painted just above, stays up while the rest of Create runs.
        PostMessage(logo, WM_CLOSE, 0, 0);
    }
    char compact[kPathBufferSize];
    GetPrivateProfileString("GlobalMemory", "compact", "", compact, sizeof compact, ProgramIni);
    // Asking for the largest possible block makes Windows compact the global heap.
    if (lstrcmpi(compact, "yes") == 0) GlobalCompact(-1);
    CurrentPicture = Picture{};
    ResetScriptTexts();
    InitFileTable();
    ReadDirectorySettings(ProgramIni);
    ReadOpenDefaults(ProgramIni, ".b*", "Kiv CurDir");
    SetUpFonts(window, ProgramIni, 500, 0, "Kiv Font");
    // The minimum sizes are meant for a line height of 14 and are scaled to the font in use, so
    // LineHeight has to be known here. A width of 200 at a line height of 21 becomes 4200 / 14 =
    // 300.
    TrackingSize.min_width =
        static_cast<short>(static_cast<short>(TrackingSize.min_width * LineHeight) / 14);
    TrackingSize.min_height =
        static_cast<short>(static_cast<short>(TrackingSize.min_height * LineHeight) / 14);
    // Kept before KeepToolBarInView can raise the minimum for the ToolBar.
    font_min_width = TrackingSize.min_width;
    View.x_extent = View.y_extent = 0;
    // Created without a size; Layout places it at the next WM_SIZE.
    ViewWindow = CreateWindow(kViewClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window,
                              static_cast<HMENU>(1), Instance, nullptr);
    if (!ViewWindow) {
        ShutDown(window, 9996);
        return 0;
    }
    // The view may exist although a fatal error was raised on the way. FatalError does not stop
    // its caller, so start-up has to look at the flag.
    if (FatalFlag) return 0;
    if (ToolBarShown) CreateToolBar(window);
    KeepToolBarInView();
    // Both commands need a picture; OpenSequence enables them after the first successful load.
    EnableCommand(window, 105, MF_GRAYED);
    EnableCommand(window, 201, MF_GRAYED);
    // Matches the initial DisplayMode of 1.
    CheckCommand(window, 304, MF_CHECKED);
    FileShown = FALSE;
    if (CommandLine[0] != 0) {
        // The switches go first: splitting off the directory and the test for ".bwa" both need the
        // file name at the end of the line.
        if (TakeSwitch(" /show-hide")) ShowMode = SW_HIDE;
        if (TakeSwitch(" /show-min")) ShowMode = SW_SHOWMINIMIZED;
        TakeDirectory(CommandLine);
        // Posted so that the file is loaded after the window's creation is over.
        PostMessage(window, WM_COMMAND, 102, 0);
        if (lstrcmpi(RightText(CommandLine, 4), ".bwa") == 0) DesktopStart = TRUE;
    }
    DragAcceptFiles(window, TRUE);
    return 0;
}

void DropFiles(HWND window, HDROP drop) {
    // A drop ends a running slide show, or its timer would soon replace the dropped picture.
    if (SlideShowTimer) {
        KillTimer(window, kSlideShowTimer);
        SlideShowTimer = 0;
    }
    SlideShowState = 0;
    AutoTimeGiven = FALSE;
    // Index 0xFFFF asks for the number of files; exactly one is accepted.
    if (DragQueryFile(drop, 0xFFFF, nullptr, 0) != 1) {
        ShowMessage(window, 26, 1, MB_ICONEXCLAMATION);
    } else {
        char name[kPathBufferSize];
        DragQueryFile(drop, 0, name, sizeof name);
        // With the directory split off first, only the bare name has to fit into CommandLine,
        // which is shorter than a path buffer.
        TakeDirectory(name);
        CopyText(CommandLine, name, sizeof CommandLine);
        SetActiveWindow(window);
        ShowWindow(window, SW_SHOWNORMAL);
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        PostMessage(window, WM_COMMAND, 102, 0);
    }
    // Frees the memory of the drop, also when it was refused.
    DragFinish(drop);
}

// Commands 102, 105 and 150 once their modes are set: a name from the command line or a
// drop, else the Open dialog (and for a new slide show the auto-time dialog), then the
// file into the view.
void OpenSequence(HWND window) {
    int answer = IDOK;
    if (CommandLine[0] != 0) {
        CopyText(ChosenName, AnsiLower(CommandLine), sizeof ChosenName);
        // Emptied at once, so that the next command 102 asks by dialog and does not load the same
        // file again.
        CommandLine[0] = 0;
    } else {
        answer = ShowDialog(window, "DLG_OPEN", OPENPROC);
        // The time is asked for once: AutoTimeGiven is set by the time later slides come through
        // here.
        if (SlideShowState != 0 && !AutoTimeGiven && answer == IDOK)
            answer = ShowDialog(window, "DLG_INPUT", INPUTTIMEPROC);
    }
    // A dialog that could not be made (-1) ends the slide show as Cancel does.
    if (answer != IDOK) {
        SlideShowState = 0;
        AutoTimeGiven = FALSE;
        return;
    }
    WaitCursor(1);
    // When the load fails, ShownName, the caption and the commands keep their earlier state.
    if (LoadFile(window, CurrentDirectory, ChosenName) == 0) {
        lstrcpy(ShownName, ChosenName);
        UpdateWindow(window);
        RepaintView(ViewWindow);
        // The view has just been painted directly, so its pending paint request is dropped.
        ValidateRect(ViewWindow, nullptr);
        // Has to follow the repaint, which would otherwise cover the mark.
        if (MergePointMode) ShowMergePoint(OverlayPoint.x, OverlayPoint.y);
        static constexpr WORD kFileButtons[] = {105, 201};
        for (WORD command : kFileButtons) {
            if (!(command == 105 && ScriptMode)) EnableCommand(window, command, MF_ENABLED);
            HWND button = ToolBarButton(command);
            if (button) EnableWindow(button, TRUE);
        }
        if (!ScriptMode) {
            // The room is the outer width less four frame widths: 400 with a frame of 4 leaves
            // 384, so the long caption may be up to 304 wide.
            FileCaption(window, CurrentGeometry.width - 4 * Metric(SM_CXFRAME));
            SetWindowText(window, Title);
        }
        FileShown = TRUE;
    }
    // Outside the test, so that a failed load gives the cursor back as well.
    WaitCursor(0);
}

void DefaultDisplay(HWND window) {
    if (CurrentGeometry.x < 0) CurrentGeometry.x = 0;
    if (CurrentGeometry.y < 0) CurrentGeometry.y = 0;
    int screen_w = Metric(SM_CXSCREEN), screen_h = Metric(SM_CYSCREEN);
    // A width that is not set is -32768, so the sum stays below the screen width and the block is
    // skipped. On a screen of 640, a width of 400 at x = 300 moves x to 240. A width of 800 would
    // give x = -160, so x becomes 0, the requested x is dropped and the width is cut to 640. The
    // request itself is changed, and later calls start from the cut value.
    if (RequestedGeometry.width + CurrentGeometry.x > screen_w) {
        CurrentGeometry.x = static_cast<short>(screen_w - RequestedGeometry.width);
        if (CurrentGeometry.x < 0) {
            RequestedGeometry.x = kGeometryNotSet;
            CurrentGeometry.x = 0;
        }
        RequestedGeometry.width = static_cast<short>(screen_w - CurrentGeometry.x);
    }
    if (RequestedGeometry.height + CurrentGeometry.y > screen_h) {
        CurrentGeometry.y = static_cast<short>(screen_h - RequestedGeometry.height);
        if (CurrentGeometry.y < 0) {
            RequestedGeometry.y = kGeometryNotSet;
            CurrentGeometry.y = 0;
        }
        RequestedGeometry.height = static_cast<short>(screen_h - CurrentGeometry.y);
    }
    const WindowGeometry& r = RequestedGeometry;
    // With nothing asked for, the window is not moved.
    if (r.x == kGeometryNotSet && r.y == kGeometryNotSet && r.width == kGeometryNotSet &&
        r.height == kGeometryNotSet)
        return;
    if (r.x != kGeometryNotSet) CurrentGeometry.x = r.x;
    if (r.y != kGeometryNotSet) CurrentGeometry.y = r.y;
    if (r.width != kGeometryNotSet) CurrentGeometry.width = r.width;
    if (r.height != kGeometryNotSet) CurrentGeometry.height = r.height;
    // MoveWindow sends WM_MOVE and WM_SIZE, whose handlers rewrite CurrentGeometry while the call
    // runs; the copy keeps the wanted figures.
    WindowGeometry moved = CurrentGeometry;
    MoveWindow(window, moved.x, moved.y, moved.width, moved.height, TRUE);
    // An empty range hides the scroll bar.
    SetScrollRange(ViewWindow, SB_VERT, 0, 0, TRUE);
    SetScrollRange(ViewWindow, SB_HORZ, 0, 0, TRUE);
}

void FitToMode(HWND window) {
    // Without a picture there is nothing to fit to, and the window keeps its size.
    if (!CurrentPicture.bitmap) return;
    if (DisplayMode != 0) {
        FitWindowToPicture(window, CurrentPicture.bitmap);
    } else {
        FitWindowToView(window, CurrentPicture.bitmap);
    }
}

void ToggleToolBar(HWND window) {
    if (ToolBarShown) {
        for (HWND& button : ToolBarButtons) {
            if (button) SendMessage(button, WM_CLOSE, 0, 0);
            // The loop variable is a reference, so this clears the entry in ToolBarButtons and no
            // handle of a closed button remains.
            button = 0;
        }
        ToolBarShown = FALSE;
        CheckCommand(window, 302, MF_UNCHECKED);
    } else {
        CreateToolBar(window);
    }
    // Needs the new ToolBarShown, and has to come before the fitting below, which works with the
    // new minimum.
    KeepToolBarInView();
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    RECT r;
    GetClientRect(window, &r);
    // The outer size has not changed, so Windows sends no WM_SIZE of its own; this one makes
    // Layout move the view up or down by the ToolBar's height.
    SendMessage(window, WM_SIZE, 0, MAKELPARAM(r.right, r.bottom));
    FitToMode(window);
    // Raising the minimum does not widen a window by itself, and without a picture FitToMode did
    // nothing. A window 300 wide with a new minimum of 420 is widened here.
    if (!CurrentPicture.bitmap && !IsIconic(window) && !IsZoomed(window) &&
        CurrentGeometry.width < TrackingSize.min_width) {
        MoveWindow(window, CurrentGeometry.x, CurrentGeometry.y, TrackingSize.min_width,
                   CurrentGeometry.height, TRUE);
    }
}

void SetDisplayMode(HWND window, WPARAM command) {
    static constexpr WORD kModes[] = {304, 305, 306};
    for (WORD mode : kModes) {
        HWND button = ToolBarButton(mode);
        if (!button) continue;
        // The three buttons act as one group: word 0 is 1 in the chosen one and 0 in the others,
        // and the repaint shows it at once.
        SetWindowWord(button, 0, mode == command ? 1 : 0);
        InvalidateRect(button, nullptr, TRUE);
        UpdateWindow(button);
    }
    for (WORD mode : kModes)
        CheckCommand(window, mode, mode == command ? MF_CHECKED : MF_UNCHECKED);
    // Command 306 gives 0, the stretched mode. FitToMode reads DisplayMode, so it has to be set
    // first.
    DisplayMode = command == 304 ? 1 : command == 305 ? 2 : 0;
    FitToMode(window);
}

}  // namespace

int ExecuteCommand(HWND main_window, WPARAM command) {
    switch (command) {
        case 150:
            // A new slide show forgets the earlier time, so that OpenSequence asks for it again.
            SlideShowState = 1;
            AutoTimeGiven = FALSE;
            EndMergePoint();
            OpenSequence(main_window);
            return 1;
        // SlideShowState is left alone here, because the slide-show timer posts this same command
        // for the next picture.
        case 102:
            EndMergePoint();
            OpenSequence(main_window);
            return 1;
        case 105:
            // Merging ends a slide show, and its mode has to be set before OpenSequence loads the
            // file.
            SlideShowState = 0;
            StartMergePoint();
            OpenSequence(main_window);
            return 1;
        case 199:
            SendMessage(main_window, WM_CLOSE, 0, 0);
            return 1;
        case 201:
            CopyPictureToClipboard(main_window, CurrentPicture.bitmap, CurrentPicture.palette);
            return 1;
        case 301:
            DefaultDisplay(main_window);
            return 1;
        case 302:
            ToggleToolBar(main_window);
            return 1;
        case 304:
        case 305:
        case 306:
            SetDisplayMode(main_window, command);
            return 1;
        case 901:
            OpenHelp(main_window, nullptr);
            return 1;
        case 903:
            OpenHelp(main_window, kHelpVersionHistory);
            return 1;
        case 701:
            ShowDialog(main_window, kViewDialog, VIEWPROC);
            return 1;
        case 702:
        case 703:
            OpenFontDialog(main_window, static_cast<WORD>(command));
            return 1;
        case 999:
            lstrcpy(AboutVersion, "8.00");
            lstrcpy(AboutNotice, "(C) The Mirevista developers");
            ShowDialog(main_window, kAboutDialog, ABOUTPROC);
            return 1;
        case 1001:
            RunScriptStep(main_window);
            return 1;
        case 1002:
            ShowMessageBoard(main_window);
            return 1;
        case 1003:
            ShowInputBox(main_window);
            return 1;
        // Tells the caller that the number is no command of this window.
        default:
            return 0;
    }
}

LRESULT WNDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            return Create(window);
        case WM_DESTROY:
            // Code 0 releases everything without a fatal message.
            ShutDown(window, 0);
            PostQuitMessage(0);
            return 0;
        case WM_MOVE:
            KeepOuterPlace(window);
            return 0;
        case WM_SIZE:
            Layout(window, LOWORD(lparam), HIWORD(lparam));
            return 0;
        case WM_ACTIVATE:
            if (wparam != WA_INACTIVE && ViewWindow) {
                RepaintView(ViewWindow);
                ValidateRect(ViewWindow, nullptr);
            }
            return 0;
        case WM_SETFOCUS:
            // The view takes the keyboard, so that keys typed while this window is active reach
            // it.
            if (ViewWindow) SetFocus(ViewWindow);
            return 0;
        case WM_PAINT:
            PaintMainFrame(window, ToolBarShown ? kToolBarHeight : 0, View.y_maximum > 0,
                           View.x_maximum > 0);
            return 0;
        case WM_QUERYOPEN:
            // Answering 0 keeps the icon from being opened while the desktop display is on.
            if (DesktopMode) return 0;
            return DefWindowProc(window, message, wparam, lparam);
        case WM_GETMINMAXINFO:
            MinMaxInfo(LParamTo<MINMAXINFO>(lparam));
            return 0;
        case WM_COMMAND:
            // Any command stops the wait for the next slide first, or the timer could post a
            // further 102 behind an open dialog.
            if (SlideShowTimer) {
                KillTimer(window, kSlideShowTimer);
                SlideShowTimer = 0;
            }
            ExecuteCommand(window, wparam);
            return 0;
        case WM_TIMER:
            if (wparam == kSlideShowTimer) {
                // Windows timers repeat, so this one is ended at each tick and serves for one
                // slide. While the window is an icon no command follows, and the slide show rests.
                KillTimer(window, kSlideShowTimer);
                SlideShowTimer = 0;
                if (!IsIconic(window)) PostMessage(window, WM_COMMAND, 102, 0);
            } else {
                // The other timers belong to the animation.
                AdvanceCel(window);
            }
            return 0;
        case WM_DROPFILES:
            DropFiles(window, static_cast<HDROP>(wparam));
            return 0;
        case WM_PALETTECHANGED:
            RealizeOnPaletteChange(window, wparam, CurrentPicture.palette);
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

// Can run twice, after a failed start-up and again at WM_DESTROY, so each step has to bear being
// repeated; the timer's id is cleared for that reason.
int ShutDown(HWND main_window, int code) {
    RestoreDesktop();
    // Timers 1 and 3, the input hook, and every frame and cel bitmap the play list owns.
    StopContinuousDisplay(main_window, TRUE);
    if (SlideShowTimer) {
        KillTimer(main_window, kSlideShowTimer);
        SlideShowTimer = 0;
    }
    DeleteLookObjects();
    CloseAllSlots();
    DeleteCurrentPicture();
    EndMergePoint();
    FreeScriptTable();
    DeleteInstallerFiles(ChosenName);
    CloseHelp(main_window);
    // Comes last, so that the resources are released before the message box waits for the user.
    if (code != 0) FatalError(main_window, code);
    return code;
}

void FatalError(HWND main_window, int code) {
    ShowMessageArg(main_window, 30, static_cast<LONG>(code), 1, MB_ICONHAND);
    // Only posts the quit message and returns; the code becomes the program's exit code once the
    // message loop reads it.
    PostQuitMessage(code);
    FatalFlag = TRUE;
}

// Sets this file's public variables back to their start-up values. It closes no window and frees
// nothing, and font_min_width is left to the next Create.
void ResetMainWindow() {
    ShowMode = SW_SHOWNORMAL;
    DesktopStart = FALSE;
    FatalFlag = FALSE;
    ChosenName[0] = ShownName[0] = 0;
}
