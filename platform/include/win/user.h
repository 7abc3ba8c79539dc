// USER: window classes and windows, the message queue, painting, geometry, input,
// focus and capture, timers, menus and accelerators, hooks, the clipboard and the
// desktop window.
#pragma once

#include "win/types.h"

// ---------------------------------------------------------------------------------------
// Pointers in 32-bit parameters
// ---------------------------------------------------------------------------------------

// Message parameters and window longs are 32 bits wide, host pointers are not: a pointer
// travels as a 32-bit stand-in that the layer maps back. Null stays 0.
LPARAM PointerToLParam(const void* pointer);
// The pointer a stand-in stands for; null for 0 or for a value that is not a stand-in.
void* LParamToPointer(LPARAM value);
template <typename T>
T* LParamTo(LPARAM value) {
    // LParamToPointer gives a plain void pointer although PointerToLParam accepts a pointer to
    // const. The const is lost on the way, so name a const T when the sender's object must not be
    // written.
    return static_cast<T*>(LParamToPointer(value));
}
// The same for procedures (GWL_WNDPROC, GCL_WNDPROC).
LONG ProcToLong(FARPROC procedure);
// The result is a FARPROC, which takes no arguments. Give it to CallWindowProc, or turn it back
// into its real type with FromFarProc before calling it.
FARPROC LongToProc(LONG value);

// ---------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// This is the top bit of a DWORD, so the style of a popup window read through GetWindowLong is a
// negative LONG. Test it with a mask, not by comparing sizes.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// The two bits of WS_BORDER and WS_DLGFRAME together: 0x00800000 | 0x00400000 = 0x00C00000. A test
// for a caption must compare (style & WS_CAPTION) with WS_CAPTION, because a window with just a
// border also gives a nonzero result.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
// WS_GROUP and WS_TABSTOP have the same bits as WS_MINIMIZEBOX and WS_MAXIMIZEBOX below. Which
// meaning holds depends on the window: a control in a dialog reads them as grouping and tab order,
// a framed window as caption buttons.
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_ICONIC = WS_MINIMIZE;
inline constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
// The parts add up to 0x00CF0000. WS_OVERLAPPED contributes nothing because it is 0, so an
// overlapped window is recognised by the absence of WS_POPUP and WS_CHILD, not by a bit of its
// own.
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
// Extended styles are a separate set of bits that reuse low values. They go into the ex_style
// argument of CreateWindowEx and are read with GWL_EXSTYLE; mixing them into the ordinary style
// argument would set unrelated bits.
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_NOCLOSE = 0x0200;
inline constexpr UINT CS_SAVEBITS = 0x0800;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;

// This is the 16-bit pattern 0x8000 written as a negative number. The coordinates are host ints
// here, and 0x8000 as an int would be 32768 and would not compare equal to this constant.
inline constexpr int CW_USEDEFAULT = -32768;

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
// GetMessage answers 0 when it takes this message out of the queue, which is what ends a message
// loop. PostQuitMessage is the usual way to cause it.
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_QUERYOPEN = 0x0013;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_ENDSESSION = 0x0016;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_WININICHANGE = 0x001A;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_CHILDACTIVATE = 0x0022;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_PAINTICON = 0x0026;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_DELETEITEM = 0x002D;
inline constexpr UINT WM_VKEYTOITEM = 0x002E;
inline constexpr UINT WM_CHARTOITEM = 0x002F;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_COMPAREITEM = 0x0039;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
// The ten non-client mouse messages run in the same order as the client ones and lie 0x0160 below
// them: WM_NCLBUTTONDOWN is 0x00A1 and WM_LBUTTONDOWN is 0x0201. They are outside WM_MOUSEFIRST to
// WM_MOUSELAST, so a filter on that range does not pick them up.
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr UINT WM_NCMBUTTONUP = 0x00A8;
inline constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
// WM_KEYFIRST and WM_KEYLAST are the bounds for the first and last arguments of GetMessage and
// PeekMessage. WM_KEYFIRST equals WM_KEYDOWN, so both cannot be case labels of one switch.
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_DEADCHAR = 0x0103;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_SYSDEADCHAR = 0x0107;
inline constexpr UINT WM_KEYLAST = 0x0108;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_MENUCHAR = 0x0120;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
// The lower bound of the client mouse messages, equal to WM_MOUSEMOVE. With WM_MOUSELAST it forms
// an inclusive filter range from 0x0200 to 0x0209.
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSELAST = 0x0209;
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr UINT WM_RENDERFORMAT = 0x0305;
inline constexpr UINT WM_RENDERALLFORMATS = 0x0306;
inline constexpr UINT WM_DESTROYCLIPBOARD = 0x0307;
inline constexpr UINT WM_DRAWCLIPBOARD = 0x0308;
inline constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
inline constexpr UINT WM_PALETTEISCHANGING = 0x0310;
inline constexpr UINT WM_PALETTECHANGED = 0x0311;
// The start of the numbers a window class may define for itself, written as WM_USER + n. Such a
// number has a meaning only for the class that defined it, so do not send it to windows of another
// class.
inline constexpr UINT WM_USER = 0x0400;

