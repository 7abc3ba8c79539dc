/*
 * Runs a loaded script one line at a time. RunScriptStep locks the table, advances ScriptCounter,
 * copies the line and passes it through Dispatch and Execute; the StepEnd that comes back decides
 * between posting the next step, closing the program, reporting an error and waiting. Because the
 * counter advances first, a jump stores the line before the one to run next, and ScriptStack keeps
 * such positions for DO and CALL alike. The shared step state lets a command give up the lock
 * midway: ActOnTarget and CallWhen lock again, unless another script has been loaded since.
 */
#include "script/display_commands.h"
#include "script/script_engine.h"
#include "script/script_state.h"
#include "support/memory_blocks.h"
#include "support/program_windows.h"

namespace {

// The step that runs: its window, the table while it is locked, and the load it began
// under.
struct Step {
    HWND main = 0;
    void* table = nullptr;
    // Compared with ScriptGeneration later in the step; a difference means ScriptTable no longer
    // holds the script this step began with.
    unsigned generation = 0;
};
Step current;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text begins with the ASCII prefix, without regard to case.
bool StartsWith(LPCSTR text, LPCSTR prefix) {
    for (; *prefix != 0; ++text, ++prefix) {
        // Only the text is folded, so the prefix must be given in capitals. A text shorter than
        // the prefix fails at its closing null.
        if (Upper(*text) != *prefix) return false;
    }
    return true;
}

// The text's last four characters read "THEN", without regard to case.
bool EndsWithThen(LPCSTR text) {
    int n = lstrlen(text);
    if (n < 4) return false;
    LPCSTR tail = text + n - 4;
    // Walks by character to see whether the tail starts on a character boundary. A double-byte
    // character whose second byte is "T", followed by "HEN", carries p one byte past tail and is
    // not taken for THEN.
    LPCSTR p = text;
    while (p < tail) p = AnsiNext(p);
    return p == tail && lstrcmpi(tail, "THEN") == 0;
}

bool Same(LPCSTR a, LPCSTR b) {
    return lstrcmpi(a, b) == 0;
}

ScriptLine* Line(int i) {
    return LineAt(current.table, i);
}

bool EnsureLocked() {
    if (current.table) return true;
    // The table is locked again only for the script the step began with. Otherwise the caller must
    // end the step without touching lines or the counter.
    if (ScriptTable == 0 || current.generation != ScriptGeneration) return false;
    current.table = LockBlock(current.main, ScriptTable);
    return current.table != nullptr;
}

// Conditions are numbered with the selections first, then the four answers, then the flags. Below
// kConditionIdOk the number itself is compared with SelectRegister; kConditionFlag0 + 3 reads
// ScriptFlags[3]. A new condition must keep this order.
bool Holds(int condition) {
    switch (condition) {
        case kConditionIdOk:
            return AnswerRegister == IDOK;
        case kConditionIdCancel:
            return AnswerRegister == IDCANCEL;
        case kConditionIdYes:
            return AnswerRegister == IDYES;
        case kConditionIdNo:
            return AnswerRegister == IDNO;
        default:
            if (condition < kConditionIdOk) return SelectRegister == condition;
            return ScriptFlags[condition - kConditionFlag0] != 0;
    }
}

bool Push(int index) {
    if (ScriptStack.depth >= kScriptStackSize) return false;
    ScriptStack.entries[ScriptStack.depth++] = static_cast<short>(index);
    return true;
}

// The top entry; the stack is not empty.
short Pop() {
    return ScriptStack.entries[--ScriptStack.depth];
}

// A text cut as a command field is, so that a long label finds itself.
LPSTR AsCommandField(LPCSTR text) {
    // One shared buffer: the next call overwrites the result.
    static char field[kCommandChars + 1];
    CopyText(field, text, sizeof field);
    return field;
}

// Needs the table locked. It compares whole commands without regard to case, and the first of
// several equal labels wins.
int FindCommand(LPCSTR text) {
    for (int i = 0; i <= LastLine; ++i) {
        if (Same(Line(i)->command, text)) return i;
    }
    return -1;
}

StepEnd GoBack() {
    if (ScriptStack.depth == 0) return kStepError;
    ScriptCounter = Pop();
    return kStepGoOn;
}

// The next step runs the line after the label. The stack is left alone, so leaving a loop for good
// calls for EXIT_DO, which also drops the loop's entry.
StepEnd Goto(LPCSTR label) {
    int found = FindLabel(label);
    if (found < 0) return kStepError;
    ScriptCounter = static_cast<short>(found);
    return kStepGoOn;
}

StepEnd Call(LPCSTR label) {
    int found = FindLabel(label);
    if (found < 0 || !Push(ScriptCounter)) return kStepError;
    ScriptCounter = static_cast<short>(found - 1);
    return kStepGoOn;
}

// The LOOP that ends the innermost loop, from line `from` on; -1 when none.
int LoopEndFrom(int from) {
    int nesting = 0;
    for (int i = from; i <= LastLine; ++i) {
        LPCSTR command = Line(i)->command;
        if (Same(command, "DO")) {
            ++nesting;
        } else if (StartsWith(command, "LOOP")) {
            if (nesting-- > 0) continue;
            return i;
        }
    }
    return -1;
}

// From the current line on, to the end of the innermost loop.
StepEnd ExitDo() {
    int end = LoopEndFrom(ScriptCounter);
    if (end < 0 || ScriptStack.depth == 0) return kStepError;
    // The counter rests on the LOOP line, so that line is not run and the next step starts after
    // it.
    ScriptCounter = static_cast<short>(end);
    Pop();
    return kStepGoOn;
}

// An IF whose argument is a label or another target has no END_IF, so only the THEN form may count
// as nesting.
bool OpensBlock(const ScriptLine& line) {
    return StartsWith(line.command, "IF") && EndsWithThen(line.argument);
}

// The END_IF of the IF ... THEN block at line `from`, over the blocks nested in it.
int EndIfOf(int from) {
    int nesting = 0;
    for (int i = from + 1; i <= LastLine; ++i) {
        const ScriptLine* line = Line(i);
        if (OpensBlock(*line)) {
            ++nesting;
        } else if (Same(line->command, "END_IF")) {
            if (nesting-- > 0) continue;
            return i;
        }
    }
    return -1;
}

// On to the END_IF of this IF ... THEN block.
StepEnd SkipThenBlock() {
    int end = EndIfOf(ScriptCounter);
    if (end < 0) return kStepError;
    ScriptCounter = static_cast<short>(end);
    return kStepGoOn;
}

int EndSkipOf(int from) {
    int nesting = 0;
    for (int i = from + 1; i <= LastLine; ++i) {
        LPCSTR command = Line(i)->command;
        if (Same(command, "SKIP")) {
            ++nesting;
        } else if (Same(command, "END_SKIP")) {
            if (nesting-- > 0) continue;
            return i;
        }
    }
    return -1;
}

StepEnd Skip() {
    int end = EndSkipOf(ScriptCounter);
    if (end < 0) return kStepError;
    ScriptCounter = static_cast<short>(end);
    return kStepGoOn;
}

// While the condition fails, GoBack returns to the DO, which pushes its entry anew. Once it holds,
// the entry is dropped here.
StepEnd LoopUntil(int condition) {
    if (ScriptStack.depth == 0) return kStepError;
    if (!Holds(condition)) return GoBack();
    Pop();
    return kStepGoOn;
}

// The flag number from the command's last character; -1 when it is no digit.
int FlagNumber(LPCSTR command) {
    int n = lstrlen(command);
    char last = n > 0 ? command[n - 1] : 0;
    return last >= '0' && last <= '9' ? last - '0' : -1;
}

void SetFlag(int n, LPCSTR value) {
    if (n < 0) return;
    if (Same(value, "TRUE")) ScriptFlags[n] = 1;
    if (Same(value, "FALSE")) ScriptFlags[n] = 0;
}

void Answer(BOOL written) {
    AnswerRegister = written ? IDOK : IDCANCEL;
}

void SaveFlag(int n) {
    if (n < 0) return;
    // The digit at index 4 is replaced, so flag 3 is saved as "Flag3". This relies on FlagNumber
    // giving a single digit.
    char key[8] = "Flag0";
    key[4] = static_cast<char>('0' + n);
    Answer(WritePrivateProfileString(kSaveSection, key, ScriptFlags[n] ? "TRUE" : "FALSE",
                                     ScriptSaveFile));
}

// SEL1 to SEL5 store 0 to 4, and NULL stores -1, which no selection condition equals. Other words
// leave the register as it was.
void SetSelectNumber(LPCSTR word) {
    if (Same(word, "NULL")) SelectRegister = -1;
    static constexpr const char* kSel[] = {"SEL1", "SEL2", "SEL3", "SEL4", "SEL5"};
    for (int i = 0; i < 5; ++i) {
        if (Same(word, kSel[i])) SelectRegister = static_cast<short>(i);
    }
}

void SetAnswer(LPCSTR word) {
    static constexpr struct {
        const char* word;
        short answer;
    } kAnswers[] = {{"IDOK", IDOK}, {"IDCANCEL", IDCANCEL}, {"IDYES", IDYES}, {"IDNO", IDNO}};
    for (const auto& a : kAnswers) {
        if (Same(word, a.word)) AnswerRegister = a.answer;
    }
}

// "START" becomes "@START": label searches no longer match it and Dispatch passes over the line.
// UndeleteLabel looks for that form and takes the mark off.
StepEnd DeleteLabel(LPCSTR label) {
    int found = FindLabel(label);
    if (found < 0) return kStepError;
    ScriptLine* line = Line(found);
    // The command found is at most kCommandChars long, so the "@" always fits.
    char disabled[kCommandChars + 2] = "@";
    CopyText(disabled + 1, line->command, kCommandChars + 1);
    CopyText(line->command, disabled, sizeof line->command);
    return kStepGoOn;
}

StepEnd UndeleteLabel(LPCSTR label) {
    char disabled[kCommandChars + 2] = "@";
    CopyText(disabled + 1, AsCommandField(label), kCommandChars + 1);
    int found = FindCommand(disabled);
    if (found < 0) return kStepError;
    CopyText(Line(found)->command, disabled + 1, kCommandChars + 1);
    return kStepGoOn;
}

StepEnd ChangeLabel(LPCSTR argument) {
    char old_text[kArgumentChars + 1];
    // Copied because the next call of the reader overwrites its buffer.
    CopyText(old_text, NextArgumentItem(argument, TRUE), sizeof old_text);
    LPCSTR new_text = NextArgumentItem(argument, FALSE);
    int found = FindLabel(old_text);
    if (found < 0) return kStepError;
    CopyText(Line(found)->command, new_text, kCommandChars + 1);
    return kStepGoOn;
}

// The text after its first n bytes (all of it gone when n is its length or more),
// trimmed.
LPSTR AfterFirst(LPCSTR text, int n) {
    int length = lstrlen(text);
    return TrimText(text + (n < length ? n : length));
}

StepEnd RewriteCommand(LPCSTR argument) {
    char label[kArgumentChars + 1];
    CopyText(label, NextArgumentItem(argument, TRUE), sizeof label);
    int found = FindLabel(label);
    if (found < 0) return kStepError;
    // A label on the script's last line has no line after it that could ever run; the
    // table's last line has none at all.
    if (found >= LastLine) return kStepGoOn;
    char rest[kArgumentChars + 1];
    // With "MENU GOTO Start", label is "MENU" and rest "GOTO Start"; the line after the label then
    // gets the command GOTO and the argument "Start", which take effect when that line next runs.
    CopyText(rest, AfterFirst(argument, lstrlen(label)), sizeof rest);
    char command[kArgumentChars + 1];
    CopyText(command, NextArgumentItem(rest, TRUE), sizeof command);
    ScriptLine* line = Line(found + 1);
    CopyText(line->command, command, kCommandChars + 1);
    CopyText(line->argument, AfterFirst(rest, lstrlen(command)), sizeof line->argument);
    return kStepGoOn;
}

// Appends the text with its quotes and backslashes escaped, stepping by character.
void AppendQuoted(LPSTR out, int size, LPCSTR text) {
    int n = lstrlen(out);
    for (LPCSTR p = text; *p != 0 && n < size - 3;) {
        LPCSTR next = AnsiNext(p);
        // Only a single-byte quote or backslash is escaped; the second byte of a double-byte
        // character can have the same value and must stay as it is.
        if (next == p + 1 && (*p == '"' || *p == '\\')) out[n++] = '\\';
        while (p < next && n < size - 1) out[n++] = *p++;
    }
    out[n] = 0;
}

void TraceStep(int index, const ScriptLine& line) {
    char text[kCommandChars * 2 + kArgumentChars * 2 + 32];
    wsprintf(text, "step %04d %s \"", index, line.command);
    AppendQuoted(text, sizeof text - 1, line.argument);
    lstrcat(text, "\"");
    OutputDebugString(text);
}

StepEnd Execute(int word, ScriptLine& line) {
    LPCSTR argument = line.argument;
    // Each conditional family takes kConditionCount consecutive words in the order Holds expects,
    // so subtracting the family's first word leaves the condition.
    if (word >= kWordLoopUntil && word < kWordLoopUntil + kConditionCount)
        return LoopUntil(word - kWordLoopUntil);
    if (word >= kWordCallIf && word < kWordCallIf + kConditionCount)
        return CallWhen(Holds(word - kWordCallIf), argument);
    if (word >= kWordIf && word < kWordIf + kConditionCount)
        return ActOnTarget(Holds(word - kWordIf), argument);
    if (IsDisplayCommand(word)) return RunDisplayCommand(current.main, word, line.argument);
    switch (word) {
        case kWordDo:
            return Push(ScriptCounter - 1) ? kStepGoOn : kStepError;
        case kWordLoop:
        case kWordBackDo:
        case kWordReturn:
            return GoBack();
        case kWordExitDo:
            return ExitDo();
        case kWordCall:
            return Call(argument);
        case kWordGoto:
            return Goto(argument);
        case kWordSkip:
            return Skip();
        case kWordEnd:
            return kStepEnd;
        case kWordSetSelNo:
            SetSelectNumber(argument);
            return kStepGoOn;
        case kWordSetIdCd:
            SetAnswer(argument);
            return kStepGoOn;
        case kWordSaveLabel:
            Answer(WritePrivateProfileString(kSaveSection, "Label", argument, ScriptSaveFile));
            return kStepGoOn;
        case kWordDltLabel:
            return DeleteLabel(argument);
        case kWordUndLabel:
            return UndeleteLabel(argument);
        case kWordChgLabel:
            return ChangeLabel(argument);
        case kWordRewriteCmd:
            return RewriteCommand(argument);
        default:
            // END_IF and END_SKIP do nothing; the file, INI and program commands are
            // read and kept, and do nothing yet.
            return kStepGoOn;
    }
}

StepEnd Dispatch(ScriptLine& line) {
    LPCSTR command = line.command;
    if (command[0] == '@') return kStepGoOn;
    // The flag's number is part of the command, so these words are matched by prefix before the
    // table lookup.
    if (StartsWith(command, "SET_FLAG")) {
        SetFlag(FlagNumber(command), line.argument);
        return kStepGoOn;
    }
    if (StartsWith(command, "READ_FLAG")) {
        int n = FlagNumber(command);
        if (n >= 0) ScriptFlags[n] = ReadSavedFlag(n);
        return kStepGoOn;
    }
    if (StartsWith(command, "SAVE_FLAG")) {
        SaveFlag(FlagNumber(command));
        return kStepGoOn;
    }
    int word = FindScriptWord(command);
    // Label lines end up here too and are simply passed.
    if (word == kWordNone) return kStepGoOn;
    return Execute(word, line);
}

}  // namespace

