/*
 * Loads a script file into the ScriptTable and owns the state that a running script shares.
 * LoadScript first looks for the header line and only then gives up the old table, resets the run,
 * reads the saved flags and label, and has ReadBody store one ScriptLine per command or label. A
 * load that succeeds moves ScriptCounter to the saved label, switches the program to script mode
 * and posts 1001 for the first step. With a ScriptLoadWatcher set, it reports what it reads and
 * stops before any of that.
 */
#include "animation/animation_engine.h"
#include "animation/play_list.h"
#include "app/application_state.h"
#include "app/commands_menu.h"
#include "script/display_commands.h"
#include "script/script_engine.h"
#include "script/script_state.h"
#include "support/file_table.h"
#include "support/memory_blocks.h"
#include "support/program_windows.h"
#include "view/view_window.h"

HGLOBAL ScriptTable = 0;
short LastLine = -1;
short ScriptCounter = -1;
ScriptStackState ScriptStack{};
short SelectRegister = -1;
short AnswerRegister = IDCANCEL;
short ScriptFlags[10] = {};
BOOL ScriptMode = FALSE;
char ScriptSaveFile[kPathBufferSize] = "";
ScriptDirectoryTexts ScriptDirectories{};
// Goes up in FreeScriptTable, which LoadScript also calls before it allocates, so a step can
// compare the value before and after its command to learn whether its table is gone.
unsigned ScriptGeneration = 0;
ScriptLoadWatch* ScriptLoadWatcher = nullptr;