// WM_SYSCOMMAND commands.
inline constexpr WPARAM SC_SIZE = 0xF000;
// The SC_ values leave their low four bits clear because Windows uses those bits of wParam itself.
// Mask before comparing: 0xF012 & 0xFFF0 = 0xF010, which is SC_MOVE, while a direct comparison
// would miss it.
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_NEXTWINDOW = 0xF040;
inline constexpr WPARAM SC_PREVWINDOW = 0xF050;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_VSCROLL = 0xF070;
inline constexpr WPARAM SC_HSCROLL = 0xF080;
inline constexpr WPARAM SC_MOUSEMENU = 0xF090;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr WPARAM SC_TASKLIST = 0xF130;
inline constexpr WPARAM SC_ICON = SC_MINIMIZE;
inline constexpr WPARAM SC_ZOOM = SC_MAXIMIZE;

// Scroll bars: which bar, and the codes of WM_HSCROLL and WM_VSCROLL.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;
// The scroll codes have vertical and horizontal names for one number, so SB_LINEUP and SB_LINELEFT
// are both 0. One handler can serve both directions, but a switch may use just one name of such a
// pair.
inline constexpr WPARAM SB_LINEUP = 0;
inline constexpr WPARAM SB_LINELEFT = 0;
inline constexpr WPARAM SB_LINEDOWN = 1;
inline constexpr WPARAM SB_LINERIGHT = 1;
inline constexpr WPARAM SB_PAGEUP = 2;
inline constexpr WPARAM SB_PAGELEFT = 2;
inline constexpr WPARAM SB_PAGEDOWN = 3;
inline constexpr WPARAM SB_PAGERIGHT = 3;
// SB_THUMBPOSITION reports where the thumb was released, and SB_THUMBTRACK reports positions while
// it is still being dragged. A window that redraws slowly can ignore the second and act on the
// first.
inline constexpr WPARAM SB_THUMBPOSITION = 4;
inline constexpr WPARAM SB_THUMBTRACK = 5;
inline constexpr WPARAM SB_TOP = 6;
inline constexpr WPARAM SB_LEFT = 6;
inline constexpr WPARAM SB_BOTTOM = 7;
inline constexpr WPARAM SB_RIGHT = 7;
inline constexpr WPARAM SB_ENDSCROLL = 8;

// Menus: item flags (AppendMenu, InsertMenu, ModifyMenu, GetMenuState) and how an item
// is named (MF_BYCOMMAND by its id, searched through the popups; MF_BYPOSITION by place).
inline constexpr UINT MF_INSERT = 0x0000;
inline constexpr UINT MF_CHANGE = 0x0080;
// This value is also MF_OWNERDRAW, just as MF_CHANGE is also MF_HILITE and MF_END. A menu flag can
// therefore be read only in the context of the call or data it belongs to; an operation flag must
// not be mixed into the flags of an item.
inline constexpr UINT MF_APPEND = 0x0100;
inline constexpr UINT MF_DELETE = 0x0200;
inline constexpr UINT MF_REMOVE = 0x1000;
// Zero, so it is what a call gets when neither way of naming an item is given, and it cannot be
// tested with a mask. Test MF_BYPOSITION instead. MF_ENABLED, MF_UNCHECKED, MF_STRING and
// MF_UNHILITE are zero too and mean that the opposite bit is absent.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_UNHILITE = 0x0000;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_SYSMENU = 0x2000;
inline constexpr UINT MF_HELP = 0x4000;
inline constexpr UINT MF_MOUSESELECT = 0x8000;
// The last item of a level in a compiled menu resource.
inline constexpr UINT MF_END = 0x0080;