void UnlockScriptTable() {
    if (!current.table) return;
    // After a load, ScriptTable names the new script's block, which this step never locked; then
    // only the old pointer is forgotten.
    if (current.generation == ScriptGeneration) UnlockBlock(ScriptTable);
    current.table = nullptr;
}

StepEnd ActOnTarget(BOOL holds, LPCSTR target) {
    bool then = Same(target, "THEN");
    if (!holds && !then) return kStepGoOn;
    // A display command may have unlocked the table while it waited. If another script came in
    // meanwhile, this one must neither jump nor go on.
    if (!EnsureLocked()) return kStepWait;
    if (!holds) return SkipThenBlock();
    // The reserved targets are tested before labels, so a label with one of these names cannot be
    // reached from here.
    if (Same(target, "END")) return kStepEnd;
    if (then) return kStepGoOn;
    if (Same(target, "EXIT_DO")) return ExitDo();
    if (Same(target, "BACK_DO")) return GoBack();
    return Goto(target);
}

StepEnd CallWhen(BOOL holds, LPCSTR label) {
    if (!holds) return kStepGoOn;
    if (!EnsureLocked()) return kStepWait;
    return Call(label);
}

int FindLabel(LPCSTR text) {
    if (!current.table) return -1;
    return FindCommand(AsCommandField(text));
}

