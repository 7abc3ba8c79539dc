/*
 * Runs the picture reader without a screen and turns what it would show in message boxes into
 * lines on standard error. A Session sets up the layer, the message sink and the automatic answer
 * to boxes, so it has to exist before ReadPicture is called. ReadPicture names the input in
 * current_input and clears message_printed; PrintMessage and MemoryQuestion set that flag when
 * they speak, and ReadPicture adds a line of its own only if neither did. Errors and progress
 * share progress_on_screen, so that an error never lands on the end of a progress line.
 */
#include "tools/tool_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "app/messages.h"
#include "image/bitmap_reader.h"
#include "platform/backends/headless/headless.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/dos_directory.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/tasks.h"
#include "support/file_table.h"
#include "support/memory_blocks.h"
#include "support/program_texts.h"

namespace tool {

namespace {

// The input whose messages are being printed, as the user wrote it.
std::string current_input;
// True while the terminal's last line is a progress line, which has no line end yet.
bool progress_on_screen = false;

// The breaks are replaced after the conversion, byte by byte: in UTF-8 no part of a longer
// character can equal CR or LF. A CR LF pair becomes two spaces.
std::string OneLine(std::string_view cp932) {
    std::string text = win::cp932::ToUtf8(cp932);
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

// Whether the current input's failure has been told.
bool message_printed = false;

// Answers for the absent user. The mask drops the icon bits, so a plain notice with an icon still
// gets IDOK; a box with any other set of buttons gets IDCANCEL.
int PrintMessage(UINT id, LPCSTR text, UINT style) {
    message_printed = true;
    PrintError(current_input + ": message " + std::to_string(id) + ": " + OneLine(text));
    return (style & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

// The memory question is asked by a box of its own, not through the message routines.
class MemoryQuestion : public win::user::Observer {
  public:
    // Says 8 because Session loads MemoryMessage from string 8. Setting message_printed keeps
    // ReadPicture from reporting the same failure again.
    void MessageBoxClosed(std::string_view, std::string_view text, UINT, int) override {
        message_printed = true;
        PrintError(current_input + ": message 8: " + OneLine(text));
    }
};

// Low byte first, whatever the alignment: the bytes 43 53 give 0x5343.
WORD Word(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

// The letters mounted now, so that those a file's folder needed can go again.
std::vector<bool> MountedLetters() {
    // Index 0 is drive A. A letter with no drive object counts as not mounted.
    std::vector<bool> mounted(26);
    for (int d = 0; d < 26; ++d) {
        win::dos::Drive* drive = win::dos::GetDrive(d);
        mounted[d] = drive != nullptr && drive->Mounted();
    }
    return mounted;
}

}  // namespace

// A run over no files counts as all failed, since 0 < 0 is false. Of 3 files, 1 failure gives
// kExitSomeFailed and 3 give kExitAllFailed.
int ExitStatus(int count, int failed) {
    if (failed == 0 && count > 0) return kExitAllDone;
    return failed < count ? kExitSomeFailed : kExitAllFailed;
}

// Kept out of the header so that the commands need not include the headless layer.
struct Session::State {
    win::headless::Session session;
    MemoryQuestion memory_question;
};

// State comes first, since its member starts the headless layer that the calls below use.
Session::Session() : state_(new State) {
    Instance = win::tasks::ProgramInstance();
    lstrcpy(Title, "Mirevista");
    LoadString(Instance, 8, MemoryMessage, sizeof MemoryMessage);
    InitFileTable();
    getdisk();  // the drive table is set up by the first DOS service
    SetMessageSink(PrintMessage);
    win::user::AddObserver(&state_->memory_question);
    // Nobody is there to answer: the memory question is given up at once, and said.
    state_->session.SetDriver(
        [] { return win::user::CurrentMessageBox() && win::user::AnswerMessageBox(IDCANCEL); });
}

// The observer is a member of State, so it is taken off the list before State is deleted. The
// slots are closed while the headless session still exists.
Session::~Session() {
    win::user::RemoveObserver(&state_->memory_question);
    SetMessageSink(nullptr);
    CloseAllSlots();
    delete state_;
}

// Picture owns both handles, which is why it can't be copied: two copies would delete the same
// objects.
Picture::~Picture() {
    if (bitmap) DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
}

bool IsInputFile(const std::string& host_path, const std::string& what) {
    // The layer's own rules first: a folder, a pipe or a device is nothing to read, and
    // a pipe would keep the tool waiting for ever.
    std::optional<win::dos::DosEntry> entry = win::dos::StatEntry(host_path, true);
    if (!entry) {
        PrintError(host_path + ": cannot be opened");
        return false;
    }
    if (entry->attrib & win::dos::kAttrDirectory) {
        PrintError(host_path + ": is a folder, not " + what);
        return false;
    }
    if (entry->attrib & win::dos::kAttrSystem) {
        PrintError(host_path + ": is a device or a pipe, not " + what);
        return false;
    }
    return true;
}

bool ReadPicture(const std::string& host_path, Picture* picture) {
    current_input = host_path;
    message_printed = false;
    if (!IsInputFile(host_path, "a picture")) return false;
    // The path may have changed since IsInputFile looked, so the open itself must not wait:
    // O_NONBLOCK returns at once even for a pipe, and fstat then checks the very file that was
    // opened.
    int fd = open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        PrintError(host_path + ": cannot be opened");
        return false;
    }
    BYTE start[10] = {};
    ssize_t got = read(fd, start, sizeof start);
    close(fd);
    // A file shorter than ten bytes, or a failed read, is not taken as CS and leaves method and
    // packed at 0.
    picture->cs = got == sizeof start && Word(start) == 0x5343;
    if (picture->cs) {
        picture->method = Word(start + 2);
        // Two words, low one first: 0x2345 and 0x0001 give 0x00012345.
        picture->packed = Word(start + 6) | (static_cast<DWORD>(Word(start + 8)) << 16);
    }

    // Taken before HostToDosPath, which may mount a letter for the file's folder.
    std::vector<bool> mounted = MountedLetters();
    std::optional<std::string> dos_path = win::dos::HostToDosPath(host_path);
    if (!dos_path) {
        PrintError(host_path + ": no drive letter is free for its folder");
        return false;
    }
    std::size_t split = dos_path->rfind('\\') + 1;
    std::string directory = dos_path->substr(0, split), name = dos_path->substr(split);
    HGLOBAL header_block = 0, pixel_block = 0;
    WORD header_bytes = 0;
    DWORD pixel_bytes = 0;
    picture->bitmap =
        ReadBitmapFile(0, directory.c_str(), name.c_str(), &picture->palette, &picture->x,
                       &picture->y, &header_block, &header_bytes, &pixel_block, &pixel_bytes);
    if (picture->bitmap) {
        auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(header_block));
        // Copied out because the block is freed below.
        picture->header = *header;
        GlobalUnlock(header_block);
        // The palette has an entry for each entry of the file's colour table.
        WORD entries = 0;
        // For a palette, GetObject gives the number of entries as a WORD. Without a palette,
        // colours becomes 0.
        if (picture->palette) GetObject(picture->palette, sizeof entries, &entries);
        picture->colours = entries;
    }
    // Both blocks are freed whether or not a bitmap came back; the picture keeps only the bitmap,
    // the palette and the copied header.
    FreeBlock(&header_block);
    FreeBlock(&pixel_block);
    std::vector<bool> now = MountedLetters();
    for (int d = 0; d < 26; ++d) {
        // Only letters that appeared during this read go again, so a long run over many folders
        // does not use up the alphabet.
        if (!mounted[d] && now[d]) win::dos::Unmount(static_cast<char>('A' + d));
    }
    if (!picture->bitmap && !message_printed) {
        PrintError(host_path + ": cannot be shown: the picture could not be made");
    }
    return picture->bitmap != 0;
}

void ClearProgressLine() {
    // Back to the first column, then erase to the end of the line. Without a progress line nothing
    // is sent, which keeps these codes out of a redirected log.
    if (progress_on_screen) std::fputs("\r\033[K", stderr);
    progress_on_screen = false;
}

void PrintError(const std::string& line) {
    ClearProgressLine();
    std::fprintf(stderr, "%s\n", line.c_str());
}

// A single file, or standard error sent elsewhere, gets no progress line at all.
Progress::Progress(int count) : shown_(count > 1 && isatty(STDERR_FILENO)), count_(count) {}

Progress::~Progress() {
    ClearProgressLine();
}

void ShowProgressLine(const std::string& text) {
    ClearProgressLine();
    std::fputs(text.c_str(), stderr);
    // The text has no line end, so it is flushed to be seen before the work on the file starts.
    std::fflush(stderr);
    progress_on_screen = true;
}

void Progress::Show(int index, const std::string& name) {
    if (!shown_) return;
    // The index counts from 0: index 0 of 5 files shows as [1/5].
    ShowProgressLine("[" + std::to_string(index + 1) + "/" + std::to_string(count_) + "] " + name);
}

}  // namespace tool