// TrackPopupMenu flags.
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
// The alignment tells which part of the popup lies at x: its left edge, its centre or its right
// edge. The three values are alternatives and are not meant to be combined.
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;

// WM_MENUCHAR answers (high word).
inline constexpr WORD MNC_IGNORE = 0;
// The answer is put together with MAKELONG, the item's position in the low word and the MNC_ code
// in the high word. MAKELONG(3, MNC_EXECUTE) gives 0x00020003, which chooses the item at position
// 3.
inline constexpr WORD MNC_CLOSE = 1;
inline constexpr WORD MNC_EXECUTE = 2;
inline constexpr WORD MNC_SELECT = 3;

// Accelerator table entries: flags of a compiled entry.
inline constexpr BYTE FVIRTKEY = 0x01;
// These are bits of one byte and combine: a virtual key with Shift and Control is FVIRTKEY |
// FSHIFT | FCONTROL = 0x0D. Without FVIRTKEY the key of the entry is a character code rather than
// a virtual key.
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

// WM_SIZE types.
inline constexpr WPARAM SIZE_RESTORED = 0;
// These numbers are not the SW_ commands: minimized is 1 here but SW_SHOWMINIMIZED is 2, and
// maximized is 2 here but SW_SHOWMAXIMIZED is 3. Do not pass the wParam of WM_SIZE on to
// ShowWindow.
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_ACTIVATE states and WM_MOUSEACTIVATE answers.
inline constexpr WPARAM WA_INACTIVE = 0;
// Activation by other means than a mouse click gives 1, by a click 2. To find out whether the
// window became active, compare with WA_INACTIVE; a comparison with WA_ACTIVE would miss the
// clicks.
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;
inline constexpr LRESULT MA_ACTIVATE = 1;
// The window is activated but the click that did it is discarded, so it does not also press or
// select something. MA_NOACTIVATE is the reverse: no activation, but the click is delivered.
inline constexpr LRESULT MA_ACTIVATEANDEAT = 2;
inline constexpr LRESULT MA_NOACTIVATE = 3;

// WM_CTLCOLOR types (high word of lParam).
inline constexpr WORD CTLCOLOR_MSGBOX = 0;
// The type is compared with HIWORD of lParam; the low word holds the handle of the control that is
// about to be drawn.
inline constexpr WORD CTLCOLOR_EDIT = 1;
inline constexpr WORD CTLCOLOR_LISTBOX = 2;
inline constexpr WORD CTLCOLOR_BTN = 3;
inline constexpr WORD CTLCOLOR_DLG = 4;
inline constexpr WORD CTLCOLOR_SCROLLBAR = 5;
inline constexpr WORD CTLCOLOR_STATIC = 6;

// Hit-test codes (WM_NCHITTEST).
inline constexpr LRESULT HTERROR = -2;
// The negative codes need care once they travel in a 16-bit wParam: -1 becomes 0xFFFF, or 65535,
// and no longer equals HTTRANSPARENT. LoSigned extends the sign again and gives -1.
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTSYSMENU = 3;
inline constexpr LRESULT HTGROWBOX = 4;
inline constexpr LRESULT HTSIZE = 4;
inline constexpr LRESULT HTMENU = 5;
inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;
inline constexpr LRESULT HTREDUCE = 8;
inline constexpr LRESULT HTMINBUTTON = 8;
inline constexpr LRESULT HTZOOM = 9;
inline constexpr LRESULT HTMAXBUTTON = 9;
// The eight sizing edges and corners are consecutive, from HTLEFT at 10 to HTBOTTOMRIGHT at 17, so
// one range test recognises a hit on the sizing frame. Keep the order if codes are added.
inline constexpr LRESULT HTLEFT = 10;
inline constexpr LRESULT HTRIGHT = 11;
inline constexpr LRESULT HTTOP = 12;
inline constexpr LRESULT HTTOPLEFT = 13;
inline constexpr LRESULT HTTOPRIGHT = 14;
inline constexpr LRESULT HTBOTTOM = 15;
inline constexpr LRESULT HTBOTTOMLEFT = 16;
inline constexpr LRESULT HTBOTTOMRIGHT = 17;
inline constexpr LRESULT HTBORDER = 18;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
// Because SW_HIDE is 0 and this is 1, a BOOL passed to ShowWindow hides or shows the window
// normally. That also restores a minimized or maximized one, where SW_SHOW keeps its present size
// and state.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// SetWindowPos flags and places.
inline constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO flags switch parts of the call off, so flags of 0 move, size, reorder and activate
// the window at once. To recalculate just the frame after a style change, pass SWP_NOSIZE |
// SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED, which is 0x0027.
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
// HWND_TOP and HWND_BOTTOM are places, not windows, and have this meaning just in the insert_after
// argument. Elsewhere 0 stands for no window. Any real handle in that argument puts the window
// directly behind that one.
inline constexpr HWND HWND_TOP = 0;
inline constexpr HWND HWND_BOTTOM = 1;

