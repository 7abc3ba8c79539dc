/*
 * Translates between the script language's command words and their ScriptWord numbers. MakeTable
 * writes each word's spelling and shape at its enum index, then enters the indices in a hash
 * table. FindScriptWord hashes a text and probes from that slot until SameWord agrees or a free
 * slot shows that the word is unknown. ScriptWordText and ScriptWordShape read the arrays directly
 * by index. Table builds it all on first use, and nothing changes it afterwards.
 */
#include <cstring>

#include "script/script_engine.h"

namespace {

// The order must follow the kCondition constants, because a suffix's position is added to the
// first word of its family.
constexpr const char* kSuffixes[kConditionCount] = {
    "SEL1",  "SEL2",  "SEL3",  "SEL4",  "SEL5",  "IDOK",  "IDCANCEL", "IDYES", "IDNO", "FLAG0",
    "FLAG1", "FLAG2", "FLAG3", "FLAG4", "FLAG5", "FLAG6", "FLAG7",    "FLAG8", "FLAG9"};

struct WordTable {
    char text[kScriptWordCount][24];
    char shape[kScriptWordCount];
    // Open addressing over the words' upper-case hashes, so that a step finds its
    // command in one or two comparisons.
    static constexpr int kSlots = 512;
    // Holds the word's index, or -1 for a free slot.
    short slot[kSlots];
};

void Put(WordTable& t, int word, const char* text, char shape) {
    std::strcpy(t.text[word], text);
    t.shape[word] = shape;
}

void PutFamily(WordTable& t, int first, const char* prefix, int count, char shape) {
    for (int i = 0; i < count; ++i) {
        char text[24];
        std::strcpy(text, prefix);
        // A count of 10 means the digits 0 to 9; any other count takes that many entries of
        // kSuffixes. With "IF_" and 19, i = 6 gives "IF_IDCANCEL" at kWordIf + 6.
        if (count == 10) {
            char digit[2] = {static_cast<char>('0' + i), 0};
            std::strcat(text, digit);
        } else {
            std::strcat(text, kSuffixes[i]);
        }
        Put(t, first + i, text, shape);
    }
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The hash of the text's first 24 bytes with ASCII letters folded; -1 when it is longer
// than any word (no word can match).
int HashOf(const char* text) {
    unsigned h = 2166136261u;
    int n = 0;
    for (; text[n] != 0; ++n) {
        // 23 characters still pass, a 24th ends the search. Without this limit a long label or
        // text would be hashed to its end for nothing.
        if (n >= 23) return -1;
        h = (h ^ static_cast<unsigned char>(Upper(text[n]))) * 16777619u;
    }
    return static_cast<int>(h % WordTable::kSlots);
}

bool SameWord(const char* word, const char* text) {
    for (int i = 0;; ++i) {
        // Only the text is folded, so the table's words must be in capitals. A shorter text fails
        // here at its closing zero, before anything past it is read.
        if (Upper(text[i]) != word[i]) return false;
        if (word[i] == 0) return true;
    }
}

WordTable MakeTable() {
    WordTable t{};
    Put(t, kWordDo, "DO", 'N');
    Put(t, kWordLoop, "LOOP", 'N');
    PutFamily(t, kWordLoopUntil, "LOOP_UNTIL_", kConditionCount, 'N');
    Put(t, kWordExitDo, "EXIT_DO", 'N');
    Put(t, kWordBackDo, "BACK_DO", 'N');
    Put(t, kWordReturn, "RETURN", 'N');
    Put(t, kWordEndIf, "END_IF", 'N');
    Put(t, kWordSkip, "SKIP", 'N');
    Put(t, kWordEndSkip, "END_SKIP", 'N');
    Put(t, kWordEnd, "END", 'N');
    Put(t, kWordWaitMouse, "WAIT_MOUSE", 'N');
    Put(t, kWordRstWin, "RST_WIN", 'N');
    Put(t, kWordShowHide, "SHOW_HIDE", 'N');
    Put(t, kWordShowNormal, "SHOW_NORMAL", 'N');
    PutFamily(t, kWordReadFlag, "READ_FLAG", 10, 'N');
    PutFamily(t, kWordSaveFlag, "SAVE_FLAG", 10, 'N');
    Put(t, kWordSetBmpCaption, "SET_BMPCAPTION", 'T');
    Put(t, kWordSetMsgCaption, "SET_MSGCAPTION", 'T');
    Put(t, kWordSetSelNo, "SET_SELNO", 'T');
    Put(t, kWordSetIdCd, "SET_IDCD", 'T');
    PutFamily(t, kWordSetFlag, "SET_FLAG", 10, 'T');
    Put(t, kWordCall, "CALL", 'T');
    PutFamily(t, kWordCallIf, "CALL_", kConditionCount, 'T');
    Put(t, kWordGoto, "GOTO", 'T');
    PutFamily(t, kWordIf, "IF_", kConditionCount, 'T');
    Put(t, kWordDspBmp, "DSP_BMP", 'T');
    Put(t, kWordMagBmp, "MAG_BMP", 'T');
    Put(t, kWordSetMsg, "SET_MSG", 'T');
    Put(t, kWordDspMsg, "DSP_MSG", 'T');
    Put(t, kWordWinShow, "WIN_SHOW", 'T');
    Put(t, kWordMakeDir, "MAKE_DIR", 'T');
    Put(t, kWordDltLabel, "DLT_LABEL", 'T');
    Put(t, kWordUndLabel, "UND_LABEL", 'T');
    Put(t, kWordSaveLabel, "SAVE_LABEL", 'T');
    Put(t, kWordLoadBac, "LOAD_BAC", 'T');
    // These must stand in the enum's order from kWordRewriteCmd to kWordChkVolid, since the loop
    // numbers them by position.
    static constexpr const char* kRest[] = {"REWRITE_CMD", "MSK_BMP",    "MSG_BOX",  "INP_BOX",
                                            "IF_MOUSE",    "CALL_MOUSE", "SET_INI",  "IF_INI",
                                            "CALL_INI",    "CHG_LABEL",  "WIN_EXEC", "WIN_CALL",
                                            "REWRITE_INI", "COPY_FILE",  "CND_FILE", "RST_FILE",
                                            "DLT_FILE",    "SET_CURDIR", "CHK_VOLID"};
    for (int i = 0; i < 19; ++i) Put(t, kWordRewriteCmd + i, kRest[i], 'R');
    // Slots start as 0, which is the valid index of DO, so they must be marked free before the
    // first word goes in.
    for (short& s : t.slot) s = -1;
    for (int word = 0; word < kScriptWordCount; ++word) {
        // No word is longer than 19 characters, so HashOf cannot return -1 here and h is a valid
        // slot.
        int h = HashOf(t.text[word]);
        while (t.slot[h] != -1) h = (h + 1) % WordTable::kSlots;
        t.slot[h] = static_cast<short>(word);
    }
    return t;
}

const WordTable& Table() {
    // Built at the first call, so a lookup made during another file's static initialisation also
    // finds it complete.
    static const WordTable table = MakeTable();
    return table;
}

}  // namespace

LPCSTR ScriptWordText(int word) {
    if (word < 0 || word >= kScriptWordCount) return "";
    return Table().text[word];
}

char ScriptWordShape(int word) {
    if (word < 0 || word >= kScriptWordCount) return 0;
    return Table().shape[word];
}

int FindScriptWord(LPCSTR text) {
    if (text == nullptr) return kWordNone;
    int h = HashOf(text);
    if (h < 0) return kWordNone;
    const WordTable& t = Table();
    // Steps on exactly as MakeTable did when a slot was taken. The loop ends because 135 words
    // leave most of the 512 slots free.
    for (; t.slot[h] != -1; h = (h + 1) % WordTable::kSlots) {
        if (SameWord(t.text[t.slot[h]], text)) return t.slot[h];
    }
    return kWordNone;
}
