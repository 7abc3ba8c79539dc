// MessageBox: a modal dialog made in code (icon, text with "\r" line breaks, buttons),
// run by the dialog loop, which pumps the one queue (timers and posted commands keep
// running under it). Boxes nest; the innermost answers first.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/controls.h"
#include "platform/user/dialog_template.h"
#include "platform/user/layer_texts.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_state.h"

namespace win::user {

namespace {

// Sizes a dialog from its text and button labels, runs it modally and gives back the id of the
// button chosen. The Box is a local of MessageBox and reaches BoxProc through Pending, because its
// window does not exist yet when the call starts. WM_INITDIALOG puts it on Boxes, whose last entry
// is the one CurrentMessageBox reports and AnswerMessageBox posts to. A click and a posted answer
// both arrive at BoxProc as WM_COMMAND, and MessageBox takes the Box off the list before it
// returns.
constexpr int kMargin = 16;  // pixels
constexpr int kIcon = 32;
constexpr int kButtonWidth = 80;  // at least; wider where a label needs it
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 16;
constexpr WORD kTextId = 0xFFFF;

// Boxes and Pending hold bare pointers to this local of MessageBox, so both must let go of it
// before that call returns.
struct Box {
    HWND window = 0;
    std::string caption;
    std::string text;
    UINT style = 0;
    // Left to right as shown; the MB_DEFBUTTON values count along this order.
    std::vector<int> buttons;
};

std::vector<Box*>& Boxes() {
    static std::vector<Box*> boxes;
    return boxes;
}

Box* BoxOf(HWND h) {
    for (Box* b : Boxes()) {
        if (b->window == h) return b;
    }
    return nullptr;
}

// The box being made: its procedure learns its window at WM_INITDIALOG.
Box*& Pending() {
    static Box* pending = nullptr;
    return pending;
}

std::vector<int> ButtonsOf(UINT style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

// An id without a case here is labelled No, so a new button in ButtonsOf needs its own case.
const char* LabelOf(int id) {
    switch (id) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return LayerText("キャンセル", "Cancel");
        case IDABORT:
            return LayerText("中止(&A)", "&Abort");
        case IDRETRY:
            return LayerText("再試行(&R)", "&Retry");
        case IDIGNORE:
            return LayerText("無視(&I)", "&Ignore");
        case IDYES:
            return LayerText("はい(&Y)", "&Yes");
        default:
            return LayerText("いいえ(&N)", "&No");
    }
}

std::uintptr_t IconOf(UINT style) {
    switch (style & MB_ICONMASK) {
        case MB_ICONHAND:
            return 32513;
        case MB_ICONQUESTION:
            return 32514;
        case MB_ICONEXCLAMATION:
            return 32515;
        case MB_ICONASTERISK:
            return 32516;
        default:
            return 0;
    }
}

bool Has(const Box& box, int id) {
    return std::find(box.buttons.begin(), box.buttons.end(), id) != box.buttons.end();
}

BOOL BoxProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    (void)lparam;
    switch (message) {
        case WM_INITDIALOG: {
            Box* box = Pending();
            // Emptied at once: the slot serves one window, and a nested box may fill it again
            // while this one runs.
            Pending() = nullptr;
            if (!box) return TRUE;
            box->window = h;
            Boxes().push_back(box);
            // The box's caption reaches the observers with the box.
            if (Window* w = GetWindowObject(h)) w->quiet_caption = true;
            SetWindowText(h, box->caption.c_str());
            SetDlgItemText(h, kTextId, box->text.c_str());
            // MB_DEFBUTTON2 is 0x100, which gives index 1. MB_DEFBUTTON3 on a Yes/No box gives 2,
            // past its two buttons, and falls back to the first.
            std::size_t def = (box->style & MB_DEFMASK) >> 8;
            if (def >= box->buttons.size()) def = 0;
            HWND button = GetDlgItem(h, box->buttons[def]);
            SendMessage(h, DM_SETDEFID, static_cast<WPARAM>(box->buttons[def]), 0);
            SetFocus(button);
            // FALSE tells the dialog manager that the focus is already set; TRUE would let it put
            // the focus on a control of its own choice.
            return FALSE;
        }
        case WM_COMMAND: {
            Box* box = BoxOf(h);
            if (!box) return TRUE;
            int id = wparam;
            // Esc and Close are Cancel where there is one, and OK when it is alone.
            if (id == IDCANCEL && !Has(*box, IDCANCEL) && box->buttons.size() == 1) id = IDOK;
            // An id the box lacks is dropped: Esc in a Yes/No box leaves it open.
            if (Has(*box, id)) EndDialog(h, id);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

bool IsMessageBoxWindow(HWND h) {
    return BoxOf(h) != nullptr;
}

std::optional<MessageBoxInfo> CurrentMessageBox() {
    if (Boxes().empty()) return std::nullopt;
    Box* b = Boxes().back();
    return MessageBoxInfo{b->window, b->caption, b->text, b->style};
}

bool AnswerMessageBox(int id) {
    if (Boxes().empty()) return false;
    Box* b = Boxes().back();
    // Tested before BoxProc's change of Cancel to OK can apply, so IDCANCEL is refused for a box
    // with OK alone.
    if (!Has(*b, id)) return false;
    // Through the queue, so the box's own loop sees it.
    PostMessage(b->window, WM_COMMAND, static_cast<WPARAM>(id), 0);
    // True means the answer is on its way; the box is still open at this point.
    return true;
}

}  // namespace win::user

using namespace win::user;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    Box box;
    box.caption = caption ? caption : LayerText("エラー", "Error");
    box.text = text ? text : "";
    box.style = style;
    box.buttons = ButtonsOf(style);
    std::uintptr_t icon = IconOf(style);

    // The system font is 8 pixels a byte and 16 a line, double-byte characters included.
    int lines = 1, longest = 0, run = 0;
    for (std::size_t i = 0; i < box.text.size(); ++i) {
        char c = box.text[i];
        if (c == '\r' || c == '\n') {
            // The pair "\r\n" is one break: in "a\r\nb" the "\r" makes it 2 lines and the "\n"
            // adds none. A "\n" by itself still counts.
            if (c == '\r' || i == 0 || box.text[i - 1] != '\r') ++lines;
            run = 0;
        } else {
            longest = std::max(longest, ++run);
        }
    }
    int text_w = longest * 8, text_h = lines * 16;
    int text_x = kMargin + (icon ? kIcon + kMargin : 0);
    int content_h = std::max(text_h, icon ? kIcon : 0);
    // With one line beside an icon, content_h is 32 and text_h 16, so the text starts at 16 + 8 =
    // 24.
    int text_y = kMargin + (content_h - text_h) / 2;
    int count = static_cast<int>(box.buttons.size());
    // One width for all, room for the longest label and a margin (キャンセル fills 80).
    int button_w = kButtonWidth;
    for (int id : box.buttons) {
        std::string label = LabelOf(id);
        int chars = static_cast<int>(label.size() - std::count(label.begin(), label.end(), '&'));
        button_w = std::max(button_w, chars * 8 + 16);
    }
    int buttons_w = count * button_w + (count - 1) * kButtonGap;
    int caption_w = static_cast<int>(box.caption.size()) * 8 + 48;
    // A 10-byte text without an icon needs 112, a single 80-pixel button 112 and the caption
    // "Error" 88, so the floor of 160 decides.
    int width = std::max({text_x + text_w + kMargin, buttons_w + 2 * kMargin, caption_w, 160});
    int buttons_y = kMargin + content_h + kMargin;
    int height = buttons_y + kButtonHeight + kMargin;
    width = std::min((width + 1) & ~1, ScreenWidth() & ~1);

    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
    // A dialog unit is a quarter of the font's width and an eighth of its height, here 2 pixels
    // both ways; hence the halving and the even width.
    t.cx = width / 2;
    t.cy = height / 2;
    int frame_h = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
    t.x = std::max(0, (ScreenWidth() - width) / 2) / 2;
    // A box taller than the screen starts at the top edge, which keeps its caption in reach.
    t.y = std::max(0, (ScreenHeight() - height - frame_h) / 2) / 2;
    if (icon) {
        t.items.push_back(DialogItem{kMargin / 2, (kMargin + (content_h - kIcon) / 2) / 2,
                                     kIcon / 2, kIcon / 2, static_cast<WORD>(0xFFFE),
                                     WS_VISIBLE | SS_ICON, "static", "#" + std::to_string(icon)});
    }
    // The text is set when the box opens: in a template, a text that begins with 0xFF
    // would read as a resource number.
    t.items.push_back(DialogItem{text_x / 2, text_y / 2, (text_w + 1) / 2 + 1, text_h / 2, kTextId,
                                 WS_VISIBLE | SS_LEFT | SS_NOPREFIX, "static", ""});
    int bx = (width - buttons_w) / 2;
    for (int i = 0; i < count; ++i) {
        // WS_GROUP on the first button makes the row one group for the arrow keys.
        DWORD s = WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | BS_PUSHBUTTON;
        t.items.push_back(DialogItem{(bx + i * (button_w + kButtonGap)) / 2, buttons_y / 2,
                                     button_w / 2, kButtonHeight / 2,
                                     static_cast<WORD>(box.buttons[static_cast<std::size_t>(i)]), s,
                                     "button", LabelOf(box.buttons[static_cast<std::size_t>(i)])});
    }
    std::vector<BYTE> bytes = BuildDialogTemplate(t);

    Pending() = &box;
    int answer = DialogBoxIndirectParam(0, bytes.data(), owner, ToFarProc(BoxProc), 0);
    // Still set if the dialog never got as far as WM_INITDIALOG; it would then point at a dead
    // local.
    Pending() = nullptr;
    std::erase(Boxes(), &box);
    // 0 stands for no answer: ModalLoopQuit() holds, the dialog failed, or the result is not one
    // of the box's buttons. The observers are not told then.
    if (ModalLoopQuit() || answer <= 0 || !Has(box, answer)) return 0;
    NotifyMessageBox(box.caption, box.text, box.style, answer);
    return answer;
}