// GetWindow relations.
inline constexpr UINT GW_HWNDFIRST = 0;
// First, last, next and previous walk the siblings of the given window in Z order, from the top
// down. To visit the children of a window, start with GW_CHILD and follow GW_HWNDNEXT until the
// result is 0.
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// Window and class words and longs.
inline constexpr int GWL_WNDPROC = -4;
// Negative indexes name fields the system keeps; indexes from 0 up are byte offsets into the extra
// bytes. The letters tell which access function fits: GWW_ and GCW_ go with the word functions,
// GWL_ and GCL_ with the long ones. The number alone is ambiguous, since -12 is both GWW_ID and
// GCW_HCURSOR.
inline constexpr int GWW_HINSTANCE = -6;
inline constexpr int GWW_HWNDPARENT = -8;
inline constexpr int GWW_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GCW_HBRBACKGROUND = -10;
inline constexpr int GCW_HCURSOR = -12;
inline constexpr int GCW_HICON = -14;
inline constexpr int GCW_HMODULE = -16;
inline constexpr int GCW_CBWNDEXTRA = -18;
inline constexpr int GCW_CBCLSEXTRA = -20;
inline constexpr int GCL_WNDPROC = -24;
inline constexpr int GCW_STYLE = -26;

// Mouse key flags (wParam of mouse messages).
inline constexpr WPARAM MK_LBUTTON = 0x0001;
// These are bits, and several may be set at once. Shift held during a left drag gives 0x0005, so
// test with a mask instead of comparing the whole wParam.
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// Virtual keys.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_CANCEL = 0x03;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
// VK_MENU is the Alt key. Keys pressed while it is held arrive as WM_SYSKEYDOWN rather than
// WM_KEYDOWN.
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SELECT = 0x29;
inline constexpr int VK_PRINT = 0x2A;
inline constexpr int VK_EXECUTE = 0x2B;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_HELP = 0x2F;
// The digits of the numeric pad follow each other, so digit n is VK_NUMPAD0 + n. Digit 9 is 0x69,
// just before VK_MULTIPLY.
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SEPARATOR = 0x6C;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
// The function keys are consecutive: key n is VK_F1 + n - 1, so F10 is 0x70 + 9 = 0x79.
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F3 = 0x72;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F5 = 0x74;
inline constexpr int VK_F6 = 0x75;
inline constexpr int VK_F7 = 0x76;
inline constexpr int VK_F8 = 0x77;
inline constexpr int VK_F9 = 0x78;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F11 = 0x7A;
inline constexpr int VK_F12 = 0x7B;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
// Stands for a character that came whole from the host's text input (an IME, say):
// TranslateMessage turns it into its WM_CHAR messages.
inline constexpr int VK_PROCESSKEY = 0xE5;

// PeekMessage flags.
inline constexpr UINT PM_NOREMOVE = 0x0000;
// Without this flag the message stays in the queue and the next PeekMessage finds it again. A loop
// that handles messages without removing them would handle the same one over and over.
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// System metrics.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
// The width of a vertical scroll bar, while the next metric is the height of a horizontal one.
// These two are the room the bars take from a window; SM_CYVSCROLL and SM_CXHSCROLL concern the
// arrows at their ends.
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYVTHUMB = 9;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CYKANJIWINDOW = 18;
inline constexpr int SM_MOUSEPRESENT = 19;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_DEBUG = 22;
inline constexpr int SM_SWAPBUTTON = 23;
// The indexes jump from 23 to 28 here, so a loop over the metrics also passes numbers that have no
// name in this list.
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXMINTRACK = 34;
inline constexpr int SM_CYMINTRACK = 35;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXICONSPACING = 38;
inline constexpr int SM_CYICONSPACING = 39;
inline constexpr int SM_MENUDROPALIGNMENT = 40;
inline constexpr int SM_PENWINDOWS = 41;
inline constexpr int SM_DBCSENABLED = 42;
// Not a metric but a count: one more than the last index, SM_DBCSENABLED at 42.
inline constexpr int SM_CMETRICS = 43;

