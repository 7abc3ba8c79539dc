/*
 * Reads a play list word by word and fills the tracks, pauses and next-file settings that the
 * animation engine plays from. LoadPlayList opens the file, finds its header line and hands over
 * to Read, which sends each keyword to the method that takes its parameters. Those methods share
 * word_: each Next overwrites it, so anything needed later must be saved or tested first. Playing
 * starts only after the whole file has been read, and with PlayListWatcher set it does not start
 * at all.
 */
#include "animation/play_list.h"

#include "animation/animation_engine.h"
#include "animation/input_hook.h"
#include "image/bitmap_reader.h"
#include "image/load_file.h"
#include "support/file_table.h"
#include "support/memory_blocks.h"
#include "support/program_windows.h"
#include "view/view_window.h"

FrameTrackState FrameTrack;
CelTrackState CelTrack;
char NextFileName[kPathBufferSize] = "\x82\xc8\x82\xb5";  // "none"
// While the file is read this is a count of half seconds; StartPresentation turns it into a tick
// time. -1 means no next file.
LONG NextFileDeadline = -1;
BOOL NextFileErases = FALSE;
// Both pauses are counted in units of 500 ms.
short LongestPause = 1;
short ShortestPause = 0;
short DesktopX = 0;
short DesktopY = 0;
// 0 takes the coordinate as given, 1 is left or top, 2 the middle, 3 right or bottom.
short DesktopAlignX = 0;
short DesktopAlignY = 0;
BOOL MouseAdvance = FALSE;
BOOL ProtectMouseAdvance = FALSE;
PlayListWatch* PlayListWatcher = nullptr;

// A shared slot borrows the handles of an earlier slot that read the same file, so only that
// earlier one deletes them. Clearing the handles lets a slot be emptied again without a second
// deletion.
void EmptySlot(FrameSlot& slot) {
    if (!slot.shared) {
        if (slot.bitmap) DeleteObject(slot.bitmap);
        if (slot.palette) DeleteObject(slot.palette);
    }
    slot.bitmap = 0;
    slot.palette = 0;
    slot.shared = 0;
}

namespace {

constexpr char kLoadingCaption[] = "Bca loading...";

// One play list being read: its file, the caption kept to put back, the dots so far.
class PlayListReader {
  public:
    PlayListReader(HWND owner, LPCSTR directory) : owner_(owner), directory_(directory) {}
    ~PlayListReader() {
        // Covers the early exits; Read sets slot_ to -1 after closing the file itself, so it is
        // not closed twice.
        if (slot_ >= 0) CloseSlot(slot_);
    }
    PlayListReader(const PlayListReader&) = delete;
    PlayListReader& operator=(const PlayListReader&) = delete;

    bool Open(LPCSTR name);
    int Read();

  private:
    // The next word into word_: false at the end of the file or on an error.
    bool Next() {
        // Kept so that Read can tell the end of the file (0) from a read error (below 0).
        last_read_ = ReadWord(owner_, slot_, word_);
        return last_read_ > 0;
    }
    bool Is(LPCSTR keyword) const { return lstrcmpi(word_, keyword) == 0; }
    void Note(PlayListNote note) const {
        if (PlayListWatcher) PlayListWatcher->Note(note, word_, FileTable[slot_].position);
    }
    // A fault the program stops at; under a watch, said and read past.
    bool ReadPast(PlayListNote note) const {
        if (!PlayListWatcher) return false;
        Note(note);
        return true;
    }
    short Number() const { return static_cast<short>(NumberOf(word_)); }
    // The next word as a number; false when the file ends first.
    bool NextNumber(short* value) {
        if (!Next()) return false;
        *value = Number();
        return true;
    }

    void ShowCaption() { SetWindowText(owner_, caption_); }
    void AddDot() {
        // Leaves room for one more dot and the closing zero; a full caption stays as it is.
        if (lstrlen(caption_) < kPathBufferSize - 1) {
            lstrcpy(caption_, JoinText(caption_, "."));
            ShowCaption();
        }
    }
    void ShowBackground() {
        // Shown once before frames are loaded, so the composed picture is visible during the wait.
        // SHW_NOW clears the flag to show it again.
        if (background_shown_) return;
        background_shown_ = TRUE;
        UpdateWindow(MainWindow);
        RepaintView(ViewWindow);
        ValidateRect(ViewWindow, nullptr);
    }
    bool Compose(int compose, BOOL masked) {
        // LoadFile takes no argument for these, so both must be set before the call.
        ComposeMode = compose;
        MaskedCompose = masked;
        return LoadFile(owner_, directory_, word_) == 0 || ReadPast(PlayListNote::kPictureUnread);
    }