namespace {

// In code page 932: アニメーション制御.
constexpr char kScriptCaption[] =
    "\x83\x41\x83\x6a\x83\x81\x81\x5b\x83\x56\x83\x87\x83\x93\x90\xa7\x8c\xe4";

bool IsHeader(LPCSTR line) {
    return lstrcmpi(TrimText(line), "Bac Data") == 0;
}

// The script's path with everything from its last "." replaced by ".ini".
void MakeSaveFilePath(LPCSTR path) {
    char text[kPathBufferSize];
    CopyText(text, path, sizeof text);
    int dot = FindLastChar(text, '.');
    if (dot >= 0) text[dot] = 0;
    CopyText(ScriptSaveFile, JoinText(text, ".ini"), sizeof ScriptSaveFile);
}

// Needs ScriptSaveFile to be set already. Without the file or its keys the label comes back empty
// and the flags are 0.
void ReadSavedState(LPSTR label) {
    GetPrivateProfileString(kSaveSection, "Label", "", label, kPathBufferSize, ScriptSaveFile);
    for (int n = 0; n < 10; ++n) ScriptFlags[n] = ReadSavedFlag(n);
}

void ResolveDirectories() {
    ScriptDirectoryTexts& d = ScriptDirectories;
    GetWindowsDirectory(d.windows, kPathBufferSize);
    NormaliseDirectory(d.windows);
    GetSystemDirectory(d.system, kPathBufferSize);
    NormaliseDirectory(d.system);
    LPCSTR temp = crt::getenv("TEMP");
    // TEMP is taken only when its second character is a colon, as in "d:\temp"; otherwise the
    // Windows directory stands in for it.
    if (temp == nullptr || temp[0] == 0 || temp[1] != ':') temp = d.windows;
    CopyText(d.temp, temp, kPathBufferSize);
    // Keeps the fallback from using the Windows directory itself: "c:\windows\" is cut to "c:",
    // which NormaliseDirectory completes to the root of that drive.
    if (lstrcmpi(d.temp, d.windows) == 0) d.temp[2] = 0;
    NormaliseDirectory(d.temp);
}

// The continuous display ends and starts again from nothing; a click no longer resumes
// a script.
void FreshStart(HWND owner) {
    StopContinuousDisplay(owner, TRUE);
    LongestPause = 0;
    ShortestPause = 0;
    ClickWait = FALSE;
}

void Note(ScriptNote note, LPCSTR word, int slot) {
    if (ScriptLoadWatcher) ScriptLoadWatcher->Note(note, word, FileTable[slot].position);
}

// The argument of a shape T or R command; FALSE when it cannot be read.
bool ReadArgument(HWND owner, int slot, char shape, LPSTR argument) {
    char text[kTextLineSize];
    if (shape == 'T') {
        if (ReadWord(owner, slot, text) <= 0) return false;
        LPCSTR trimmed = TrimText(text);
        // A word of nothing but blanks becomes an empty argument; any other word keeps the blanks
        // it was read with, unlike the line of shape R below.
        CopyText(argument, trimmed[0] == 0 ? "" : text, kArgumentChars + 1);
    } else {
        if (ReadLine(owner, slot, text) <= 0) return false;
        CopyText(argument, TrimText(text), kArgumentChars + 1);
    }
    if (lstrlen(text) >= kTextLineSize - 1) Note(ScriptNote::kArgumentTooLong, text, slot);
    return true;
}

// Steps 9 to 11: the body into the locked table. FALSE when the script is refused.
bool ReadBody(HWND owner, int slot, void* table) {
    char word[kTextLineSize];
    for (;;) {
        int n = ReadWord(owner, slot, word);
        if (n < 0) return false;
        if (n == 0) break;
        char shape = 'N';
        if (word[0] != '@') {
            int found = FindScriptWord(word);
            if (found == kWordNone) {
                Note(ScriptNote::kSkipped, word, slot);
                // Only this word is passed over. Reading goes on with the next word, so a command
                // that follows it is still stored.
                continue;
            }
            shape = ScriptWordShape(found);
        }
        // A script cut short at the table's end would do half its work: refuse it.
        if (LastLine >= kScriptLines - 1) {
            Note(ScriptNote::kTooManyLines, word, slot);
            // LastLine is 1999 here, the last index of the table. Under a watch the stored lines
            // still count as a body; otherwise LoadScript frees them.
            return ScriptLoadWatcher != nullptr;
        }
        // The longest command word, LOOP_UNTIL_IDCANCEL, has 19 characters, so only a label can be
        // too long. It is noted and then stored cut to 20.
        if (lstrlen(word) > kCommandChars) Note(ScriptNote::kCommandTooLong, word, slot);
        Note(ScriptNote::kLine, word, slot);
        ScriptLine* line = LineAt(table, LastLine + 1);
        CopyText(line->command, word, kCommandChars + 1);
        // Labels and shape N commands never reach ReadArgument, so their argument has to be made
        // empty here.
        line->argument[0] = 0;
        if (shape != 'N' && !ReadArgument(owner, slot, shape, line->argument)) {
            Note(ScriptNote::kEndsEarly, word, slot);
            // The check goes on to the lines read so far; the program refuses the script.
            return ScriptLoadWatcher && LastLine >= 0;
        }
        // The line counts only once its argument is in. A line that fails above leaves LastLine on
        // the last complete one.
        ++LastLine;
    }
    // A header with no command or label after it is refused as well.
    return LastLine >= 0;
}

int Refuse(int slot) {
    if (slot >= 0) CloseSlot(slot);
    return 1;
}

// For failures after the old table was given up: both indices return to -1, so that they don't
// point into a freed table.
int RefuseAndFree(int slot) {
    FreeScriptTable();
    LastLine = ScriptCounter = -1;
    return Refuse(slot);
}

void EnterScriptMode(HWND owner) {
    ScriptMode = TRUE;
    static constexpr UINT kGreyed[] = {102, 105, 150, 302, 701};
    for (UINT command : kGreyed) EnableCommand(owner, command, MF_GRAYED);
    // Greying 302 above blocks the menu entry only; a posted WM_COMMAND still reaches the window.
    if (ToolBarShown) PostMessage(owner, WM_COMMAND, 302, 0);
    SetWindowText(owner, kScriptCaption);
}

}  // namespace