// System colours.
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;

// Hooks.
inline constexpr int WH_MSGFILTER = -1;
inline constexpr int WH_GETMESSAGE = 3;
inline constexpr int WH_CALLWNDPROC = 4;
inline constexpr int WH_KEYBOARD = 2;
inline constexpr int WH_MOUSE = 7;
// The code a hook gets when there is something to act on. On a negative code a hook procedure
// should do nothing itself and return the result of CallNextHookEx.
inline constexpr int HC_ACTION = 0;

// Clipboard formats.
inline constexpr UINT CF_TEXT = 1;
// The format decides what kind of handle goes with it. CF_BITMAP goes with an HBITMAP and
// CF_PALETTE with an HPALETTE, whereas CF_TEXT and CF_DIB go with global memory that is read
// through GlobalLock.
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_METAFILEPICT = 3;
inline constexpr UINT CF_SYLK = 4;
inline constexpr UINT CF_DIF = 5;
inline constexpr UINT CF_TIFF = 6;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_PALETTE = 9;

// MessageBeep and MessageBox.
inline constexpr UINT MB_OK = 0x0000;
// The button sets are numbers from 0 to 5, not bits: MB_YESNOCANCEL is 3, which is also what
// MB_OKCANCEL | MB_ABORTRETRYIGNORE would give. Choose exactly one.
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
// A style splits into fields by the three masks. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is
// 0x0124: this mask gives 4, MB_ICONMASK gives 0x0020 and MB_DEFMASK gives 0x0100.
inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
// This value contains the bits of MB_ICONHAND and MB_ICONQUESTION, so the icon must be compared
// after masking with MB_ICONMASK rather than tested bit by bit.
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_DEFMASK = 0x0F00;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
// The answers of MessageBox and the ids of the standard buttons. Compare with the one expected:
// IDNO is 7 and IDCANCEL is 2, so a test for nonzero would take a refusal for consent.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Standard cursors and icons, for LoadCursor(0, ...) and LoadIcon(0, ...).
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(32512);
// Numbers in the place of names, as MAKEINTRESOURCE makes them, so they must not be read as text.
// They are const rather than constexpr because a reinterpret_cast is not allowed in a constant
// expression.
inline const LPCSTR IDC_IBEAM = reinterpret_cast<LPCSTR>(32513);
inline const LPCSTR IDC_WAIT = reinterpret_cast<LPCSTR>(32514);
inline const LPCSTR IDC_CROSS = reinterpret_cast<LPCSTR>(32515);
inline const LPCSTR IDC_UPARROW = reinterpret_cast<LPCSTR>(32516);
inline const LPCSTR IDC_SIZE = reinterpret_cast<LPCSTR>(32640);
inline const LPCSTR IDC_ICON = reinterpret_cast<LPCSTR>(32641);
inline const LPCSTR IDC_SIZENWSE = reinterpret_cast<LPCSTR>(32642);
inline const LPCSTR IDC_SIZENESW = reinterpret_cast<LPCSTR>(32643);
inline const LPCSTR IDC_SIZEWE = reinterpret_cast<LPCSTR>(32644);
inline const LPCSTR IDC_SIZENS = reinterpret_cast<LPCSTR>(32645);
// The icons reuse the cursor numbers: IDI_APPLICATION and IDC_ARROW are both 32512. Both have the
// type LPCSTR, so a mix-up between LoadIcon and LoadCursor compiles.
inline const LPCSTR IDI_APPLICATION = reinterpret_cast<LPCSTR>(32512);
inline const LPCSTR IDI_HAND = reinterpret_cast<LPCSTR>(32513);
inline const LPCSTR IDI_QUESTION = reinterpret_cast<LPCSTR>(32514);
inline const LPCSTR IDI_EXCLAMATION = reinterpret_cast<LPCSTR>(32515);
inline const LPCSTR IDI_ASTERISK = reinterpret_cast<LPCSTR>(32516);

// ---------------------------------------------------------------------------------------
// Structures
// ---------------------------------------------------------------------------------------

struct MSG {
    // May be 0 for a message that belongs to no window, such as WM_QUIT or a timer set without
    // one. DispatchMessage then has no window procedure to deliver it to.
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    // The cursor position in screen coordinates when the message was made, which may differ from
    // what GetCursorPos reports by the time it is handled.
    POINT pt;
};
using LPMSG = MSG*;

