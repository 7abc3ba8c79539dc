// The script engine: a ".bac" file read into the ScriptTable, one line run per
// WM_COMMAND 1001, with the registers, flags and stack the lines share.
#pragma once

#include "support/text_utilities.h"
#include "win/windows.h"

// One stored line. The command field holds a command word or a label of at most
// kCommandChars characters; one more byte than that is kept so that DLT_LABEL can put
// its "@" in front of a label of full length and UND_LABEL gets all of it back.
inline constexpr int kCommandChars = 20;
inline constexpr int kArgumentChars = 200;
struct ScriptLine {
    char command[kCommandChars + 2];
    char argument[kArgumentChars + 1];
};
static_assert(sizeof(ScriptLine) == 223, "lines are fixed-width records");
inline constexpr int kScriptLines = 2000;
inline constexpr DWORD kScriptTableBytes = DWORD{kScriptLines} * sizeof(ScriptLine);
inline constexpr int kScriptStackSize = 40;

// The loaded script: a movable block of kScriptLines lines (0 before the first load and
// after the end), locked only while the loader or one step works on it.
extern HGLOBAL ScriptTable;
// Index of the last stored line (-1 while empty) and of the line being run.
extern short LastLine;
extern short ScriptCounter;
// The line at index i of the locked table.
inline ScriptLine* LineAt(void* table, int i) {
    return static_cast<ScriptLine*>(table) + i;
}

// DO and CALL push onto one stack of line indices.
struct ScriptStackState {
    short entries[kScriptStackSize];
    short depth;
};
extern ScriptStackState ScriptStack;

// -1 no selection, 0 to 4 the lines SEL1 to SEL5 of the MessageBoard.
extern short SelectRegister;
// IDOK, IDCANCEL, IDYES or IDNO: the last answer of a box or a file command.
extern short AnswerRegister;
// FLAG0 to FLAG9: 0 false, 1 true.
extern short ScriptFlags[10];
// Set by the first script that loads; never cleared. MainWindow's caption, the commands
// 105 and 701 and the drop target are then the script's.
extern BOOL ScriptMode;
// The INI file beside the script that keeps its state (section kSaveSection).
extern char ScriptSaveFile[kPathBufferSize];
inline constexpr char kSaveSection[] = "Mirevo Save Data";
// The Windows, System and TEMP directories: lower case, ending in a backslash.
struct ScriptDirectoryTexts {
    char windows[kPathBufferSize];
    char system[kPathBufferSize];
    char temp[kPathBufferSize];
};
extern ScriptDirectoryTexts ScriptDirectories;

// The command words, by shape: N takes no argument, T the next word, R the rest of its
// line. A family written with a suffix (LOOP_UNTIL_ + SEL1 ... FLAG9) is its first word
// plus the suffix's index (kCondition...).
enum ScriptWord : int {
    kWordNone = -1,
    // Shape N.
    kWordDo = 0,
    kWordLoop,
    kWordLoopUntil,  // 19 words
    kWordExitDo = kWordLoopUntil + 19,
    kWordBackDo,
    kWordReturn,
    kWordEndIf,
    kWordSkip,
    kWordEndSkip,
    kWordEnd,
    kWordWaitMouse,
    kWordRstWin,
    kWordShowHide,
    kWordShowNormal,
    kWordReadFlag,                       // 10 words, READ_FLAG0 to READ_FLAG9
    kWordSaveFlag = kWordReadFlag + 10,  // 10 words
    // Shape T.
    kWordSetBmpCaption = kWordSaveFlag + 10,
    kWordSetMsgCaption,
    kWordSetSelNo,
    kWordSetIdCd,
    kWordSetFlag,  // 10 words
    kWordCall = kWordSetFlag + 10,
    kWordCallIf,  // 19 words, CALL_SEL1 to CALL_FLAG9
    kWordGoto = kWordCallIf + 19,
    kWordIf,  // 19 words, IF_SEL1 to IF_FLAG9
    kWordDspBmp = kWordIf + 19,
    kWordMagBmp,
    kWordSetMsg,
    kWordDspMsg,
    kWordWinShow,
    kWordMakeDir,
    kWordDltLabel,
    kWordUndLabel,
    kWordSaveLabel,
    kWordLoadBac,
    // Shape R.
    kWordRewriteCmd,
    kWordMskBmp,
    kWordMsgBox,
    kWordInpBox,
    kWordIfMouse,
    kWordCallMouse,
    kWordSetIni,
    kWordIfIni,
    kWordCallIni,
    kWordChgLabel,
    kWordWinExec,
    kWordWinCall,
    kWordRewriteIni,
    kWordCopyFile,
    kWordCndFile,
    kWordRstFile,
    kWordDltFile,
    kWordSetCurdir,
    kWordChkVolid,
    kScriptWordCount
};
static_assert(kScriptWordCount == 135, "the language has 135 command words");
// The 19 condition suffixes, in this order.
inline constexpr int kConditionSel1 = 0;  // to SEL5 = 4
inline constexpr int kConditionIdOk = 5;
inline constexpr int kConditionIdCancel = 6;
inline constexpr int kConditionIdYes = 7;
inline constexpr int kConditionIdNo = 8;
inline constexpr int kConditionFlag0 = 9;  // to FLAG9 = 18
inline constexpr int kConditionCount = 19;