int SearchScript(void* table, ScriptSearch what, int from, LPCSTR label) {
    // The search helpers read lines through current.table, so the given table stands in for the
    // running one and is put back afterwards. They stop at LastLine, which must therefore fit the
    // given table.
    void* running = current.table;
    current.table = table;
    int found = -1;
    switch (what) {
        case ScriptSearch::kEndIf:
            found = EndIfOf(from);
            break;
        case ScriptSearch::kEndSkip:
            found = EndSkipOf(from);
            break;
        case ScriptSearch::kLoopEnd:
            found = LoopEndFrom(from);
            break;
        case ScriptSearch::kLabel:
            found = FindLabel(label);
            break;
    }
    current.table = running;
    return found;
}

bool OpensThenBlock(const ScriptLine& line) {
    return OpensBlock(line);
}

LPSTR NextArgumentItem(LPCSTR argument, BOOL first) {
    // Points into the caller's text, which must stay in place and unchanged between calls.
    // Starting on another argument loses the position in this one.
    static LPCSTR cursor = "";
    static char item[kArgumentChars + 1];
    if (first) cursor = argument ? argument : "";
    // Stepping by character, p is never on a trail byte, so a byte test is enough.
    LPCSTR p = cursor;
    while (*p == ' ' || *p == '\t') ++p;
    LPCSTR begin = p;
    LPCSTR end = p;
    // A comma with nothing before it is an empty item: "a,,b" gives "a", "" and "b".
    if (*p == ',') {
        ++p;
    } else if (*p == '"') {
        // Spaces and commas inside quotes belong to the item; without a closing quote it runs to
        // the end of the argument.
        begin = ++p;
        while (*p != 0 && *p != '"') p = AnsiNext(p);
        end = p;
        if (*p != 0) ++p;
    } else if (*p != 0) {
        while (*p != 0 && *p != ' ' && *p != ',' && *p != '\t') p = AnsiNext(p);
        end = p;
        if (*p != 0) ++p;
    }
    cursor = p;
    int n = static_cast<int>(end - begin);
    CopyText(item, begin, (n < kArgumentChars ? n : kArgumentChars) + 1);
    return item;
}