// The description handed to RegisterClass. Clear the whole structure before filling it, since a
// field left unset would be taken as a handle, pointer or size.
struct WNDCLASS {
    UINT style;
    WindowProcedure lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// lParam of WM_NCCREATE and WM_CREATE (through PointerToLParam).
struct CREATESTRUCT {
    // The param argument of CreateWindow or CreateWindowEx, handed on so that a window can receive
    // its own data before the creating call returns.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    // For a child window this field carries the child's id instead of a menu, as the menu_or_id
    // argument does.
    HMENU hMenu;
    HWND hwndParent;
    // Height comes before width and y before x, the reverse of the CreateWindow arguments. Use the
    // field names, because a positional initializer in the usual order would swap them.
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// lParam of WM_GETMINMAXINFO.
struct MINMAXINFO {
    POINT ptReserved;
    // A handler changes these fields in place. This one and ptMaxPosition describe the maximized
    // window, and the two track sizes limit what the user can reach by dragging the frame.
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// lParam of WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    // SWP_ flags. They decide which other fields count: x and y mean nothing with SWP_NOMOVE, nor
    // cx and cy with SWP_NOSIZE. A handler of WM_WINDOWPOSCHANGING can change the fields to alter
    // the outcome.
    UINT flags;
};

// lParam of WM_NCCALCSIZE: rgrc[0] holds the window rectangle in the parent's client
// coordinates and comes back as the client rectangle.
struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos;
};

// Filled by BeginPaint and given back to EndPaint for the same window. Keep it unchanged between
// the two calls.
struct PAINTSTRUCT {
    HDC hdc;
    // Nonzero when the background has not been erased, for instance because the class has no
    // background brush; the painting code must then fill it.
    BOOL fErase;
    // The part that needs painting, in client coordinates. Drawing outside it is clipped, so it
    // serves to skip work.
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};

// lParam of a WH_CALLWNDPROC hook.
struct CWPSTRUCT {
    // The fields stand in the reverse order of the SendMessage arguments. A hook procedure gets
    // the structure with LParamTo<CWPSTRUCT> on its own lParam, which is not the lParam of the
    // message.
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};

// The callback types; each is passed as a FARPROC (from MakeProcInstance).
using TimerProcedure = void (*)(HWND, UINT, UINT, DWORD);
using HookProcedure = LRESULT (*)(int, WPARAM, LPARAM);

// ---------------------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------------------

// Classes.
ATOM RegisterClass(const WNDCLASS* window_class);
BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR class_name, WNDCLASS* out);
int GetClassName(HWND window, LPSTR buffer, int size);
WORD GetClassWord(HWND window, int index);
// Returns the previous value. The change concerns the class, so it also affects its other windows;
// use SetWindowWord for data of a single window.
WORD SetClassWord(HWND window, int index, WORD value);
LONG GetClassLong(HWND window, int index);
LONG SetClassLong(HWND window, int index, LONG value);

// Windows.
HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu_or_id, HINSTANCE instance, LPVOID param);
// The window procedure runs with WM_NCCREATE and WM_CREATE before this returns, so it cannot rely
// on a variable that the caller fills with the result. menu_or_id is the id for a WS_CHILD window
// and a menu otherwise. The result is 0 on failure.
HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu_or_id, HINSTANCE instance,
                    LPVOID param);
// Child windows are destroyed along with it, and WM_DESTROY reaches the procedure while the handle
// is still valid. Afterwards the handle must not be used.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsChild(HWND parent, HWND window);
HWND GetParent(HWND window);
HWND SetParent(HWND child, HWND new_parent);
HWND GetWindow(HWND window, UINT relation);
HWND GetTopWindow(HWND window);
HWND GetNextWindow(HWND window, UINT relation);
HWND GetDesktopWindow();
HWND FindWindow(LPCSTR class_name, LPCSTR title);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
// size includes the terminator, so a buffer for the full text needs GetWindowTextLength plus one
// byte. A shorter buffer gets a cut text.
int GetWindowText(HWND window, LPSTR buffer, int size);
int GetWindowTextLength(HWND window);
void SetWindowText(HWND window, LPCSTR text);
WORD GetWindowWord(HWND window, int index);
WORD SetWindowWord(HWND window, int index, WORD value);
LONG GetWindowLong(HWND window, int index);
// Returns the previous value, which is needed to replace a window procedure. Pass ProcToLong of
// the new one with GWL_WNDPROC, keep the result, and hand unhandled messages to CallWindowProc
// with LongToProc of that result; otherwise the original behaviour is lost.
LONG SetWindowLong(HWND window, int index, LONG value);
HINSTANCE GetWindowInstance(HWND window);

