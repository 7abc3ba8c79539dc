/*
 * Plays the tracks a play list has filled. A tick of timer 1 finds the current slot through
 * Playing and FrameTrack, draws it into CurrentPicture and from there onto the screen, then moves
 * Playing on by a frame, a pass or a sequence. Changing sequence takes two calls in a fixed order:
 * ChooseNextSequence sets the number, then StartSequence prepares the slot that number leads to.
 * The first slot of a sequence carries its parameters and, for a moving one, its running position.
 * Cels run apart from this on timer 3 and share only the picture and the drawing code.
 */
#include "animation/animation_engine.h"

#include "animation/input_hook.h"
#include "animation/play_list.h"
#include "app/application_state.h"
#include "app/messages.h"
#include "app/wait_cursor.h"
#include "image/device_bitmaps.h"
#include "image/load_file.h"
#include "support/program_windows.h"
#include "view/view_window.h"

PlayingState Playing;
FARPROC TimerProcInstance = nullptr;

namespace {

// The pause is a 16-bit count of ms: 131 units of 500 ms and the 1 added still fit.
constexpr LONG kLongestPauseUnits = 131;

// Null means there is nothing to play: no sequence is current, or its start lies outside the
// filled slots. StopContinuousDisplay brings this about by setting the counts to -1.
FrameSlot* CurrentFirstSlot() {
    if (Playing.sequence < 0 || Playing.sequence > FrameTrack.last_sequence) return nullptr;
    int first = FrameTrack.sequence_start[Playing.sequence];
    if (first < 0 || first > FrameTrack.last_slot) return nullptr;
    return &FrameTrack.slots[first];
}

// No length is stored for a sequence; it ends where the slot's sequence number changes or the
// track ends. With sequence 0 in slots 0 to 2 and sequence 1 from slot 3, slot 3 does not belong
// to 0. The range tests must come before the array is read.
bool BelongsToCurrent(int k) {
    return k >= 0 && k <= FrameTrack.last_slot && k < kFrameSlots &&
           FrameTrack.slots[k].sequence == Playing.sequence;
}

// On failure the outputs are left untouched, so callers set them to 0 first.
bool SizeOf(HBITMAP bitmap, int* width, int* height) {
    BITMAP bm{};
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return false;
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    return true;
}

// Holds an area to CurrentPicture: only what lies inside it is copied, so no blit reads
// outside a bitmap. False when nothing is left.
bool ClipToPicture(int* x, int* y, int* w, int* h) {
    // The far edges are taken before the near ones move, so cutting the left side also shortens
    // the width: x -10 and w 50 give right 40, then x 0 and w 40.
    int right = *x + *w, bottom = *y + *h;
    int width = CurrentPicture.width_less_one + 1, height = CurrentPicture.height_less_one + 1;
    if (*x < 0) *x = 0;
    if (*y < 0) *y = 0;
    if (right > width) right = width;
    if (bottom > height) bottom = height;
    *w = right - *x;
    *h = bottom - *y;
    return *w > 0 && *h > 0;
}

void DeleteBackground() {
    if (Playing.background) DeleteObject(Playing.background);
    Playing.background = 0;
}

// The background copy taken anew: a copy of the same size is written over, so that a
// busy play list does not make and delete a whole picture at every moving sequence.
void TakeBackgroundCopy() {
    int w = 0, h = 0, picture_w = 0, picture_h = 0;
    if (Playing.background && SizeOf(Playing.background, &w, &h) &&
        SizeOf(CurrentPicture.bitmap, &picture_w, &picture_h) && w == picture_w && h == picture_h) {
        HDC to = CreateCompatibleDC(0), from = CreateCompatibleDC(0);
        HGDIOBJ old_to = SelectObject(to, Playing.background);
        HGDIOBJ old_from = SelectObject(from, CurrentPicture.bitmap);
        BitBlt(to, 0, 0, w, h, from, 0, 0, SRCCOPY);
        // A bitmap can be selected into only one device context at a time, so both must be let go
        // here before a Canvas can select CurrentPicture.
        SelectObject(to, old_to);
        SelectObject(from, old_from);
        DeleteDC(to);
        DeleteDC(from);
        return;
    }
    DeleteBackground();
    Playing.background = DuplicateBitmap(MainWindow, CurrentPicture.bitmap, CurrentPicture.palette);
}

// The target's device context with CurrentPicture's palette realised, and a memory
// context holding CurrentPicture: what each drawing of a frame works in.
class Canvas {
  public:
    Canvas() {
        window_ = DesktopMode ? GetDesktopWindow() : ViewWindow;
        target_ = GetDC(window_);
        // On a palette display the colours come out right only once the palette is realised in the
        // target, which has to happen before any blit.
        if (CurrentPicture.palette) {
            old_target_palette_ = SelectPalette(target_, CurrentPicture.palette, FALSE);
            RealizePalette(target_);
        }
        picture_ = CreateCompatibleDC(target_);
        if (CurrentPicture.palette) SelectPalette(picture_, CurrentPicture.palette, FALSE);
        // The bitmap stays selected for the life of the Canvas, so Paste changes CurrentPicture
        // itself and not a copy of it.
        old_bitmap_ = SelectObject(picture_, CurrentPicture.bitmap);
    }
    // Undoes the constructor: the bitmap must leave the memory context before that is deleted, and
    // the old palette goes back before the target is released. The same palette test is made at
    // both ends, so CurrentPicture must not be exchanged while a Canvas lives.
    ~Canvas() {
        SelectObject(picture_, old_bitmap_);
        DeleteDC(picture_);
        if (CurrentPicture.palette) SelectPalette(target_, old_target_palette_, FALSE);
        ReleaseDC(window_, target_);
    }
    // A copy would release the same device contexts twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Copies the bitmap (with its own palette) into CurrentPicture at (x, y), the source
    // area from (from_x, from_y); w and h 0 take the bitmap's size.
    void Paste(HBITMAP bitmap, HPALETTE palette, int x, int y, int from_x = 0, int from_y = 0,
               int w = 0, int h = 0) {
        if (!bitmap) return;
        if (w == 0 && !SizeOf(bitmap, &w, &h)) return;
        HDC source = CreateCompatibleDC(target_);
        if (palette) SelectPalette(source, palette, FALSE);
        HGDIOBJ old = SelectObject(source, bitmap);
        BitBlt(picture_, x, y, w, h, source, from_x, from_y, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    // Copies an area of CurrentPicture to the screen where the view (or the desktop)
    // shows it.
    void Show(int column, int row, int w, int h) {
        // Clipping is done in picture pixels, before any scaling or scrolling is applied.
        if (!ClipToPicture(&column, &row, &w, &h)) return;
        int x = View.x_position, y = View.y_position;
        // At double size the picture coordinates are doubled but the scroll position is not, being
        // in screen pixels already: column 30 scrolled by 10 lands at 2 * 30 - 10 = 50.
        if (DisplayMode == 2) {
            StretchBlt(target_, 2 * column - x, 2 * row - y, 2 * w, 2 * h, picture_, column, row, w,
                       h, SRCCOPY);
        } else {
            // On the desktop the picture's own corner lies at DesktopX, DesktopY, so column 30
            // with DesktopX 100 and no scrolling is drawn at 130.
            int dx = DesktopMode ? DesktopX : 0, dy = DesktopMode ? DesktopY : 0;
            BitBlt(target_, dx + column - x, dy + row - y, w, h, picture_, column, row, SRCCOPY);
        }
    }

  private:
    HWND window_ = 0;
    HDC target_ = 0;
    HDC picture_ = 0;
    HGDIOBJ old_bitmap_ = 0;
    HPALETTE old_target_palette_ = 0;
};

// s is the first slot of the sequence, with the parameters and the running position; c is the slot
// whose bitmap is shown. All pasting is done in CurrentPicture first, and the screen then gets the
// finished result.
void DrawFrame(const FrameSlot& s, int c) {
    if (!CurrentPicture.bitmap) return;
    const FrameSlot& frame = FrameTrack.slots[c];
    int w = 0, h = 0;
    if (!SizeOf(frame.bitmap, &w, &h)) return;
    Canvas canvas;
    bool wipes = s.motion == 2 || s.motion == 4;
    // The position was already moved on after the last frame, so one step back is where that frame
    // stands: x 50 with a step of 8 gives 42.
    int old_x = s.x - s.step_x, old_y = s.y - s.step_y;
    int wipe_x = old_x, wipe_y = old_y, wipe_w = w, wipe_h = h;
    // An area clipped away must not reach Paste, which reads a width of 0 as the whole bitmap.
    if (wipes && Playing.background && ClipToPicture(&wipe_x, &wipe_y, &wipe_w, &wipe_h)) {
        canvas.Paste(Playing.background, CurrentPicture.palette, wipe_x, wipe_y, wipe_x, wipe_y,
                     wipe_w, wipe_h);
    }
    canvas.Paste(frame.bitmap, frame.palette, s.x, s.y);
    // The pair's second frame only when the sequence has one: an odd count leaves the
    // last frame alone instead of reading the next sequence's slot or past the track.
    bool pair = s.motion == 0 && s.double_or_start_y != 0 && BelongsToCurrent(c + 1);
    const FrameSlot& second = FrameTrack.slots[pair ? c + 1 : c];
    if (pair) canvas.Paste(second.bitmap, second.palette, second.x, second.y);
    if (wipes) {
        int step_x = s.step_x < 0 ? -s.step_x : s.step_x;
        int step_y = s.step_y < 0 ? -s.step_y : s.step_y;
        // One copy covers the old and the new place, so the wiped state is not seen by itself. A
        // frame 40 wide going from 42 to 50 is shown as 48 pixels from 42, up to 90.
        canvas.Show(old_x < s.x ? old_x : s.x, old_y < s.y ? old_y : s.y, w + step_x, h + step_y);
        return;
    }
    canvas.Show(s.x, s.y, w, h);
    int w2 = 0, h2 = 0;
    if (pair && SizeOf(second.bitmap, &w2, &h2)) canvas.Show(second.x, second.y, w2, h2);
}

// Puts the whole picture back as it was when the sequence started. Without a background copy
// nothing is drawn.
void RestoreBackground() {
    int w = 0, h = 0;
    if (!Playing.background || !CurrentPicture.bitmap || !SizeOf(Playing.background, &w, &h))
        return;
    Canvas canvas;
    canvas.Paste(Playing.background, CurrentPicture.palette, 0, 0);
    canvas.Show(0, 0, w, h);
}

void StartTimerOrSayStopped(UINT interval) {
    if (!StartAnimationTimer(MainWindow, interval)) ShowTimerStopped(MainWindow);
}

void FinishSequence(const FrameSlot& s) {
    // This must precede StartSequence, which overwrites or deletes the background copy for the new
    // sequence. Motions 3 and 4 clear up after themselves; 1 and 2 leave their last frame
    // standing.
    if (s.motion > 2) RestoreBackground();
    ChooseNextSequence();
    if (!MouseAdvance) {
        LONG longest = LongestPause < kLongestPauseUnits ? LongestPause : kLongestPauseUnits;
        // Both ends are included: 1 to 4 units give RandomBelow(4) + 1, so 1 to 4, and timer
        // intervals of 501 to 2001 ms.
        LONG units = RandomBelow(longest - ShortestPause + 1) + ShortestPause;
        // Pauses come from the play list as signed numbers, so a negative sum is possible and
        // would turn into a huge unsigned interval.
        if (units < 0) units = 0;
        if (units > kLongestPauseUnits) units = kLongestPauseUnits;
        // The 1 added keeps the interval above 0 when the pause is 0 units.
        StartTimerOrSayStopped(static_cast<UINT>(units * 500 + 1));
    } else {
        // With mouse advance the prepared sequence waits here until RestartSequenceOnClick sets
        // the timer again.
        StopAnimationTimer(MainWindow);
    }
    StartSequence();
}

// The play list's next file, tried once: the deadline is cleared before the load, so
// neither a failure nor the ticks inside its message box try it again.
void OpenNextFile() {
    // The name and the erase flag are copied before loading, because a play list loaded here runs
    // StopContinuousDisplay, which overwrites NextFileName, and may set both anew.
    char name[kPathBufferSize];
    CopyText(name, NextFileName, sizeof name);
    BOOL erase = NextFileErases;
    NextFileDeadline = -1;
    WaitCursor(1);
    // The play list may have left ComposeMode at 1 for its last added picture; the next file has
    // to replace the picture.
    ComposeMode = 0;
    if (LoadFile(MainWindow, CurrentDirectory, name) == 0) {
        if (erase) {
            InvalidateRect(ViewWindow, nullptr, TRUE);
            UpdateWindow(ViewWindow);
        } else {
            RepaintView(ViewWindow);
            ValidateRect(ViewWindow, nullptr);
        }
    }
    WaitCursor(0);
}

}  // namespace

// For n = 4 and a random number of 20000 this is 80000 / 32768 = 2. An n of 0 gives 0, and a
// negative n gives 0 or less, so callers with such ranges check the result.
short RandomBelow(LONG n) {
    return static_cast<short>(n * crt::rand() / 32768);
}

// A running timer is ended first, so Playing.timer holds the id of the one that counts. Each
// refusal by SetTimer asks the user, and only Cancel leaves the loop without a timer.
UINT StartAnimationTimer(HWND window, UINT interval) {
    StopAnimationTimer(window);
    for (;;) {
        FARPROC callback = TimerProcInstance ? TimerProcInstance : ToFarProc(TIMERPROC);
        Playing.timer = SetTimer(window, kAnimationTimer, interval, callback);
        if (Playing.timer) return Playing.timer;
        if (ShowMessage(window, 5, 1, MB_RETRYCANCEL | MB_ICONQUESTION) == IDCANCEL) return 0;
    }
}

// May be called with no timer running; the cleared id makes a second call do nothing.
void StopAnimationTimer(HWND window) {
    if (Playing.timer) KillTimer(window, Playing.timer);
    Playing.timer = 0;
}

void ShowTimerStopped(HWND owner) {
    ShowMessage(owner, 27, 0, MB_ICONINFORMATION);
}

void StopContinuousDisplay(HWND main_window, BOOL full) {
    StopAnimationTimer(main_window);
    if (Playing.cel_timer) {
        KillTimer(main_window, kCelTimer);
        Playing.cel_timer = FALSE;
    }
    // The picture loads inside a play list come through the plain form; dropping MouseAdvance then
    // would lose what TIM_SET has just set.
    if (full || !ProtectMouseAdvance) {
        MouseAdvance = FALSE;
        RemoveInputHook();
    }
    if (full) ProtectMouseAdvance = FALSE;
    // With the counts and Playing.sequence at -1, a tick arriving later finds no first slot and
    // stops its timer.
    FrameTrack.last_slot = CelTrack.last_slot = FrameTrack.last_sequence = -1;
    Playing.sequence = -1;
    lstrcpy(NextFileName, "\x82\xc8\x82\xb5");  // "none"
    NextFileDeadline = -1;
    DeleteBackground();
    // Shared slots only forget their handles here; the slot that read the picture deletes it, so
    // each bitmap goes once.
    for (FrameSlot& slot : FrameTrack.slots) EmptySlot(slot);
    for (FrameSlot& slot : CelTrack.slots) EmptySlot(slot);
    if (full) {
        LongestPause = 1;
        ShortestPause = 0;
    }
}

void ChooseNextSequence() {
    LONG count = FrameTrack.last_sequence + 1;
    if (count <= 0) {
        Playing.sequence = -1;
        return;
    }
    short previous = Playing.sequence;
    short chosen;
    // Draws until the number differs from the last one. A single sequence leaves at once, as it
    // would otherwise loop for ever, and the -1 of a fresh start matches no draw.
    do {
        chosen = RandomBelow(count);
    } while (count > 1 && chosen == previous);
    Playing.sequence = chosen;
}

// The two double-named fields change meaning with motion: above 0 they are the start point, at 0
// they are the least number of passes and the pair flag. Without a current sequence Playing stays
// unchanged.
void StartSequence() {
    FrameSlot* s = CurrentFirstSlot();
    if (!s) return;
    if (s->motion > 0) {
        s->x = s->min_or_start_x;
        s->y = s->double_or_start_y;
        Playing.passes_left = s->repeats;
        // Motions above 1 wipe behind the frame or restore at the end and need the copy; motion 1
        // does neither.
        if (s->motion > 1) {
            TakeBackgroundCopy();
        } else {
            DeleteBackground();
        }
    } else {
        // A random count from the least to the most: least 2 and most 5 give RandomBelow(4) + 2,
        // so 2 to 5 passes.
        Playing.passes_left =
            static_cast<short>(RandomBelow(s->repeats - s->min_or_start_x + 1) + s->min_or_start_x);
    }
    Playing.loop = s->loop;
    Playing.backward = 0;
    Playing.step = 0;
}

// Keeps the pass count StartSequence worked out. The 50 ms only bring on the first tick, which
// then sets the sequence's own interval.
void RestartSequenceOnClick() {
    Playing.step = 0;
    Playing.backward = 0;
    StartAnimationTimer(MainWindow, 50);
}

void TIMERPROC(HWND window, UINT message, UINT id, DWORD time) {
    (void)message, (void)id, (void)time;
    FrameSlot* first = CurrentFirstSlot();
    // Nothing to play: the timer ends itself rather than tick on empty tracks.
    if (!first) {
        StopAnimationTimer(window);
        return;
    }
    // The timer keeps running but neither draws nor advances, so play resumes at the same frame
    // once DisplayMode changes.
    if (DisplayMode == 0) return;
    FrameSlot& s = *first;
    int c = static_cast<int>(first - FrameTrack.slots) + Playing.step;
    // Steps stay inside the sequence; should one not, the sequence starts over rather
    // than draw another sequence's slot.
    if (!BelongsToCurrent(c)) {
        c -= Playing.step;
        Playing.step = 0;
    }
    // The first frame of a pass sets the sequence's interval, replacing the pause, the 200 ms
    // after loading or the 50 ms after a click that led to this tick.
    if (Playing.step == 0) {
        StartTimerOrSayStopped(static_cast<UINT>(s.interval));
        // Its message boxes let other messages run: a file opened meanwhile has ended
        // this play list.
        if (CurrentFirstSlot() != first) return;
    }
    // The load may empty the tracks, so s must not be used after it and the tick ends here.
    if (NextFileDeadline != -1 && GetCurrentTime() > static_cast<DWORD>(NextFileDeadline)) {
        OpenNextFile();
        return;
    }
    DrawFrame(s, c);
    bool pairs = s.motion == 0 && s.double_or_start_y != 0;
    // Pairs advance by two slots: four frames are shown at steps 0 and 2.
    short size = pairs ? 2 : 1;
    bool next = BelongsToCurrent(c + size);
    auto move = [&s] {
        s.x = static_cast<short>(s.x + s.step_x);
        s.y = static_cast<short>(s.y + s.step_y);
    };
    auto back = [&] {
        Playing.step = static_cast<short>(Playing.step > size ? Playing.step - size : 0);
    };
    if (Playing.loop == 0) {
        if (next) {
            Playing.step = static_cast<short>(Playing.step + size);
            move();
        } else if (Playing.passes_left > 1) {
            // The count includes the pass just ending, so 1 or less means that was the last.
            --Playing.passes_left;
            Playing.step = 0;
        } else {
            FinishSequence(s);
        }
    } else if (Playing.backward == 0) {
        // A looping sequence runs forward and then back, and both together are one pass: three
        // frames are shown as 0, 1, 2, 1, 0. The turn steps back at once, so the last frame is not
        // repeated.
        if (next) {
            Playing.step = static_cast<short>(Playing.step + size);
            move();
        } else {
            Playing.backward = 1;
            back();
        }
    } else if (Playing.step > 0) {
        back();
        // The step is added on the way back too: only the frame order reverses, not the direction
        // of travel.
        move();
    } else if (Playing.passes_left > 1) {
        --Playing.passes_left;
        Playing.backward = 0;
        Playing.step = 0;
    } else {
        FinishSequence(s);
    }
}

void AdvanceCel(HWND main_window) {
    (void)main_window;
    if (DisplayMode == 0 || CelTrack.last_slot < 0) return;
    int last = CelTrack.last_slot;
    // The index may be left from a longer cel list, so it is brought back into range before use.
    if (Playing.cel < 0 || Playing.cel > last) Playing.cel = 0;
    const FrameSlot& first = CelTrack.slots[0];
    const FrameSlot& cel = CelTrack.slots[Playing.cel];
    int w = 0, h = 0;
    if (CurrentPicture.bitmap && SizeOf(cel.bitmap, &w, &h)) {
        Canvas canvas;
        // Cels are pasted at the first cel's place, whatever position their own files gave.
        canvas.Paste(cel.bitmap, cel.palette, first.x, first.y);
        canvas.Show(first.x, first.y, w, h);
    }
    if (first.loop == 1) {
        if (Playing.cel_forward) {
            if (Playing.cel < last) {
                ++Playing.cel;
            } else {
                // Turns at either end without repeating the end cel: with last = 3 the order is 0,
                // 1, 2, 3, 2, 1, 0, 1. A single cel stays at 0.
                Playing.cel = static_cast<short>(last > 0 ? last - 1 : 0);
                Playing.cel_forward = 0;
            }
        } else if (Playing.cel > 0) {
            --Playing.cel;
        } else {
            Playing.cel = static_cast<short>(last > 0 ? 1 : 0);
            Playing.cel_forward = 1;
        }
    } else {
        Playing.cel = static_cast<short>(Playing.cel < last ? Playing.cel + 1 : 0);
    }
}