    bool DesktopPosition();
    bool NextFile(BOOL erases);
    bool TimeSet();
    bool MaskedPicture();
    // A frame or cel of the track at index, the picture read once per name.
    bool ReadSlot(FrameSlot* slots, int index, short sequence);
    bool FrameBlock(bool moving);
    bool CelBlock();
    void StartPresentation();

    HWND owner_;
    LPCSTR directory_;
    int slot_ = -1;
    char word_[kTextLineSize] = "";
    int last_read_ = 0;
    char saved_caption_[kPathBufferSize] = "";
    char caption_[kPathBufferSize] = "";
    BOOL no_auto_ = FALSE;
    BOOL background_shown_ = FALSE;
};

bool PlayListReader::Open(LPCSTR name) {
    slot_ = FindFreeSlot();
    char path[kPathBufferSize];
    CopyText(path, JoinText(directory_, name), sizeof path);
    if (slot_ < 0 || OpenSlot(owner_, path, OF_READ, slot_, 1, kTextBufferBytes) != 0) {
        // The slot was not opened here, so the destructor must not close it.
        slot_ = -1;
        return false;
    }
    char line[kTextLineSize];
    for (;;) {
        // Lines before the header are passed over, and reading goes on right after it. A file
        // without the header ends here.
        if (ReadLine(owner_, slot_, line) <= 0) {
            word_[0] = 0;
            Note(PlayListNote::kNoHeader);
            return false;
        }
        if (lstrcmpi(TrimText(line), "Bca Data") == 0) return true;
    }
}

bool PlayListReader::DesktopPosition() {
    // A keyword sets only the alignment, since the picture's size may not be known yet;
    // AlignDesktopPosition works out the middle and far positions later. Any other word is taken
    // as the coordinate itself.
    auto align = [this](LPCSTR low, LPCSTR high, short* value, short* alignment) {
        if (Is(low)) {
            *alignment = 1;
        } else if (Is("mid")) {
            *alignment = 2;
        } else if (Is(high)) {
            *alignment = 3;
        } else {
            *alignment = 0;
            *value = Number();
        }
    };
    if (!Next()) return false;
    align("left", "right", &DesktopX, &DesktopAlignX);
    if (!Next()) return false;
    align("top", "bottom", &DesktopY, &DesktopAlignY);
    return true;
}

bool PlayListReader::NextFile(BOOL erases) {
    if (!Next()) return false;
    CopyText(NextFileName, word_, sizeof NextFileName);
    Note(PlayListNote::kNextFile);
    if (!Next()) return false;
    NextFileDeadline = NumberOf(word_);
    NextFileErases = erases;
    return true;
}

// The optional words must come in this order: mouse, no_auto, min with its number, max. A number
// for the longest pause always ends the entry: "mouse min 2 max 6" gives 2 and 6, while a plain
// "4" sets only the longest.
bool PlayListReader::TimeSet() {
    if (!Next()) return false;
    if (Is("mouse")) {
        MouseAdvance = TRUE;
        ProtectMouseAdvance = TRUE;
        if (!Next()) return false;
    }
    if (Is("no_auto")) {
        no_auto_ = TRUE;
        if (!Next()) return false;
    }
    if (Is("min")) {
        if (!NextNumber(&ShortestPause) || !Next()) return false;
    }
    if (Is("max") && !Next()) return false;
    LongestPause = Number();
    return true;
}

bool PlayListReader::MaskedPicture() {
    char file[kTextLineSize];
    if (!Next()) return false;
    // The name must be put aside, as the numbers after it are read into word_; it goes back there
    // before Compose, which loads the file word_ names.
    lstrcpy(file, word_);
    short tolerance = 5, red = 0, green = 0, blue = 0;
    if (!Next()) return false;
    // The tolerance is optional and stays 5 without this word: "range 10 0 0 255" gives tolerance
    // 10 and the colour 0, 0, 255.
    if (Is("range")) {
        if (!NextNumber(&tolerance) || !Next()) return false;
    }
    red = Number();
    if (!NextNumber(&green) || !NextNumber(&blue)) return false;
    MaskColour = KeyColour{red, green, blue, tolerance};
    AddDot();
    lstrcpy(word_, file);
    return Compose(1, TRUE);
}

bool PlayListReader::ReadSlot(FrameSlot* slots, int index, short sequence) {
    FrameSlot& slot = slots[index];
    slot.sequence = sequence;
    // The name field holds 13 characters: a longer name could not be told from another
    // one that starts alike, so it is refused rather than cut.
    if (lstrlen(word_) >= kSlotNameSize) return ReadPast(PlayListNote::kNameTooLong);
    // Only slots that read their picture themselves are compared. A shared slot always points back
    // to such an earlier one, so the handles have a single owner.
    for (int k = 0; k < index; ++k) {
        const FrameSlot& earlier = slots[k];
        if (!earlier.shared && lstrcmpi(earlier.name, word_) == 0) {
            slot.bitmap = earlier.bitmap;
            slot.palette = earlier.palette;
            slot.x = earlier.x;
            slot.y = earlier.y;
            slot.shared = 1;
            lstrcpy(slot.name, word_);
            return slot.bitmap != 0;
        }
    }
    AddDot();
    int x = 0, y = 0;
    HGLOBAL header = 0, pixels = 0;
    WORD header_bytes = 0;
    DWORD pixel_bytes = 0;
    slot.bitmap = ReadBitmapFile(owner_, directory_, word_, &slot.palette, &x, &y, &header,
                                 &header_bytes, &pixels, &pixel_bytes);
    // These blocks are given back for each picture; a slot keeps only the bitmap, its palette and
    // its position.
    FreeBlock(&header);
    FreeBlock(&pixels);
    slot.x = static_cast<short>(x);
    slot.y = static_cast<short>(y);
    lstrcpy(slot.name, word_);
    slot.shared = 0;
    return slot.bitmap != 0 || ReadPast(PlayListNote::kPictureUnread);
}

// The parameters of a sequence or of the cels, from its last slot to all of them.
void CopyParameters(FrameSlot* slots, int first, int last) {
    // The parameters stand after the file names, so they reach the last slot first. The engine
    // reads them from the first slot, which makes this copy necessary.
    const FrameSlot& from = slots[last];
    for (int k = first; k < last; ++k) {
        FrameSlot& to = slots[k];
        to.loop = from.loop;
        to.repeats = from.repeats;
        to.interval = from.interval;
        to.motion = from.motion;
        to.min_or_start_x = from.min_or_start_x;
        to.double_or_start_y = from.double_or_start_y;
        to.step_x = from.step_x;
        to.step_y = from.step_y;
    }
}

bool PlayListReader::FrameBlock(bool moving) {
    short sequence = static_cast<short>(FrameTrack.last_sequence + 1);
    int first = FrameTrack.last_slot + 1;
    for (;;) {
        if (!Next()) return false;
        // File names run until a loop word appears; this word stays in word_ for the parameters
        // below. DBL ends the names only in blocks that do not move.
        if (Is("NO_LOOP") || Is("LP_LOOP") || (!moving && Is("DBL"))) break;
        // The sequence is entered with its first file, so a block without files leaves the table
        // and the count unchanged.
        if (FrameTrack.last_slot == first - 1) {
            // A 101st sequence has no place in the table.
            if (sequence >= kMaxSequences) {
                Note(PlayListNote::kTooManySequences);
                return false;
            }
            FrameTrack.last_sequence = sequence;
            FrameTrack.sequence_start[sequence] = static_cast<short>(first);
        }
        if (FrameTrack.last_slot + 1 >= kFrameSlots) {
            Note(PlayListNote::kTooManyFrames);
            return false;
        }
        ++FrameTrack.last_slot;
        if (moving) AddDot();
        if (!ReadSlot(FrameTrack.slots, FrameTrack.last_slot, sequence)) return false;
    }
    // A block without files would be a sequence without frames: its words are read and
    // it is left out.
    bool empty = FrameTrack.last_slot < first;
    // Takes the parameters of an empty block, so that reading goes on at the next keyword.
    FrameSlot scratch;
    FrameSlot& last = empty ? scratch : FrameTrack.slots[FrameTrack.last_slot];
    if (moving) {
        last.loop = Is("NO_LOOP") ? 0 : 1;
        // After the loop word come passes, interval, kind of motion, start point and step:
        // "NO_LOOP 1 100 mov 0 20 8 0" plays once at 100 ms, wiping behind itself, from (0, 20) by
        // 8 pixels to the right.
        if (!NextNumber(&last.repeats) || !NextNumber(&last.interval) || !Next()) return false;
        // 2 wipes behind the frame, 3 restores the background at the end, 4 does both. Any other
        // word gives 1, but is still used up.
        last.motion = Is("mov") ? 2 : Is("clr") ? 3 : Is("mov_clr") ? 4 : 1;
        if (!NextNumber(&last.min_or_start_x) || !NextNumber(&last.double_or_start_y) ||
            !NextNumber(&last.step_x) || !NextNumber(&last.step_y))
            return false;
    } else {
        last.double_or_start_y = 0;
        if (Is("DBL")) {
            last.double_or_start_y = 1;
            if (!Next()) return false;
        }
        last.loop = Is("NO_LOOP") ? 0 : 1;
        if (!Next()) return false;
        last.min_or_start_x = 0;
        // The least number of passes is optional: "min 2 max 5 100" means 2 to 5 passes at 100 ms,
        // while "5 100" leaves the least at 0.
        if (Is("min")) {
            if (!NextNumber(&last.min_or_start_x) || !Next()) return false;
        }
        if (Is("max") && !Next()) return false;
        last.repeats = Number();
        if (!NextNumber(&last.interval)) return false;
        last.motion = last.step_x = last.step_y = 0;
    }
    if (!empty) CopyParameters(FrameTrack.slots, first, FrameTrack.last_slot);
    return true;
}

bool PlayListReader::CelBlock() {
    // A later cel block replaces the earlier one; there is a single cel track, while frame blocks
    // add sequence after sequence.
    for (FrameSlot& cel : CelTrack.slots) EmptySlot(cel);
    CelTrack.last_slot = -1;
    for (;;) {
        if (!Next()) return false;
        if (Is("NO_LOOP") || Is("LP_LOOP") || Is("DBL")) break;
        if (CelTrack.last_slot + 1 >= kCelSlots) {
            Note(PlayListNote::kTooManyCels);
            return false;
        }
        ++CelTrack.last_slot;
        if (!ReadSlot(CelTrack.slots, CelTrack.last_slot, 0)) return false;
    }
    // DBL is read past here, as cels are shown one at a time.
    if (Is("DBL") && !Next()) return false;
    FrameSlot scratch;
    FrameSlot& last = CelTrack.last_slot >= 0 ? CelTrack.slots[CelTrack.last_slot] : scratch;
    last.loop = Is("NO_LOOP") ? 0 : 1;
    if (!NextNumber(&last.interval)) return false;
    last.repeats = last.motion = last.min_or_start_x = last.double_or_start_y = 0;
    last.step_x = last.step_y = 0;
    if (CelTrack.last_slot >= 0) CopyParameters(CelTrack.slots, 0, CelTrack.last_slot);
    return true;
}

void PlayListReader::StartPresentation() {
    if (FrameTrack.last_sequence >= 0) {
        // The number must be chosen before StartSequence reads it. With mouse advance no timer is
        // set, and the first click starts the playing.
        ChooseNextSequence();
        if (MouseAdvance) {
            InstallInputHook();
        } else if (!StartAnimationTimer(MainWindow, 200)) {
            ShowTimerStopped(MainWindow);
        }
        StartSequence();
    }
    // Counted from the end of loading, so slow reading does not use up the time: 20 becomes now
    // plus 10000 ms.
    if (NextFileDeadline != -1)
        NextFileDeadline =
            static_cast<LONG>(GetCurrentTime() + static_cast<DWORD>(NextFileDeadline) * 500u);
    if (CelTrack.last_slot >= 0) {
        // The interval is the same in all cel slots after CopyParameters, so the first one serves.
        if (!SetTimer(MainWindow, kCelTimer, static_cast<UINT>(CelTrack.slots[0].interval),
                      nullptr)) {
            ShowTimerStopped(MainWindow);
        } else {
            Playing.cel_timer = TRUE;
            Playing.cel = 0;
            Playing.cel_forward = 1;
        }
    }
    // With two sequences or fewer, a longest pause under 4 units is replaced by 1 to 4 units,
    // about half a second to two seconds, unless no_auto was given.
    if (FrameTrack.last_sequence <= 1 && LongestPause < 4 && !no_auto_) {
        LongestPause = 4;
        ShortestPause = 1;
    }
    ProtectMouseAdvance = FALSE;
}

int PlayListReader::Read() {
    // Comes before the first keyword, so that nothing from the previous play list mixes with the
    // new tracks and pauses.
    StopContinuousDisplay(MainWindow, TRUE);
    GetWindowText(owner_, saved_caption_, sizeof saved_caption_);
    lstrcpy(caption_, kLoadingCaption);
    ShowCaption();
    // The protect flag lives only while the play list loads, so that a failed load
    // does not keep MouseAdvance alive through the picture loads that follow.
    auto give_up = [this] {
        SetWindowText(owner_, saved_caption_);
        ProtectMouseAdvance = FALSE;
        return 1;
    };
    for (;;) {
        // The end of the file between two keywords is the normal end of a play list; inside an
        // entry it makes the load fail.
        if (!Next()) {
            if (last_read_ < 0) return give_up();
            break;
        }
        bool read = true;
        static constexpr LPCSTR kKeywords[] = {"NXT_SET", "CHG_SET", "TIM_SET", "NOL_SET",
                                               "NOL_MAG", "MSK_MAG", "SHW_NOW", "NOL_OFF",
                                               "NOL_MOV", "NOL_OF2"};
        if (PlayListWatcher) {
            bool keyword = Is("DSK_POS") && DesktopMode;
            for (LPCSTR k : kKeywords) keyword = keyword || Is(k);
            Note(keyword ? PlayListNote::kKeyword : PlayListNote::kSkipped);
        }
        // Outside desktop mode this keyword matches nothing below, and its parameters are then
        // passed over one by one like other unknown words.
        if (Is("DSK_POS") && DesktopMode) {
            read = DesktopPosition();
        } else if (Is("NXT_SET") || Is("CHG_SET")) {
            // The test is made before NextFile reads on and overwrites word_; the same holds for
            // the argument of FrameBlock.
            read = NextFile(Is("CHG_SET"));
        } else if (Is("TIM_SET")) {
            read = TimeSet();
        } else if (Is("NOL_SET")) {
            read = Next() && Compose(0, FALSE);
            ShowCaption();
        } else if (Is("NOL_MAG")) {
            read = Next();
            if (read) AddDot();
            read = read && Compose(1, FALSE);
        } else if (Is("MSK_MAG")) {
            read = MaskedPicture();
        } else if (Is("SHW_NOW")) {
            background_shown_ = FALSE;
            ShowBackground();
        } else if (Is("NOL_OFF") || Is("NOL_MOV")) {
            ShowBackground();
            read = FrameBlock(Is("NOL_MOV"));
        } else if (Is("NOL_OF2")) {
            ShowBackground();
            read = CelBlock();
        }
        if (!read) {
            if (last_read_ == 0) Note(PlayListNote::kEndsEarly);
            return give_up();
        }
    }
    SetWindowText(owner_, saved_caption_);
    CloseSlot(slot_);
    slot_ = -1;
    // Under a watch the tracks stay filled for inspection, but no timer or hook is started.
    if (PlayListWatcher) return 0;
    StartPresentation();
    return 0;
}

}  // namespace

// 1 when the file cannot be opened, has no header or breaks off inside an entry, 0 otherwise. The
// reader's destructor closes the file on the failing paths.
int LoadPlayList(HWND owner, LPCSTR directory, LPCSTR name) {
    PlayListReader reader(owner, directory);
    if (!reader.Open(name)) return 1;
    return reader.Read();
}
