// mirevo-tool check: scripts and play lists read by the program's own loaders, with a
// "FILE:LINE: message" line for what the program would fail on or pass over.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "animation/animation_engine.h"
#include "animation/play_list.h"
#include "app/messages.h"
#include "image/bitmap_reader.h"
#include "image/load_file.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/drives.h"
#include "script/script_engine.h"
#include "support/file_table.h"
#include "support/memory_blocks.h"
#include "tools/commands.h"
#include "tools/tool_session.h"

namespace tool {

namespace {

// One line of output, kept until the whole file has been read, because the checks do not find
// things in the order of the file.
struct Finding {
    int line;
    bool error;  // the program fails on it; else it passes over it
    std::string text;
};

std::string Lower(std::string s) {
    // The cast matters for bytes from 0x80 up: a negative char is outside what tolower accepts.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The loaders hand over text in code page 932, while the report is printed as UTF-8. Line ends
// become blanks so that a finding stays on one line.
std::string Utf8(LPCSTR cp932) {
    std::string text = win::cp932::ToUtf8(cp932);
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

// The file being checked: its bytes, for lines, and what was found in it.
class Report {
  public:
    explicit Report(std::string bytes) : bytes_(std::move(bytes)) {}

    // The line of the byte before offset end (a word's last byte, or what ended it).
    int LineBefore(LONG end) const {
        std::size_t stop = std::min<std::size_t>(end > 0 ? end - 1 : 0, bytes_.size());
        return 1 + static_cast<int>(std::count(bytes_.begin(), bytes_.begin() + stop, '\n'));
    }
    // A newline at the very end is not counted, so this names the last line with text and not the
    // empty one after it.
    int LastLine() const { return LineBefore(static_cast<LONG>(bytes_.size())); }

    void Add(int line, bool error, std::string text) {
        findings_.push_back({line, error, std::move(text)});
    }

    // The lines in the order of the file; true when one is an error.
    bool Print(const std::string& name) {
        // The script table is checked after the load, and unused labels after that, so findings
        // arrive out of order. The stable sort keeps those on the same line in the order they were
        // added.
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        bool error = false;
        for (const Finding& f : findings_) {
            std::printf("%s:%d: %s: %s\n", name.c_str(), f.line, f.error ? "error" : "warning",
                        f.text.c_str());
            // Warnings are printed as well but do not affect the result.
            error = error || f.error;
        }
        return error;
    }

  private:
    std::string bytes_;
    std::vector<Finding> findings_;
};

// The message the program showed last (a picture that cannot be read says why).
std::string last_message;

// RunCheck installs this in place of the message display. The text is kept for the next finding
// about a picture, and the answer is IDCANCEL, with no user to ask.
int KeepMessage(UINT id, LPCSTR text, UINT) {
    last_message = "message " + std::to_string(id) + ": " + Utf8(text);
    return IDCANCEL;
}

// Turns the notes that the play list loader sends while it reads into findings. It remembers the
// latest keyword, because some notes concern a keyword whose name they do not carry.
class PlayListCheck final : public PlayListWatch {
  public:
    PlayListCheck(Report& report, bool comments, std::string directory)
        : report_(report), comments_(comments), directory_(std::move(directory)) {}

    void Note(PlayListNote note, LPCSTR word, LONG end) override {
        int line = report_.LineBefore(end);
        std::string w = Utf8(word);
        switch (note) {
            case PlayListNote::kNoHeader:
                report_.Add(1, true, "no \"Bca Data\" line: this is not read as a play list");
                break;
            case PlayListNote::kKeyword:
                Keyword(Lower(w), line);
                break;
            // A misplaced DSK_POS is reported in any case; other skipped words count as comments
            // and appear only when the option asks for them.
            case PlayListNote::kSkipped:
                if (Lower(w) == "dsk_pos") {
                    report_.Add(line, false,
                                "DSK_POS counts only in a desktop play list (.bwa): skipped");
                } else if (comments_) {
                    report_.Add(line, false, "\"" + w + "\" is no keyword: skipped as a comment");
                }
                break;
            case PlayListNote::kEndsEarly:
                // The finding stands at the last line, where the reading stopped, and the text
                // names the line where the keyword began.
                report_.Add(report_.LastLine(), true,
                            "the file ends inside the arguments of " + keyword_ + " (from line " +
                                std::to_string(keyword_line_) + ")");
                break;
            case PlayListNote::kNameTooLong:
                report_.Add(line, true,
                            "the picture's name \"" + w + "\" is longer than " +
                                std::to_string(kSlotNameSize - 1) + " characters");
                break;
            case PlayListNote::kPictureUnread:
                // If the reader showed a message while it failed on this picture, that message
                // gives the reason.
                report_.Add(line, true,
                            "the picture \"" + w + "\" cannot be read" +
                                (last_message.empty() ? "" : ": " + last_message));
                break;
            case PlayListNote::kTooManyFrames:
                report_.Add(
                    line, true,
                    "more than " + std::to_string(kFrameSlots) + " frames: the load ends here");
                break;
            case PlayListNote::kTooManyCels:
                report_.Add(line, true,
                            "more than " + std::to_string(kCelSlots) + " cels: the load ends here");
                break;
            case PlayListNote::kTooManySequences:
                report_.Add(line, true,
                            "more than " + std::to_string(kMaxSequences) +
                                " sequences: the load ends here");
                break;
            case PlayListNote::kNextFile: {
                OFSTRUCT of;
                // The path is built from the word as the loader gave it, not from its UTF-8 copy,
                // since OpenFile expects the program's own code page. The directory already ends
                // with a backslash.
                std::string path = directory_ + word;
                if (OpenFile(path.c_str(), &of, OF_EXIST) == HFILE_ERROR) {
                    report_.Add(
                        line, true,
                        "the file \"" + w + "\" that " + keyword_ + " opens later does not exist");
                }
                break;
            }
        }
        // Cleared after every note, or an old message would be given as the reason for a later
        // picture.
        last_message.clear();
    }

  private:
    void Keyword(const std::string& k, int line) {
        keyword_ = k;
        for (char& c : keyword_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        keyword_line_ = line;
        bool picture = k == "nol_set" || k == "nol_mag" || k == "msk_mag";
        if (picture && after_) {
            report_.Add(line, false,
                        keyword_ + " after " + after_keyword_ + " (line " +
                            std::to_string(after_line_) +
                            ") loads a picture, which empties what was read before it: put it "
                            "before NXT_SET, CHG_SET and the blocks");
        }
        // Only the first of these keywords is remembered, so later warnings keep pointing to the
        // place where the trouble starts.
        if (!after_ && (k == "nxt_set" || k == "chg_set" || k == "nol_off" || k == "nol_mov" ||
                        k == "nol_of2")) {
            after_ = true;
            after_keyword_ = keyword_;
            after_line_ = line;
        }
    }

    Report& report_;
    bool comments_;
    std::string directory_;
    // The latest keyword in capitals, as the findings show it.
    std::string keyword_;
    int keyword_line_ = 0;
    bool after_ = false;
    std::string after_keyword_;
    int after_line_ = 0;
};

// A picture a script names, read by the program's reader; a play list is checked for
// being there only.
void PictureNamed(Report& report, int line, const std::string& command,
                  const std::string& directory, const std::string& name) {
    // A name without a dot gives an empty extension and is read as a picture.
    std::string ext =
        Lower(name.substr(name.rfind('.') == std::string::npos ? name.size() : name.rfind('.')));
    // The caller has already tested that the file exists, which is all that is asked of these
    // kinds.
    if (ext == ".bca" || ext == ".pca" || ext == ".bwa" || ext == ".bac") return;
    int x = 0, y = 0;
    HPALETTE palette = 0;
    HGLOBAL header = 0, pixels = 0;
    WORD header_bytes = 0;
    DWORD pixel_bytes = 0;
    // Whatever was shown before this picture must not be taken for its reason.
    last_message.clear();
    HBITMAP bitmap = ReadBitmapFile(0, directory.c_str(), name.c_str(), &palette, &x, &y, &header,
                                    &header_bytes, &pixels, &pixel_bytes);
    // Only the success of the read matters here, so everything it may have returned is released at
    // once, also when there is no bitmap.
    FreeBlock(&header);
    FreeBlock(&pixels);
    if (bitmap) DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
    if (!bitmap) {
        report.Add(line, true,
                   command + ": the picture \"" + Utf8(name.c_str()) + "\" cannot be read" +
                       (last_message.empty() ? "" : ": " + last_message));
    }
    last_message.clear();
}

// The loader's notes on a script: where each stored line stands in the file.
class ScriptCheck final : public ScriptLoadWatch {
  public:
    // The report is held by reference and must outlive this object; RunCheck declares it first for
    // that reason.
    ScriptCheck(Report& report, bool comments) : report_(report), comments_(comments) {}

    void Note(ScriptNote note, LPCSTR word, LONG end) override {
        int line = report_.LineBefore(end);
        std::string w = Utf8(word);
        switch (note) {
            case ScriptNote::kNoHeader:
                report_.Add(1, true, "no \"Bac Data\" line: this is not read as a script");
                break;
            case ScriptNote::kLine:
                // One entry for each stored line, in the order of the table. That makes the
                // table's index usable as an index here, which LineOf relies on.
                lines_.push_back(line);
                break;
            case ScriptNote::kSkipped:
                if (comments_)
                    report_.Add(line, false,
                                "\"" + w +
                                    "\" is neither a command nor a label: skipped as a "
                                    "comment");
                break;
            case ScriptNote::kEndsEarly:
                // This needs a kLine note to have come first, as back() has no meaning on an empty
                // vector.
                report_.Add(report_.LastLine(), true,
                            w + " (line " + std::to_string(lines_.back()) +
                                ") has no argument: the file ends first, and the script is "
                                "refused");
                break;
            case ScriptNote::kCommandTooLong:
                report_.Add(line, false,
                            "\"" + w + "\" is longer than " + std::to_string(kCommandChars) +
                                " characters: it is kept as its first " +
                                std::to_string(kCommandChars) +
                                ", the same as any label that starts alike");
                break;
            case ScriptNote::kArgumentTooLong:
                report_.Add(line, true,
                            "the argument has " + std::to_string(kTextLineSize - 1) +
                                " characters or more: the reader keeps " +
                                std::to_string(kTextLineSize - 1) + " and loses the rest");
                break;
            case ScriptNote::kTooManyLines:
                report_.Add(
                    line, true,
                    "more than " + std::to_string(kScriptLines) + " lines: the script is refused");
                break;
        }
    }

    // The file line of the table's line i.
    int LineOf(int i) const {
        return i < static_cast<int>(lines_.size()) ? lines_[static_cast<std::size_t>(i)] : 0;
    }

  private:
    Report& report_;
    bool comments_;
    std::vector<int> lines_;
};

// Case is ignored, so "then" and "THEN" are the same word.
bool Same(LPCSTR a, LPCSTR b) {
    return lstrcmpi(a, b) == 0;
}

bool StartsWith(const std::string& text, const char* prefix) {
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // test for a prefix.
    return Lower(text).rfind(Lower(prefix), 0) == 0;
}

// The last item of an argument (the target of IF_MOUSE, IF_INI and their CALL_ forms).
std::string LastItem(LPCSTR argument) {
    std::string last;
    // TRUE starts on a new argument and FALSE goes on in the same one, so no other argument may be
    // split in between. An empty item ends the loop, and an empty argument gives an empty result.
    for (LPSTR item = NextArgumentItem(argument, TRUE); item[0] != 0;
         item = NextArgumentItem(argument, FALSE)) {
        last = item;
    }
    return last;
}

// The structure of the loaded table, searched as the interpreter searches it.
void CheckScriptTable(Report& report, const ScriptCheck& check, const std::string& directory) {
    // The lines are used in place, so the table stays locked until both passes are done.
    void* table = GlobalLock(ScriptTable);
    if (!table) return;
    // LastLine is an index, not a count, hence the extra one. An entry is set when some line names
    // the label that stands there.
    std::vector<bool> referenced(static_cast<std::size_t>(LastLine + 1));
    int depth = 0;
    bool deep_said = false;
    for (int i = 0; i <= LastLine; ++i) {
        const ScriptLine& l = *LineAt(table, i);
        const std::string command = l.command;
        const int at = check.LineOf(i);
        int word = FindScriptWord(l.command);
        // The jump or call target of the line, if it has one.
        std::optional<std::string> target;
        // Separates the conditional jumps, which may name THEN, END, EXIT_DO or BACK_DO instead of
        // a label, from GOTO and the calls, whose target is looked up as a label in any case.
        bool jump = false;
        if (word == kWordGoto || word == kWordCall ||
            (word >= kWordCallIf && word < kWordCallIf + kConditionCount)) {
            target = l.argument;
        } else if (word >= kWordIf && word < kWordIf + kConditionCount) {
            target = l.argument;
            jump = true;
        } else if (word == kWordIfMouse || word == kWordIfIni) {
            target = LastItem(l.argument);
            jump = true;
        } else if (word == kWordCallMouse || word == kWordCallIni) {
            target = LastItem(l.argument);
        } else if (word == kWordSaveLabel || word == kWordDltLabel || word == kWordUndLabel) {
            // These commands mark a label as used, but a name that is not found is not reported.
            int found = SearchScript(table, ScriptSearch::kLabel, i, l.argument);
            if (found >= 0) referenced[static_cast<std::size_t>(found)] = true;
        }
        if (target) {
            bool keyword =
                jump && (Same(target->c_str(), "THEN") || Same(target->c_str(), "END") ||
                         Same(target->c_str(), "EXIT_DO") || Same(target->c_str(), "BACK_DO"));
            if (!keyword) {
                // The search is given the present line, as it is in the interpreter, so that a
                // label name resolves here as it would in a run.
                int found = SearchScript(table, ScriptSearch::kLabel, i, target->c_str());
                if (found < 0) {
                    report.Add(
                        at, true,
                        command + ": the target \"" + Utf8(target->c_str()) + "\" names no label");
                } else {
                    referenced[static_cast<std::size_t>(found)] = true;
                }
            }
        }
        if (OpensThenBlock(l) && SearchScript(table, ScriptSearch::kEndIf, i) < 0) {
            report.Add(at, true,
                       command +
                           " ... THEN has no END_IF: when it does not hold, "
                           "the script stops with an error");
        }
        if (Same(l.command, "SKIP") && SearchScript(table, ScriptSearch::kEndSkip, i) < 0) {
            report.Add(at, true, "SKIP has no END_SKIP: the script stops with an error here");
        }
        if (Same(l.command, "DO")) {
            // DO and LOOP are paired in the order of the file, without following any jumps. The
            // depth goes on counting past the limit so that the LOOPs still match, while the
            // message is given just once.
            if (++depth > kScriptStackSize && !deep_said) {
                report.Add(at, true,
                           "DO nested deeper than " + std::to_string(kScriptStackSize) +
                               ": the stack is full, and the script stops with an error");
                deep_said = true;
            }
        } else if (StartsWith(command, "LOOP")) {
            // The depth stays at 0 after a LOOP too many, so later pairs are still judged
            // correctly.
            if (depth == 0) {
                report.Add(at, true,
                           command + " has no DO before it: the script stops with an error");
            } else {
                --depth;
            }
        }
        if (word == kWordDspBmp || word == kWordMagBmp || word == kWordMskBmp ||
            word == kWordLoadBac) {
            // The file is the first item of the argument; an empty one is passed over.
            std::string name = NextArgumentItem(l.argument, TRUE);
            OFSTRUCT of;
            std::string path = directory + name;
            // A missing file is reported once, here, and is not handed to the picture reader,
            // which would fail on it again.
            if (!name.empty() && OpenFile(path.c_str(), &of, OF_EXIST) == HFILE_ERROR) {
                report.Add(at, true,
                           command + ": the file \"" + Utf8(name.c_str()) + "\" does not exist");
            } else if (word != kWordLoadBac && !name.empty()) {
                PictureNamed(report, at, command, directory, name);
            }
        }
    }
    // A second pass is needed because a label may be named by a line further down, so nothing can
    // be called unused before the first pass is over.
    for (int i = 0; i <= LastLine; ++i) {
        const ScriptLine& l = *LineAt(table, i);
        if (l.command[0] == '@' && !referenced[static_cast<std::size_t>(i)]) {
            report.Add(
                check.LineOf(i), false,
                std::string("the label ") + Utf8(l.command) + " is never jumped to or called");
        }
    }
    GlobalUnlock(ScriptTable);
}

enum class Kind { kScript, kPlayList, kDesktopPlayList };

std::optional<Kind> KindOf(const std::string& path) {
    std::size_t dot = path.rfind('.');
    // The last dot may belong to a directory: in "set.1/intro" a slash follows it, so the file has
    // no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    std::string ext = Lower(path.substr(dot + 1));
    if (ext == "bac") return Kind::kScript;
    if (ext == "bca" || ext == "pca") return Kind::kPlayList;
    if (ext == "bwa") return Kind::kDesktopPlayList;
    return std::nullopt;
}

void CheckPlayList(Report& report, const std::string& directory, const std::string& name,
                   bool desktop, bool comments) {
    PlayListCheck check(report, comments, directory);
    // The mode has to be set before the load, because the loader treats a desktop play list
    // differently, as with DSK_POS.
    DesktopMode = desktop;
    PlayListWatcher = &check;
    LoadPlayList(0, directory.c_str(), name.c_str());
    // The watcher is a local object, so the global pointer to it is cleared before the function
    // ends, and before the stop below can send it anything.
    PlayListWatcher = nullptr;
    StopContinuousDisplay(0, TRUE);
    // Reset so that the next file does not inherit the mode.
    DesktopMode = FALSE;
}

}  // namespace

int RunCheck(const win::command_line::Parsed& args) {
    bool comments = false;
    for (const win::command_line::Given& g : args.options) {
        if (std::string_view(g.option->name) != "comments")
            return WrongArguments(std::string("check does not take --") + g.option->name);
        comments = true;
    }
    if (args.operands.empty()) return WrongArguments("check needs at least one file");
    // Created after the arguments have been checked, so that wrong usage returns without starting
    // a session. One session serves all the files.
    Session session;
    SetMessageSink(KeepMessage);
    bool unreadable = false, faulty = false;
    for (const std::string& file : args.operands) {
        std::optional<Kind> kind = KindOf(file);
        if (!kind) {
            PrintError(file + ": not a script or play list (.bac, .bca, .pca, .bwa)");
            unreadable = true;
            // A file that cannot be checked does not end the run; the rest are still read, and the
            // exit code tells of it.
            continue;
        }
        if (!IsInputFile(file, "a script or play list")) {
            unreadable = true;
            continue;
        }
        // Binary mode, because the loader's offsets count bytes, and a changed line end would
        // shift the line numbers.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        if (in) bytes << in.rdbuf();
        std::optional<std::string> dos = win::dos::HostToDosPath(file);
        if (!in || in.bad() || !dos) {
            PrintError(file + ": cannot be read");
            unreadable = true;
            continue;
        }
        Report report(bytes.str());
        // The directory keeps its last backslash, so a name can simply be appended. Without a
        // backslash npos + 1 wraps to 0: the directory is empty and the name is the whole path.
        std::size_t split = dos->rfind('\\') + 1;
        std::string directory = dos->substr(0, split), name = dos->substr(split);
        if (*kind == Kind::kScript) {
            ScriptCheck check(report, comments);
            ScriptLoadWatcher = &check;
            bool loaded = LoadScript(0, directory.c_str(), name.c_str()) == 0;
            ScriptLoadWatcher = nullptr;
            // The table is examined only after a complete load; for a refused script the loader's
            // own notes are the result.
            if (loaded) CheckScriptTable(report, check, directory);
            // Comes after the table check, which still reads the loaded script.
            ResetScriptEngine();
            // Print stands first on purpose: with the operands swapped, the findings of later
            // files would not be printed once one file had an error.
            faulty = report.Print(file) || faulty;
            continue;
        }
        CheckPlayList(report, directory, name, *kind == Kind::kDesktopPlayList, comments);
        faulty = report.Print(file) || faulty;
    }
    std::fflush(stdout);
    // A single unreadable file decides the exit code, even if others were checked and had errors;
    // their findings have been printed by then.
    if (unreadable) return kExitAllFailed;
    return faulty ? kExitSomeFailed : kExitAllDone;
}

}  // namespace tool