// Messages.
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Returns before the message is handled, unlike SendMessage. Data behind an lParam must therefore
// still exist when the message is taken from the queue, which rules out a local variable of the
// sender.
BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Waits until a message is there, and answers 0 for WM_QUIT. Window 0 accepts the messages of all
// the program's windows, and first and last both 0 mean no filter.
BOOL GetMessage(LPMSG msg, HWND window, UINT first, UINT last);
BOOL PeekMessage(LPMSG msg, HWND window, UINT first, UINT last, UINT flags);
// Turns key presses into character messages, which are queued and come out of a later GetMessage;
// msg itself stays as it was. Call it before DispatchMessage, and after TranslateAccelerator has
// declined the message.
BOOL TranslateMessage(const MSG* msg);
LONG DispatchMessage(const MSG* msg);
// Returns at once; the loop ends when it next asks for a message and finds none waiting. The exit
// code arrives in the wParam of WM_QUIT, which is 16 bits wide.
void PostQuitMessage(int exit_code);
BOOL WaitMessage();
DWORD GetMessageTime();
// The position is packed, x in the low word and y in the high word. Take it apart with LoSigned
// and HiSigned, since coordinates can be negative: 0xFFFF0005 is x 5 and y -1.
DWORD GetMessagePos();
BOOL InSendMessage();
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProc(FARPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Painting.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
// Belongs to a BeginPaint in the handling of WM_PAINT and ends the use of its device context. A
// handler that makes neither call leaves the area invalid, and WM_PAINT comes again.
void EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
// Gives back a context from GetDC or GetWindowDC. One from BeginPaint goes back through EndPaint
// instead.
int ReleaseDC(HWND window, HDC dc);
// Adds to the area to be repainted and draws nothing itself; a null rect means the whole client
// area. WM_PAINT follows when the queue has nothing more pressing, or immediately after
// UpdateWindow.
void InvalidateRect(HWND window, const RECT* rect, BOOL erase);
void ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
void UpdateWindow(HWND window);
void ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip);

// Window scroll bars (SB_HORZ, SB_VERT). A range of 0..0 hides the bar (and gives its
// room to the client area); any other range shows it.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
int GetScrollPos(HWND window, int bar);
// Both ends belong to the range, so 0 to 9 gives ten positions. For a list, the maximum is the
// number of lines that do not fit, not the number of lines.
void SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
void GetScrollRange(HWND window, int bar, int* minimum, int* maximum);
void ShowScrollBar(HWND window, int bar, BOOL show);