// The word as the language spells it, in capitals, and its shape 'N', 'T' or 'R'.
LPCSTR ScriptWordText(int word);
char ScriptWordShape(int word);
// The command word the text is, without regard to case; kWordNone for anything else
// (labels included).
int FindScriptWord(LPCSTR text);

// What mirevo-tool check hears while the loader reads a script. While a watch is set,
// the loader stops once the body is read: the table stays, unlocked, and nothing runs.
enum class ScriptNote {
    kNoHeader,         // no "Bac Data" line
    kLine,             // a line stored at index LastLine + 1 (word: its command field)
    kSkipped,          // a word that is neither a command nor a label
    kEndsEarly,        // the file ends where the command's argument should be
    kCommandTooLong,   // a word longer than a command field
    kArgumentTooLong,  // an argument longer than its field
    kTooManyLines,     // a line beyond the table
};
class ScriptLoadWatch {
  public:
    virtual ~ScriptLoadWatch() = default;
    // end is the file offset just after the word (or argument) noted.
    virtual void Note(ScriptNote note, LPCSTR word, LONG end) = 0;
};
extern ScriptLoadWatch* ScriptLoadWatcher;

// The searches of the interpreter over the table, for mirevo-tool check: from line
// `from`, the END_IF of an IF ... THEN, the END_SKIP of a SKIP, the LOOP that ends the
// innermost DO, or the label's line; -1 when the interpreter would find none.
enum class ScriptSearch { kEndIf, kEndSkip, kLoopEnd, kLabel };
int SearchScript(void* table, ScriptSearch what, int from, LPCSTR label = nullptr);
// The line opens an IF ... THEN block.
bool OpensThenBlock(const ScriptLine& line);

// Reads directory + name into the ScriptTable, restores its saved state and starts it.
// 0 loaded and started, 1 not.
int LoadScript(HWND owner, LPCSTR directory, LPCSTR name);

// Command 1001: runs the next line.
void RunScriptStep(HWND main_window);

// How a command's work ends its step.
enum StepEnd : int {
    kStepGoOn = 0,  // the next line runs: 1001 is posted
    kStepWait,      // nothing is posted; what the command waits for resumes the script
    kStepError,     // the script error box for this line, then the program closes
    kStepEnd,       // END: the program closes
};
// A condition's target: "END", "THEN", "EXIT_DO", "BACK_DO" or a label. For IF_MOUSE
// and IF_INI as for the IF_ words; runs inside a step, on its line.
StepEnd ActOnTarget(BOOL holds, LPCSTR target);
// CALL of the label when the condition holds (CALL_MOUSE, CALL_INI).
StepEnd CallWhen(BOOL holds, LPCSTR label);
// Unlocks the ScriptTable for a command that waits or shows a box; the step works on
// its copy of the line from then on.
void UnlockScriptTable();

// The items of an argument: first TRUE starts at the argument's beginning, FALSE goes
// on after the item returned last. The item, empty when none is left; the buffer is
// the reader's own, overwritten by its next call.
LPSTR NextArgumentItem(LPCSTR argument, BOOL first);
// The item as a signed decimal number (0 when it is none).
int ArgumentNumber(LPCSTR item);

// The index of the first line whose command field equals the text without regard to
// case (the text cut to a command field's width first), or -1. The table is locked.
int FindLabel(LPCSTR text);

// The script error box for line, command and argument, then WM_CLOSE to MainWindow.
void ReportScriptError(int line, LPCSTR command, LPCSTR argument);

// The program's end: the ScriptTable is freed, and a run started on "install.bac"
// deletes the installer's files from the TEMP directory.
void FreeScriptTable();
void DeleteInstallerFiles(LPCSTR chosen_name);

// Back to the state before the first script, for tests.
void ResetScriptEngine();
