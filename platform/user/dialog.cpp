// Dialogs: compiled templates, modal and modeless dialogs, the dialog procedure's
// defaults, and the keyboard of dialogs (Tab, arrows in a group, Enter, Esc, mnemonics).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "platform/user/controls.h"
#include "platform/user/dialog_template.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_state.h"
#include "win/kernel.h"

namespace win::user {

namespace {

// Builds dialogs from templates, runs modal ones in their own message loop, and gives them their
// keyboard. Build makes the window and its controls and sends WM_INITDIALOG; RunModal then pumps
// messages, letting IsDialogMessage take keys first, until EndDialog has marked the state as
// ended. Messages to a dialog window go through DefDlgProc, which asks the program's dialog
// procedure before DialogDefaults. These paths meet in the state kept here per dialog window: it
// is entered in Build and erased on WM_NCDESTROY, so code that may have run a handler must look it
// up again.
struct DialogState {
    bool modal = false;
    bool ended = false;
    int result = 0;
    WORD default_id = 0;
    HWND focus = 0;          // the control that had the focus, given back on activation
    HWND shown_default = 0;  // the push button drawn as the default one
};

// One flag for all modal loops, which can nest. RunModal clears it before its loop and writes it
// again as the loop ends, so it tells of the loop that ended last.
bool& QuitFlag() {
    static bool quit = false;
    return quit;
}

std::map<HWND, DialogState>& Dialogs() {
    static std::map<HWND, DialogState> dialogs;
    return dialogs;
}

// Null for a window that Build did not make, and for one already past WM_NCDESTROY. The pointer is
// good only until the dialog is destroyed.
DialogState* StateOf(HWND h) {
    auto it = Dialogs().find(h);
    return it == Dialogs().end() ? nullptr : &it->second;
}

DWORD StyleOf(HWND h) {
    return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
}

// By the control's own style, as Windows tells tab stops: at WM_INITDIALOG the dialog is
// still hidden, and its first tab stop must be found then.
bool Usable(HWND h) {
    return (GetWindowLong(h, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(h);
}

std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// The message goes along so that a control can answer for that very key; null asks what it wants
// in general.
UINT CodeOf(HWND control, MSG* msg) {
    return static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, 0, PointerToLParam(msg)));
}

// Both codes count because ShowDefault moves the default look between buttons, so the same button
// may answer with either.
bool IsPushButton(HWND control) {
    return (CodeOf(control, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The push button that looks like the default: the focused one, or the dialog's own.
void ShowDefault(HWND dialog, HWND focus) {
    DialogState* d = StateOf(dialog);
    if (!d) return;
    // With OK as the dialog's default, focus on Cancel gives Cancel the heavy border; focus on an
    // edit control gives it back to OK. default_id itself does not change here.
    HWND want = focus && IsPushButton(focus) ? focus : GetDlgItem(dialog, d->default_id);
    // The default id may belong to a control that is no push button, which must not be sent a
    // button style.
    if (want && !IsPushButton(want)) want = 0;
    if (want == d->shown_default) return;
    // The button drawn as default may have been destroyed since the last call.
    if (d->shown_default && IsWindow(d->shown_default)) {
        SendMessage(d->shown_default, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    d->shown_default = want;
    if (want) SendMessage(want, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// The one way the keyboard code moves the focus: an edit control gets its whole text selected (0
// to 0xFFFF), so that typing replaces it, and the default look follows.
void FocusControl(HWND dialog, HWND control) {
    if (!control) return;
    if (CodeOf(control, nullptr) & DLGC_HASSETSEL) {
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    }
    SetFocus(control);
    ShowDefault(dialog, control);
}

// Acts as if the control had been clicked. The message is sent even when no control has the id, so
// Esc reaches a dialog without a Cancel button; a disabled control only beeps.
void Command(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    if (control && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control, BN_CLICKED));
}

// The control whose text has the mnemonic c, from the one after the focus on.
HWND FindMnemonic(HWND dialog, unsigned c) {
    // MnemonicOf gives lower case, while virtual keys of letters are upper case: 'O' is 79, and 79
    // + 32 is 'o'. Callers must not pass 0, which would match a control without a mnemonic.
    if (c >= 'A' && c <= 'Z') c += 32;
    std::vector<HWND> all = Controls(dialog);
    if (all.empty()) return 0;
    auto at = std::find(all.begin(), all.end(), GetFocus());
    // Starting after the focus lets a repeated key step through controls that share a mnemonic.
    // The focused control is tried last, when k reaches size - 1.
    std::size_t start = at == all.end() ? 0 : static_cast<std::size_t>(at - all.begin()) + 1;
    for (std::size_t k = 0; k < all.size(); ++k) {
        HWND h = all[(start + k) % all.size()];
        if (!Usable(h)) continue;
        UINT code = CodeOf(h, nullptr);
        // The text of other controls, such as an edit, is content and not a label, so an "&" in it
        // means nothing.
        if (!(code & (DLGC_STATIC | DLGC_BUTTON))) continue;
        if ((code & DLGC_STATIC) && ClassOf(h) == "static" && (StyleOf(h) & SS_NOPREFIX)) continue;
        if (MnemonicOf(WindowTextOf(h)) == c) return h;
    }
    return 0;
}

void ActivateMnemonic(HWND dialog, HWND h) {
    UINT code = CodeOf(h, nullptr);
    // The search below takes the next usable control that is not static, tab stop or not. The tab
    // order is only the fallback when none follows the label.
    if (code & DLGC_STATIC) {
        // A label names the control that follows it.
        HWND next = GetNextDlgTabItem(dialog, h, FALSE);
        std::vector<HWND> all = Controls(dialog);
        auto at = std::find(all.begin(), all.end(), h);
        for (auto it = at; it != all.end(); ++it) {
            if (*it != h && Usable(*it) && !(CodeOf(*it, nullptr) & DLGC_STATIC)) {
                next = *it;
                break;
            }
        }
        FocusControl(dialog, next);
        return;
    }
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        Command(dialog, GetDlgCtrlID(h));
        return;
    }
    // Check boxes and radio buttons take the focus before the click, so the click's handler finds
    // the focus already moved.
    FocusControl(dialog, h);
    ClickButton(h);
}

LRESULT DialogDefaults(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    // Null while CreateWindowEx is still running in Build, as the state is entered only
    // afterwards; each case that uses it checks.
    DialogState* d = StateOf(h);
    switch (message) {
        case WM_ERASEBKGND: {
            HDC dc = static_cast<HDC>(wparam);
            WORD type = IsMessageBoxWindow(h) ? CTLCOLOR_MSGBOX : CTLCOLOR_DLG;
            // The dialog sends this to itself, so its own procedure can choose the background
            // brush through DefDlgProc.
            auto brush = static_cast<HBRUSH>(SendMessage(h, WM_CTLCOLOR, dc, MAKELPARAM(h, type)));
            RECT r;
            GetClientRect(h, &r);
            if (brush) {
                FillRect(dc, &r, brush);
            } else {
                FillSolid(dc, r, GetSysColor(COLOR_WINDOW));
            }
            return 1;
        }
        // Closing is turned into a Cancel command, and the window stays until the program's
        // handler ends it. A disabled Cancel button blocks closing.
        case WM_CLOSE: {
            HWND cancel = GetDlgItem(h, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel)) {
                MessageBeep(0);
                return 0;
            }
            PostMessage(h, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
            return 0;
        }
        case WM_ACTIVATE:
            if (!d) return 0;
            // The control with the focus is remembered when the dialog goes inactive and gets it
            // back on return. On a first activation with nothing remembered, the first tab stop is
            // used.
            if (LOWORD(wparam) == WA_INACTIVE) {
                HWND f = GetFocus();
                if (f && IsChild(h, f)) d->focus = f;
            } else {
                HWND f = d->focus && IsWindow(d->focus) ? d->focus : GetNextDlgTabItem(h, 0, FALSE);
                if (f) {
                    SetFocus(f);
                    ShowDefault(h, f);
                }
            }
            return 0;
        // Focus given to the dialog window itself is handed on to the remembered control, so that
        // keys reach a control.
        case WM_SETFOCUS:
            if (d && d->focus && IsWindow(d->focus)) SetFocus(d->focus);
            return 0;
        case DM_GETDEFID:
            // The id is in the low word and DC_HASDEFID in the high word. Without the mark the
            // answer is 0, and Enter falls back to IDOK.
            if (d && d->default_id) return MAKELONG(d->default_id, DC_HASDEFID);
            return 0;
        case DM_SETDEFID:
            if (d) {
                d->default_id = static_cast<WORD>(wparam);
                // A focused push button keeps the default look even now; the new default shows
                // once the focus is elsewhere.
                ShowDefault(h, GetFocus());
            }
            return TRUE;
        // With lparam set, wparam is the handle of the control to go to; otherwise it is a
        // direction, nonzero for the previous tab stop.
        case WM_NEXTDLGCTL: {
            HWND to =
                lparam ? static_cast<HWND>(wparam) : GetNextDlgTabItem(h, GetFocus(), wparam != 0);
            FocusControl(h, to);
            return 0;
        }
        case WM_NCDESTROY:
            // From here StateOf gives null, which is also how RunModal's loop sees that its dialog
            // was destroyed.
            Dialogs().erase(h);
            return DefWindowProc(h, message, wparam, lparam);
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

// Makes the dialog of a template, hidden, and sends WM_INITDIALOG. 0 on failure.
HWND Build(HINSTANCE instance, const DialogTemplate& t, HWND owner, FARPROC procedure, LPARAM param,
           bool modal) {
    // Kept hidden so that WM_INITDIALOG can fill the controls before anything is seen. The
    // template's own WS_VISIBLE is looked at again at the end.
    DWORD style = t.style & ~WS_VISIBLE;
    DWORD ex_style = (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    // Dialog units are a quarter of the base width and an eighth of the base height. With base
    // units of 8 and 16 both factors are 2, so 100 by 50 units make 200 by 100 pixels.
    int x = t.x * 2, y = t.y * 2, width = t.cx * 2, height = t.cy * 2;
    // Placed from the owner's client area unless the template says screen coordinates.
    if (owner && !(t.style & DS_ABSALIGN) && !(style & WS_CHILD)) {
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        x += origin.x;
        y += origin.y;
    }
    const char* cls = t.class_name.empty() ? kDialogClass : t.class_name.c_str();
    // A child dialog sits in the owner itself; a popup or overlapped one belongs to the owner's
    // top-level window.
    HWND parent = (style & WS_CHILD) ? owner : TopLevelOf(owner);
    HWND h = CreateWindowEx(ex_style, cls, t.caption.c_str(), style, x, y, width, height, parent, 0,
                            instance, nullptr);
    if (!h) return 0;
    // The template gives the client area; the frame comes around it.
    RECT wr, cr;
    GetWindowRect(h, &wr);
    GetClientRect(h, &cr);
    // The frame is measured on the real window. If a window of 200 by 100 has a client area of 194
    // by 72, then 6 and 28 are added, and the new size of 206 by 128 leaves 200 by 100 inside.
    int fw = (wr.right - wr.left) - cr.right, fh = (wr.bottom - wr.top) - cr.bottom;
    if (fw || fh) {
        POINT at{wr.left, wr.top};
        if (style & WS_CHILD) ScreenToClient(parent, &at);
        MoveWindow(h, at.x, at.y, width + fw, height + fh, FALSE);
    }
    // Entered before the controls are made, and reset in case the handle has an entry already. The
    // reference stays good while other dialogs come and go, because std::map does not move its
    // elements.
    DialogState& d = Dialogs()[h];
    d = DialogState{};
    d.modal = modal;
    for (const DialogItem& item : t.items) {
        std::string item_class = item.class_name;
        HWND c = CreateWindowEx(0, item_class.c_str(), item.text.c_str(), item.style | WS_CHILD,
                                item.x * 2, item.y * 2, item.cx * 2, item.cy * 2, h,
                                static_cast<HMENU>(item.id), instance, nullptr);
        // One control that cannot be made fails the whole dialog; the controls already made go
        // with the window.
        if (!c) {
            DestroyWindow(h);
            return 0;
        }
        // The low four bits of a button's style are its kind. The first default push button wins,
        // and it counts as shown since it was created with that look.
        if (!d.default_id && item_class == "button" && (item.style & 0x0F) == BS_DEFPUSHBUTTON) {
            d.default_id = item.id;
            d.shown_default = c;
        }
    }
    // Set only after the controls exist, so the program's procedure is not called for messages
    // sent while they are being made.
    SetWindowLong(h, DWL_DLGPROC, ProcToLong(procedure));
    HWND first = GetNextDlgTabItem(h, 0, FALSE);
    // A nonzero answer accepts the first tab stop, which is only remembered here and gets the
    // focus on activation. Zero means the procedure set the focus itself, so that control is
    // remembered instead. The state is looked up again because the procedure may have destroyed
    // the dialog.
    if (SendMessage(h, WM_INITDIALOG, first, param)) {
        if (DialogState* s = StateOf(h)) s->focus = first;
        if (first && (CodeOf(first, nullptr) & DLGC_HASSETSEL)) {
            SendMessage(first, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        }
    } else if (DialogState* s = StateOf(h)) {
        HWND f = GetFocus();
        if (f && IsChild(h, f)) s->focus = f;
    }
    // Calling EndDialog in WM_INITDIALOG destroys a modeless dialog at once, so the handle may be
    // dead by now.
    if (!IsWindow(h)) return 0;
    if (t.style & WS_VISIBLE) ShowWindow(h, SW_SHOWNORMAL);
    return h;
}

// Nothing is returned when the resource is missing or cannot be loaded or parsed. The result is
// used after the resource is freed, so it must not point into the locked bytes.
std::optional<DialogTemplate> Load(HINSTANCE instance, LPCSTR name) {
    HRSRC found = FindResource(instance, name, RT_DIALOG);
    if (!found) return std::nullopt;
    HGLOBAL loaded = LoadResource(instance, found);
    if (!loaded) return std::nullopt;
    auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    std::optional<DialogTemplate> t;
    if (bytes) t = ParseDialogTemplate(bytes, SizeofResource(instance, found));
    UnlockResource(loaded);
    FreeResource(loaded);
    return t;
}

// Returns -1 when there is no template or the window could not be built, otherwise the value given
// to EndDialog. IDCANCEL is the answer when the dialog was destroyed without EndDialog or the
// program is quitting.
int RunModal(HINSTANCE instance, const std::optional<DialogTemplate>& t, HWND owner,
             FARPROC procedure, LPARAM param) {
    if (!t) return -1;
    HWND top_owner = TopLevelOf(owner);
    HWND h = Build(instance, *t, owner, procedure, param, true);
    QuitFlag() = false;
    if (!h) return -1;
    DialogState* d = StateOf(h);
    if (d && d->ended) {
        // Ended inside WM_INITDIALOG: never shown.
        int result = d->result;
        DestroyWindow(h);
        return result;
    }
    // Only an owner that was enabled is disabled and later enabled again. A nested dialog over an
    // already disabled owner thus leaves it disabled for the outer loop.
    bool owner_was_enabled = top_owner && IsWindowEnabled(top_owner);
    if (owner_was_enabled) EnableWindow(top_owner, FALSE);
    ShowWindow(h, SW_SHOWNORMAL);
    UpdateWindow(h);
    int result = IDCANCEL;
    bool quit = false;
    WPARAM quit_code = 0;
    while (true) {
        // Looked up on each turn, as the last message may have destroyed the dialog and erased its
        // state; the old pointer would dangle.
        d = StateOf(h);
        if (!d || !IsWindow(h)) break;
        // Tested before GetMessage, which could otherwise wait for a message that never comes
        // while a finished dialog stays up.
        if (d->ended) {
            result = d->result;
            break;
        }
        MSG m;
        // GetMessage gives 0 for WM_QUIT and so takes it off the queue. Its code is kept to post
        // it again below.
        if (!GetMessage(&m, 0, 0, 0)) {
            quit = true;
            quit_code = m.wParam;
            break;
        }
        // TRUE means the message was already used or dispatched. The rest, for windows outside the
        // dialog, is dispatched here, so they keep painting and working.
        if (!IsDialogMessage(h, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // The owner comes back first, so that it is the one activated when the dialog goes.
    if (owner_was_enabled && IsWindow(top_owner)) EnableWindow(top_owner, TRUE);
    if (IsWindow(h)) DestroyWindow(h);
    QuitFlag() = quit;
    // The loop that runs this one must end too.
    if (quit && !SessionOver()) PostQuitMessage(static_cast<int>(quit_code));
    return result;
}

}  // namespace

bool ModalLoopQuit() {
    return QuitFlag();
}

// Does nothing when the parent is not a dialog made by Build, so controls in ordinary windows can
// call it too.
void DialogControlFocused(HWND control) {
    HWND dialog = GetParent(control);
    if (dialog && StateOf(dialog)) ShowDefault(dialog, control);
}

LRESULT DialogClassProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefDlgProc(h, message, wparam, lparam);
}

}  // namespace win::user

using namespace win::user;

LRESULT DefDlgProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    FARPROC procedure = LongToProc(GetWindowLong(h, DWL_DLGPROC));
    // The procedure does not see WM_NCDESTROY and so cannot keep DialogDefaults from erasing the
    // state.
    if (procedure && message != WM_NCCREATE && message != WM_NCDESTROY) {
        // Cleared so that a result left by an earlier message is not returned for this one.
        SetWindowLong(h, DWL_MSGRESULT, 0);
        BOOL handled = FromFarProc<DialogProcedure>(procedure)(h, message, wparam, lparam);
        // The procedure may have destroyed the dialog; neither its window data nor the defaults
        // may be used then.
        if (!IsWindow(h)) return 0;
        if (handled) {
            // For these messages the procedure's return value is itself the answer, such as the
            // brush for WM_CTLCOLOR. For the others it only says "handled", and the answer is what
            // the procedure stored in DWL_MSGRESULT.
            switch (message) {
                case WM_CTLCOLOR:
                case WM_COMPAREITEM:
                case WM_VKEYTOITEM:
                case WM_CHARTOITEM:
                case WM_QUERYDRAGICON:
                case WM_INITDIALOG:
                    return handled;
                default:
                    return GetWindowLong(h, DWL_MSGRESULT);
            }
        }
    }
    return DialogDefaults(h, message, wparam, lparam);
}

int DialogBox(HINSTANCE instance, LPCSTR template_name, HWND owner, FARPROC procedure) {
    return DialogBoxParam(instance, template_name, owner, procedure, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR template_name, HWND owner, FARPROC procedure,
                   LPARAM init_param) {
    return RunModal(instance, Load(instance, template_name), owner, procedure, init_param);
}

int DialogBoxIndirectParam(HINSTANCE instance, const void* dialog_template, HWND owner,
                           FARPROC procedure, LPARAM init_param) {
    if (!dialog_template) return -1;
    // A template in memory carries no size; it is read no further than it says.
    auto t = ParseDialogTemplate(static_cast<const BYTE*>(dialog_template), 0xFFFF);
    return RunModal(instance, t, owner, procedure, init_param);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR template_name, HWND owner, FARPROC procedure) {
    return CreateDialogParam(instance, template_name, owner, procedure, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR template_name, HWND owner, FARPROC procedure,
                       LPARAM init_param) {
    auto t = Load(instance, template_name);
    if (!t) return 0;
    return Build(instance, *t, owner, procedure, init_param, false);
}

// A modal dialog is only marked: its window lives on until RunModal's loop sees the mark, and a
// second call before that replaces the result. A modeless dialog is destroyed at once and its
// result dropped.
void EndDialog(HWND dialog, int result) {
    DialogState* d = StateOf(dialog);
    if (!d) return;
    if (!d->modal) {
        DestroyWindow(dialog);
        return;
    }
    d->ended = true;
    d->result = result;
}

// TRUE means the message is finished, dispatched or used as a dialog key, and the caller must not
// dispatch it again. FALSE leaves it untouched, as it belongs to a window outside this dialog.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    HWND focus = GetFocus();
    HWND target = msg->hwnd;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    // TranslateMessage is needed here as well: it makes the WM_CHAR that brings a plain letter
    // back to the mnemonic case below.
    auto pass = [&] {
        TranslateMessage(msg);
        DispatchMessage(msg);
        return TRUE;
    };
    switch (msg->message) {
        case WM_KEYDOWN: {
            UINT code = CodeOf(target, msg);
            // Asked before any key gets its dialog meaning, so such a control receives even Tab,
            // Enter and Esc.
            if (code & DLGC_WANTALLKEYS) return pass();
            switch (msg->wParam) {
                case VK_TAB:
                    if (code & DLGC_WANTTAB) return pass();
                    FocusControl(dialog, GetNextDlgTabItem(dialog, focus, shift));
                    return TRUE;
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN: {
                    if (code & DLGC_WANTARROWS) return pass();
                    bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                    HWND next = GetNextDlgGroupItem(dialog, focus, back);
                    // In a group with one usable control the search comes back to the focus;
                    // clicking it again would send a needless notification.
                    if (next && next != focus) {
                        FocusControl(dialog, next);
                        // Radio buttons are chosen as the arrows reach them, while other controls
                        // only take the focus.
                        if (CodeOf(next, nullptr) & DLGC_RADIOBUTTON) ClickButton(next);
                    }
                    return TRUE;
                }
                case VK_RETURN: {
                    // A focused push button wins over the default one, which matches the look that
                    // ShowDefault gives it.
                    if (focus && IsChild(dialog, focus) && IsPushButton(focus)) {
                        Command(dialog, GetDlgCtrlID(focus));
                        return TRUE;
                    }
                    // Asked by message, so a dialog procedure can answer in place of the stored
                    // id.
                    DWORD def = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0));
                    Command(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
                    return TRUE;
                }
                case VK_ESCAPE:
                    Command(dialog, IDCANCEL);
                    return TRUE;
                default:
                    return pass();
            }
        }
        case WM_SYSKEYDOWN: {
            // Alt with a letter or digit: a mnemonic of the dialog, if it has one.
            int vk = msg->wParam;
            bool alnum = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
            if (alnum) {
                if (HWND h = FindMnemonic(dialog, static_cast<unsigned>(vk))) {
                    ActivateMnemonic(dialog, h);
                    return TRUE;
                }
            }
            // An Alt key without a match goes on as usual, so it can still reach a menu.
            return pass();
        }
        case WM_CHAR: {
            UINT code = CodeOf(target, msg);
            // A control that takes text gets its characters; a plain letter works as a mnemonic
            // only when the focus is on something like a button.
            if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return pass();
            auto c = static_cast<unsigned>(msg->wParam);
            // Space and the control characters, such as Enter (13) and Esc (27), are left out,
            // which also keeps 0 away from FindMnemonic.
            if (HWND h = c > ' ' ? FindMnemonic(dialog, c) : 0) {
                ActivateMnemonic(dialog, h);
                return TRUE;
            }
            return pass();
        }
        default:
            return pass();
    }
}

// Uses the same factor of 2 as Build, and the two must agree: left 10 and right 60 become 20 and
// 120.
void MapDialogRect(HWND dialog, LPRECT rect) {
    (void)dialog;
    if (!rect) return;
    rect->left *= 2;
    rect->right *= 2;
    rect->top *= 2;
    rect->bottom *= 2;
}

// Width in the low word, height in the high word. The factor 2 in Build and MapDialogRect follows
// from these numbers (8 / 4 and 16 / 8), so they have to change together.
LONG GetDialogBaseUnits() {
    return MAKELONG(8, 16);
}

// Goes round the controls in window order. When no usable tab stop exists it gives back the
// control passed in, which is 0 if the search began with 0.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all = Controls(dialog);
    if (all.empty()) return 0;
    auto n = static_cast<std::ptrdiff_t>(all.size());
    auto at = std::find(all.begin(), all.end(), control);
    // An unknown or zero control starts just outside the list. With three controls, going forward
    // starts at 2, and (2 + 1) % 3 is the first; going back starts at 0 and wraps to 2, the last.
    std::ptrdiff_t start = at == all.end() ? (previous ? 0 : n - 1) : at - all.begin();
    for (std::ptrdiff_t k = 1; k <= n; ++k) {
        // The remainder of a negative number is negative in C++, so n is added before the second
        // remainder: -1 becomes 2 for three controls.
        std::ptrdiff_t i = ((start + (previous ? -k : k)) % n + n) % n;
        HWND h = all[static_cast<std::size_t>(i)];
        if ((StyleOf(h) & WS_TABSTOP) && Usable(h)) return h;
    }
    return control;
}

// Stays inside one group and wraps there, without asking for WS_TABSTOP. In A, B, C, D with
// WS_GROUP on A and D, going forward from C leads to A.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all = Controls(dialog);
    auto at = std::find(all.begin(), all.end(), control);
    if (at == all.end()) return control;
    // The group: from the control with WS_GROUP at or before it up to the next one.
    auto first = at;
    while (first != all.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
    // Starts one past the control, whose own WS_GROUP opens the group and must not end it.
    auto last = at + 1;
    while (last != all.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
    std::vector<HWND> group(first, last);
    auto n = static_cast<std::ptrdiff_t>(group.size());
    std::ptrdiff_t pos = std::find(group.begin(), group.end(), control) - group.begin();
    for (std::ptrdiff_t k = 1; k <= n; ++k) {
        std::ptrdiff_t i = ((pos + (previous ? -k : k)) % n + n) % n;
        HWND h = group[static_cast<std::size_t>(i)];
        if (Usable(h)) return h;
    }
    return control;
}

// Gives 0 when no control has the id, which a caller cannot tell from a control that answers 0.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wparam, lparam) : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    if (HWND control = GetDlgItem(dialog, id)) SetWindowText(control, text);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    // Emptied first, so the caller has a valid string even when the control does not exist.
    if (buffer && size > 0) buffer[0] = 0;
    HWND control = GetDlgItem(dialog, id);
    return control ? GetWindowText(control, buffer, size) : 0;
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
    char text[16];
    if (is_signed) {
        wsprintf(text, "%d", static_cast<int>(static_cast<std::int16_t>(value)));
    } else {
        wsprintf(text, "%u", static_cast<unsigned>(value));
    }
    SetDlgItemText(dialog, id, text);
}

// Accepts blanks, a minus sign if is_signed, digits and blanks again; anything else fails, as does
// an empty text. Failure returns 0, so only translated tells it from a real zero.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
    if (translated) *translated = FALSE;
    char text[64];
    if (!GetDlgItem(dialog, id)) return 0;
    GetDlgItemText(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' && is_signed) {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        // Stopping inside the loop keeps a long row of digits from overflowing: "70000" ends here
        // at its fifth digit.
        if (value > 65535) return 0;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return 0;
    if (negative) value = -value;
    // The loop lets through up to 65535, so the signed range is checked here: "40000" is good
    // unsigned but refused as signed, and "-32768" is just accepted.
    if (is_signed ? (value < -32768 || value > 32767) : value > 65535) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(value);
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

// Both ends of the range are included. Every other button in it is cleared, ids without a control
// are passed over, and a check_id outside the range leaves none checked.
void CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
    for (int id = first_id; id <= last_id; ++id) {
        SendDlgItemMessage(dialog, id, BM_SETCHECK, id == check_id ? 1 : 0, 0);
    }
}
