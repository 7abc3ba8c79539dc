// Play lists: a text file that names a background, pictures drawn onto it, and the
// frame sequences and cels that the animation engine pastes onto it by a timer.
// LoadPlayList reads one into the FrameTrack and the CelTrack and starts it.
#pragma once

#include "support/text_utilities.h"
#include "win/windows.h"

inline constexpr int kFrameSlots = 100;
inline constexpr int kCelSlots = 20;
inline constexpr int kMaxSequences = 100;
// A slot's name holds 13 characters and the terminator.
inline constexpr int kSlotNameSize = 14;

// One picture of a track with its placement and the parameters of its sequence (the
// loader copies them from a sequence's last slot to all of its slots).
struct FrameSlot {
    short sequence = 0;  // the sequence the slot belongs to (cels: 0)
    HBITMAP bitmap = 0;
    HPALETTE palette = 0;
    short x = 0;  // placement; in a sequence's first slot, where the sequence is drawn
    short y = 0;
    short loop = 0;               // 0 NO_LOOP, 1 forwards and back
    short repeats = 0;            // NOL_OFF: the largest repeat count; NOL_MOV: the count
    short interval = 0;           // ms between frames
    short motion = 0;             // 0 NOL_OFF and cels; NOL_MOV: 1 plain, 2 mov, 3 clr, 4 mov_clr
    short min_or_start_x = 0;     // NOL_OFF: the smallest repeat count; NOL_MOV: start X
    short double_or_start_y = 0;  // NOL_OFF: 1 after DBL; NOL_MOV: start Y
    short step_x = 0;
    short step_y = 0;
    short shared = 0;  // bitmap and palette belong to an earlier slot: never deleted here
    char name[kSlotNameSize] = "";
};
// Deletes the slot's bitmap and palette unless they are shared, and leaves it empty of
// both.
void EmptySlot(FrameSlot& slot);

struct FrameTrackState {
    FrameSlot slots[kFrameSlots];
    short last_slot = -1;
    short sequence_start[kMaxSequences] = {};  // each sequence's first slot
    short last_sequence = -1;
};
struct CelTrackState {
    FrameSlot slots[kCelSlots];
    short last_slot = -1;
};
extern FrameTrackState FrameTrack;
extern CelTrackState CelTrack;

// The file a play list opens after its time (NXT_SET, CHG_SET): "なし" when none; the
// deadline in ms of the system clock (-1 none; before loading ends, the time in units
// of 500 ms); whether the view is erased first (CHG_SET).
extern char NextFileName[kPathBufferSize];
extern LONG NextFileDeadline;
extern BOOL NextFileErases;
// The pause between sequences, in units of 500 ms: from the shortest to the longest.
extern short LongestPause;
extern short ShortestPause;
// Where a desktop play list puts the picture (DSK_POS): column and row, and how each is
// aligned: 0 by the number, 1 left or top, 2 mid, 3 right or bottom.
extern short DesktopX;
extern short DesktopY;
extern short DesktopAlignX;
extern short DesktopAlignY;
// Sequences advance by mouse clicks (TIM_SET mouse).
extern BOOL MouseAdvance;
// Set while a play list with TIM_SET mouse loads, so that the picture loads inside it
// keep MouseAdvance and the input hook.
extern BOOL ProtectMouseAdvance;

// What mirevo-tool check hears while the loader reads a play list. While a watch is set,
// the loader reads on past a picture that cannot be read or a name too long for its
// slot, and starts nothing at the end.
enum class PlayListNote {
    kNoHeader,       // no "Bca Data" line
    kKeyword,        // a keyword where one is expected
    kSkipped,        // a word that is none there (DSK_POS outside the desktop too)
    kEndsEarly,      // the file ends inside the keyword's arguments
    kNameTooLong,    // a picture's name does not fit a slot's name
    kPictureUnread,  // the picture cannot be read
    kTooManyFrames,
    kTooManyCels,
    kTooManySequences,
    kNextFile,  // the file NXT_SET or CHG_SET opens later
};
class PlayListWatch {
  public:
    virtual ~PlayListWatch() = default;
    // The word (or keyword) of the note; end is the file offset just after it.
    virtual void Note(PlayListNote note, LPCSTR word, LONG end) = 0;
};
extern PlayListWatch* PlayListWatcher;

// Reads directory + name and starts its animation: 0, or 1 when the file cannot be
// opened, has no "Bca Data" line, ends inside a keyword's arguments or names a picture
// that cannot be read (the reader has said why) or too many.
int LoadPlayList(HWND owner, LPCSTR directory, LPCSTR name);