int ArgumentNumber(LPCSTR item) {
    return static_cast<short>(NumberOf(item));
}

void ReportScriptError(int line, LPCSTR command, LPCSTR argument) {
    HWND main = current.main ? current.main : MainWindow;
    char text[kTextBufferSize];
    // In code page 932: アニメーション制御エラーだわ。
    wsprintf(text,
             "\x83\x41\x83\x6a\x83\x81\x81\x5b\x83\x56\x83\x87\x83\x93\x90\xa7\x8c\xe4\x83\x47"
             "\x83\x89\x81\x5b\x82\xbe\x82\xed\x81\x42\r%04d ",
             line);
    char shown[61];
    CopyText(shown, argument, sizeof shown);
    lstrcpy(text, JoinText(JoinText(JoinText(text, command), "\r"), shown));
    char caption[kPathBufferSize];
    GetWindowText(main, caption, sizeof caption);
    MessageBeep(0);
    MessageBox(main, text, caption, MB_OK | MB_ICONHAND);
    PostMessage(main, WM_CLOSE, 0, 0);
    UnlockScriptTable();
}

void RunScriptStep(HWND main_window) {
    // Steps follow one another through posted messages, and WM_PAINT comes only when the queue is
    // empty, so a running script would otherwise hold back painting.
    UpdateWindow(main_window);
    if (ScriptTable == 0) return;
    void* table = LockBlock(main_window, ScriptTable);
    if (!table) return;
    current = Step{main_window, table, ScriptGeneration};
    ++ScriptCounter;
    // Running past the last line closes the program just as END does.
    if (ScriptCounter > LastLine || ScriptCounter < 0) {
        UnlockScriptTable();
        PostMessage(main_window, WM_CLOSE, 0, 0);
        return;
    }
    int index = ScriptCounter;
    // The step works on a copy, so that a command that unlocks the table or replaces it
    // still has its line.
    ScriptLine line = *LineAt(table, index);
    if (DebugOutputWanted()) TraceStep(index, line);
    StepEnd end = Dispatch(line);
    bool same_script = current.generation == ScriptGeneration;
    switch (end) {
        case kStepError:
            ReportScriptError(index, line.command, line.argument);
            break;
        case kStepEnd:
            UnlockScriptTable();
            PostMessage(main_window, WM_CLOSE, 0, 0);
            break;
        case kStepGoOn:
            UnlockScriptTable();
            // A command that loaded another script has had the loader post its first step.
            if (same_script) PostMessage(main_window, WM_COMMAND, 1001, 0);
            break;
        case kStepWait:
            // No message is posted, so the script rests until something else starts the next step.
            UnlockScriptTable();
            break;
    }
    // Between steps there is no table, so FindLabel answers -1 and a stray UnlockScriptTable does
    // nothing.
    current = Step{};
}