// Geometry and state.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);
// The result tells whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND window, int command);
// Despite its name this minimizes the window. DestroyWindow is what removes one.
void CloseWindow(HWND window);
BOOL OpenIcon(HWND window);
BOOL BringWindowToTop(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL IsWindowVisible(HWND window);
// The left and top are 0, so right and bottom are the width and height. GetWindowRect gives screen
// coordinates of the whole window, frame included.
void GetClientRect(HWND window, LPRECT rect);
void GetWindowRect(HWND window, LPRECT rect);
// Converts one point in place. A rectangle needs two calls, one for its top-left and one for its
// bottom-right corner.
void ClientToScreen(HWND window, LPPOINT point);
void ScreenToClient(HWND window, LPPOINT point);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
int GetSystemMetrics(int index);
COLORREF GetSysColor(int index);

// Input.
HWND SetCapture(HWND window);
void ReleaseCapture();
HWND GetCapture();
void GetCursorPos(LPPOINT point);
void SetCursorPos(int x, int y);
UINT GetDoubleClickTime();
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// A new device bitmap of the program's bitmap resource; 0 when there is none.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
// Draws the icon with its top-left corner at (x, y); FALSE for a handle with no picture.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// Changes a counter instead of setting a state, and the cursor is visible while the counter is not
// negative. Two calls with FALSE need two with TRUE.
int ShowCursor(BOOL show);
HWND SetFocus(HWND window);
HWND GetFocus();
// The state as of the last message taken from the queue, while GetAsyncKeyState looks at the key
// now. Test bit 0x8000 for a key that is down; the lowest bit is the toggle state of keys such as
// Caps Lock.
int GetKeyState(int virtual_key);
int GetAsyncKeyState(int virtual_key);
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// The time is a 16-bit number of milliseconds, so 65535 is the longest interval: 70000 would wrap
// to 4464. With a null callback the ticks arrive as WM_TIMER. Keep the result for KillTimer when
// window is 0.
UINT SetTimer(HWND window, UINT id, UINT elapse_ms, FARPROC callback);
BOOL KillTimer(HWND window, UINT id);
void MessageBeep(UINT type);
// Handles messages while it waits for the answer, so the program's window procedures can be
// entered again before it returns. Bring shared state into order before the call.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

// The end of the Windows session: every top-level window is asked (WM_QUERYENDSESSION);
// when all agree, each hears WM_ENDSESSION and every message loop of the program ends.
// FALSE when one refused (the others then hear WM_ENDSESSION with FALSE).
inline constexpr DWORD EW_RESTARTWINDOWS = 0x42;
inline constexpr DWORD EW_REBOOTSYSTEM = 0x43;
BOOL ExitWindows(DWORD code, UINT reserved);

// Menus. A menu set on a window (SetMenu, the class menu) is destroyed with it.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// From the program's resources, by name ("MENU_1", "#12") or by number.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
// From a compiled menu template (the bytes of a menu resource).
HMENU LoadMenuIndirect(const void* menu_template);
// For MF_POPUP, id is the popup's HMENU; text is the item's text for MF_STRING.
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
// flags serve two purposes: MF_BYPOSITION or MF_BYCOMMAND says how to read position, and the rest
// describes the new item, which goes in front of the one found.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text);
// DeleteMenu destroys a popup it removes; RemoveMenu leaves it.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// The removed popup belongs to the caller again. Get its handle with GetSubMenu first, so that it
// can be attached elsewhere or destroyed.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
HMENU GetMenu(HWND window);
// The menu that was there before is detached, not destroyed, so fetch it with GetMenu first and
// destroy it if it is no longer needed. A menu of 0 removes the bar.
BOOL SetMenu(HWND window, HMENU menu);
// The window's own copy of the standard system menu, made on first use; revert TRUE
// drops the copy (the standard one is used again) and answers 0.
HMENU GetSystemMenu(HWND window, BOOL revert);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// The id of the item at position; -1 (0xFFFF) for a popup or a missing item.
UINT GetMenuItemID(HMENU menu, int position);
// The item's MF_ flags (for a popup, its item count in the high byte); -1 when missing.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Compare a GetMenuState result with 0xFFFF before testing flags for the same item, because the
// value for a missing item has every flag set.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// Both answer the item's previous state (MF_GRAYED | MF_DISABLED, or MF_CHECKED), -1
// when there is no such item.
int EnableMenuItem(HMENU menu, UINT item, UINT enable);
int CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL HiliteMenuItem(HWND window, HMENU menu, UINT item, UINT hilite);
// Needed after changing the bar of a window already on screen, since the change of the menu data
// alone does not redraw the bar.
void DrawMenuBar(HWND window);
// Shows the popup at (x, y) (screen coordinates) and tracks it until a choice or a
// cancel; the choice reaches owner as WM_COMMAND. rect is unused, as it was.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);

// Accelerators.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// A key message that matches an entry of the table becomes WM_COMMAND (or WM_SYSCOMMAND
// for an item of the system menu) sent to window; TRUE when it did.
int TranslateAccelerator(HWND window, HACCEL table, LPMSG msg);

// Hooks.
HHOOK SetWindowsHookEx(int kind, FARPROC procedure, HINSTANCE instance, HTASK task);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Passes the event on to the next hook in the chain. A hook procedure that leaves this out keeps
// the event from hooks installed earlier.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);

// Clipboard. What SetClipboardData is given belongs to the clipboard from then on.
BOOL OpenClipboard(HWND window);
// Call it after a successful OpenClipboard on every path, because no other window can open the
// clipboard until then.
BOOL CloseClipboard();
// Needs an open clipboard. Call it before SetClipboardData, as it frees the old contents and makes
// the window that opened the clipboard the owner.
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
// The handle still belongs to the clipboard: do not free it, and copy the data before
// CloseClipboard. The result is 0 when the format is not there.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
int CountClipboardFormats();

// Dialogs, controls and message boxes.
#include "win/dialogs.h"