int LoadScript(HWND owner, LPCSTR directory, LPCSTR name) {
    LPCSTR joined = JoinText(directory, name);
    char path[kPathBufferSize];
    CopyText(path, joined, sizeof path);
    MakeSaveFilePath(path);
    // A path longer than the program's paths would open a file of another name.
    if (lstrlen(joined) > kPathBufferSize - 1) return 1;
    int slot = FindFreeSlot();
    if (slot < 0 || OpenSlot(owner, path, OF_READ, slot, 1, kTextBufferBytes) != 0) return 1;
    char line[kTextLineSize];
    // Lines ahead of the header are skipped. Until it is found the old ScriptTable is untouched,
    // so a file without a header does not cost the loaded script its lines.
    for (;;) {
        if (ReadLine(owner, slot, line) <= 0) {
            Note(ScriptNote::kNoHeader, "", slot);
            return Refuse(slot);
        }
        if (IsHeader(line)) break;
    }
    FreeScriptTable();
    ScriptTable = AllocBlock(owner, kScriptTableBytes);
    if (ScriptTable == 0) return Refuse(slot);
    void* table = LockBlock(owner, ScriptTable);
    if (!table) return RefuseAndFree(slot);
    // The run starts over, but SelectRegister and AnswerRegister are left alone and carry over
    // from the script before.
    FreshStart(owner);
    ScriptCounter = LastLine = -1;
    ResetMessageBoardCount();
    ScriptStack.depth = 0;
    // The label has to wait in this buffer, because it can be looked up only after ReadBody has
    // filled the table.
    char label[kPathBufferSize];
    ReadSavedState(label);
    ResolveDirectories();
    if (!ReadBody(owner, slot, table)) return RefuseAndFree(slot);
    if (ScriptLoadWatcher) {
        UnlockBlock(ScriptTable);
        CloseSlot(slot);
        return 0;
    }
    if (label[0] != 0) {
        char wanted[kCommandChars + 1];
        // Stored labels were cut to 20 characters, so the saved one is cut the same way; a label
        // of 24 characters would otherwise never match. The first match wins, and without one
        // ScriptCounter stays -1.
        CopyText(wanted, label, sizeof wanted);
        for (int i = 0; i <= LastLine; ++i) {
            if (lstrcmpi(LineAt(table, i)->command, wanted) == 0) {
                ScriptCounter = static_cast<short>(i);
                break;
            }
        }
    }
    UnlockBlock(ScriptTable);
    CloseSlot(slot);
    EnterScriptMode(owner);
    PostMessage(owner, WM_COMMAND, 1001, 0);
    DragAcceptFiles(owner, FALSE);
    return 0;
}

// n must be 0 to 9, since it becomes a single digit: 3 gives the key "Flag3". A missing key reads
// as empty and gives 0.
short ReadSavedFlag(int n) {
    char key[8] = "Flag0";
    key[4] = static_cast<char>('0' + n);
    char value[kPathBufferSize];
    GetPrivateProfileString(kSaveSection, key, "", value, sizeof value, ScriptSaveFile);
    return lstrcmpi(value, "TRUE") == 0 ? 1 : 0;
}

// Leaves LastLine and ScriptCounter as they are; callers that end up without a table reset them.
void FreeScriptTable() {
    FreeBlock(&ScriptTable);
    ScriptTable = 0;
    ++ScriptGeneration;
}

void DeleteInstallerFiles(LPCSTR chosen_name) {
    // ScriptMode is set only after ResolveDirectories has run, so the TEMP directory joined below
    // is filled in by then.
    if (!ScriptMode || lstrcmpi(chosen_name, "install.bac") != 0) return;
    static constexpr const char* kFiles[] = {"Mirevo.exe", "Barnex.exe", "Install.bac",
                                             "Install.inf"};
    for (const char* file : kFiles) DeleteNamedFile(JoinText(ScriptDirectories.temp, file));
}

// ScriptGeneration is not set back but goes up once more through FreeScriptTable, and a
// ScriptLoadWatcher stays in place.
void ResetScriptEngine() {
    FreeScriptTable();
    LastLine = ScriptCounter = -1;
    ScriptStack = ScriptStackState{};
    SelectRegister = -1;
    AnswerRegister = IDCANCEL;
    for (short& flag : ScriptFlags) flag = 0;
    ScriptMode = FALSE;
    ScriptSaveFile[0] = 0;
    ScriptDirectories = ScriptDirectoryTexts{};
}
