/*
 * Turns the UTF-8 text of a help file into a HelpFile, or into the first fault found with its
 * line. LoadHelpFile collects the bytes through the Windows file calls and hands them to
 * ParseHelpFile, which runs a Parser once over the lines. A line that begins with a single @ is a
 * directive; other lines are text for the last topic begun. Links may name topics that come later,
 * so they wait in a list and get their targets after the last line. The find functions give
 * indexes into the topics, or -1.
 */
#include "platform/help/help_file.h"

#include <cstring>
#include <map>

#include "platform/kernel/codepage.h"
#include "win/kernel.h"

namespace win::help {

namespace {

constexpr std::size_t kMaxIdLength = 32;

// Both values lie below 0x40, where no code page 932 trail byte lies, so Trim can test single
// bytes from either end without cutting a character in half.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsIdCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// Makes a copy because AnsiUpper works in place on a terminated string, which a string_view does
// not promise.
std::string Upper(std::string_view text) {
    std::string s(text);
    AnsiUpper(s.data());
    return s;
}

// The last byte of a text is a double-byte character's trail byte.
bool EndsWide(std::string_view cp932) {
    if (cp932.empty()) return false;
    const char* start = cp932.data();
    // The last byte alone does not tell, since trail bytes share values with ASCII letters and
    // with lead bytes. AnsiPrev finds where the last character begins; a distance of 2 to the end
    // means a double-byte one.
    const char* last = AnsiPrev(start, start + cp932.size());
    return static_cast<std::size_t>(start + cp932.size() - last) == 2;
}

bool StartsWide(std::string_view cp932) {
    return cp932.size() >= 2 && IsDBCSLeadByte(static_cast<BYTE>(cp932[0]));
}

// Holds the state of one parse. Parse moves the finished file out at the end, so a Parser serves
// for one text.
class Parser {
  public:
    explicit Parser(FileError* error) : error_(error) {}

    std::optional<HelpFile> Parse(std::string_view text) {
        if (text.size() > kMaxHelpFileBytes) return Fail(0, "the file is larger than 1 MB");
        // A byte order mark would otherwise stand before the @ of the first line and make it plain
        // text.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        while (!text.empty()) {
            // Counted before the line is looked at, so faults carry line numbers from 1.
            ++line_;
            std::size_t eol = text.find('\n');
            std::string_view raw = text.substr(0, eol);
            // A newline at the very end leaves an empty rest, which ends the loop without an extra
            // blank line.
            text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
            if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
            // Later steps walk terminated strings (AnsiNext, lstrcmpi), where a zero byte would
            // cut the text short.
            if (raw.find('\0') != std::string_view::npos) return Fail(line_, "a zero byte");
            std::string line = cp932::FromUtf8(raw);
            // What does not come back unchanged was not UTF-8 or has no code page 932 form.
            if (cp932::ToUtf8(line) != raw) {
                return Fail(line_, "text that is not UTF-8 or has no Japanese (932) form");
            }
            if (!Line(line)) return std::nullopt;
        }
        EndParagraph();
        if (!seen_header_) return Fail(line_, "no @help line: this is not a help file");
        if (file_.topics.empty()) return Fail(line_, "the file has no topics");
        // NewTopic checks the topic before it for a title; the last topic has no successor, so it
        // is checked here.
        if (!CheckTopic()) return std::nullopt;
        // Runs after the last line, when all topics are known, so a link may point forward in the
        // file. A fault is reported at the line where the link stood.
        for (const PendingLink& p : pending_) {
            int target = file_.FindId(p.id);
            if (target < 0) return Fail(p.line, "a link to the unknown topic \"" + p.id + "\"");
            file_.topics[p.topic].paragraphs[p.paragraph].links[p.link].target = target;
        }
        return std::move(file_);
    }

  private:
    struct PendingLink {
        // Indexes rather than pointers: the vectors of topics, paragraphs and links move their
        // elements as they grow.
        int line;
        std::size_t topic, paragraph, link;
        std::string id;
    };

    // Returns nullopt so that Parse can report and leave in one statement. The caller may have
    // passed no place for the error.
    std::nullopt_t Fail(int line, std::string message) {
        if (error_) *error_ = FileError{line, std::move(message)};
        return std::nullopt;
    }
    // The same for the steps that answer with a bool; the fault is at the line being read.
    bool Bad(std::string message) {
        Fail(line_, std::move(message));
        return false;
    }

    // The pointer holds until the next topic is added, which may move the vector.
    Topic* Current() { return file_.topics.empty() ? nullptr : &file_.topics.back(); }

    bool Line(std::string_view line) {
        // The test is on the first byte of the untrimmed line, so an @ after a blank is text. A
        // doubled @ is an escape: "@@home" goes on as the text "@home".
        if (!line.empty() && line[0] == '@' && !(line.size() > 1 && line[1] == '@')) {
            EndParagraph();
            return Directive(line.substr(1));
        }
        if (!line.empty() && line[0] == '@') line.remove_prefix(1);
        std::string_view text = Trim(line);
        if (text.empty()) {
            // A line of blanks counts as empty and closes the paragraph.
            EndParagraph();
            return true;
        }
        if (!seen_header_) return Bad("text before the @help line");
        if (!Current()) return Bad("text before the first @topic");
        return Text(text);
    }

    bool Directive(std::string_view rest) {
        std::size_t space = 0;
        while (space < rest.size() && !IsBlank(rest[space])) ++space;
        std::string name(rest.substr(0, space));
        std::string_view value = Trim(rest.substr(space));
        // "@# note" is a remark, allowed even before @help. Like other directives it has already
        // ended the open paragraph.
        if (name.starts_with('#')) return true;
        if (name == "help") {
            if (seen_header_) return Bad("a second @help line");
            if (value.empty()) return Bad("@help without a title");
            seen_header_ = true;
            file_.title = std::string(value);
            return true;
        }
        if (!seen_header_) return Bad("@" + name + " before the @help line");
        if (name == "topic") return NewTopic(value);
        Topic* topic = Current();
        if (name != "title" && name != "keywords" && name != "context") {
            return Bad("an unknown directive @" + name);
        }
        if (!topic) return Bad("@" + name + " before the first @topic");
        if (name == "title") {
            // An empty title stands for "not given yet", here and in CheckTopic, which is why an
            // empty @title is refused below.
            if (!topic->title.empty()) return Bad("a second @title in one topic");
            if (value.empty()) return Bad("@title without a text");
            topic->title = std::string(value);
        } else if (name == "keywords") {
            // "print; paper;; ink" gives print, paper and ink: empty parts drop out. A second
            // @keywords line adds to the list. The semicolon lies below the trail bytes, so a
            // plain find will do.
            while (!value.empty()) {
                std::size_t semi = value.find(';');
                std::string_view word = Trim(value.substr(0, semi));
                if (!word.empty()) topic->keywords.emplace_back(word);
                value =
                    semi == std::string_view::npos ? std::string_view{} : value.substr(semi + 1);
            }
        } else {
            return Contexts(*topic, value);
        }
        return true;
    }

    bool NewTopic(std::string_view id) {
        // The topic before must be complete first; its fault is reported at its own @topic line.
        if (!CheckTopic()) return false;
        if (id.empty()) return Bad("@topic without a name");
        if (id.size() > kMaxIdLength) return Bad("a topic name longer than 32 characters");
        for (char c : id) {
            if (!IsIdCharacter(c)) return Bad("a topic name may hold only A-Z, a-z, 0-9, - _ .");
        }
        // FindId ignores case, so "Intro" and "INTRO" count as the same name.
        if (file_.FindId(id) >= 0) return Bad("a second topic \"" + std::string(id) + "\"");
        file_.topics.push_back(Topic{});
        file_.topics.back().id = std::string(id);
        topic_line_ = line_;
        return true;
    }

    bool CheckTopic() {
        const Topic* topic = Current();
        if (topic && topic->title.empty()) {
            Fail(topic_line_, "the topic \"" + topic->id + "\" has no @title");
            return false;
        }
        return true;
    }

    // Reads numbers parted by blanks or commas. For "10, 20" the digits give 10, the comma and
    // blank are dropped, and the next round reads 20.
    bool Contexts(Topic& topic, std::string_view value) {
        if (value.empty()) return Bad("@context without a number");
        while (!value.empty()) {
            std::size_t i = 0;
            unsigned long long n = 0;
            while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
                n = n * 10 + static_cast<unsigned>(value[i] - '0');
                // Tested after each digit, so n stays far below the 64-bit limit however long the
                // number is.
                if (n > 0xFFFFFFFFull) return Bad("a context number above 4294967295");
                ++i;
            }
            // Refuses "-1" (no digit at the start) and "12a" (a digit run with something else
            // behind it).
            if (i == 0 || (i < value.size() && !IsBlank(value[i]) && value[i] != ',')) {
                return Bad("a context number that is not a number");
            }
            DWORD context = static_cast<DWORD>(n);
            // Searches the topic being filled as well, so a number repeated on one line is refused
            // too.
            if (file_.FindContext(context) >= 0) {
                return Bad("the context number " + std::to_string(context) + " twice");
            }
            topic.contexts.push_back(context);
            value = value.substr(i);
            while (!value.empty() && (IsBlank(value.front()) || value.front() == ',')) {
                value.remove_prefix(1);
            }
        }
        return true;
    }

    // Just closes the paragraph; Text makes the next one when text comes, so several blank lines
    // in a row add no empty paragraphs.
    void EndParagraph() { open_paragraph_ = false; }

    // One line of a paragraph's text, with its links.
    bool Text(std::string_view line) {
        Topic& topic = *Current();
        if (!open_paragraph_) {
            topic.paragraphs.push_back(Paragraph{});
            open_paragraph_ = true;
        }
        Paragraph& p = topic.paragraphs.back();
        // A copy of its own, so that stepping by character stops at its terminator.
        std::string own(line);
        const char* c = own.c_str();
        const char* end = c + own.size();
        std::string piece;
        std::vector<std::pair<Link, std::string>> links;
        while (c < end) {
            // "{{" and "}}" stand for one brace. At the last character c[1] reads the terminator,
            // so the test stays within the string. A single } outside a link is kept as text.
            if ((*c == '{' || *c == '}') && c[1] == *c) {
                piece += *c;
                c += 2;
            } else if (*c == '{') {
                const char* close = c + 1;
                std::string label, id;
                bool in_id = false;
                // Steps by character, since the values of {, | and } can also be trail bytes.
                for (; close < end && *close != '}'; close = AnsiNext(close)) {
                    if (*close == '{') return Bad("a { inside a link");
                    // The first | parts text from topic name. A later one goes into the name,
                    // which then matches no topic, because names cannot hold it.
                    if (*close == '|' && !in_id) {
                        in_id = true;
                        continue;
                    }
                    (in_id ? id : label).append(close, AnsiNext(close) - close);
                }
                if (close >= end) return Bad("a link without its }");
                std::string_view l = Trim(label), i = Trim(id);
                if (!in_id || i.empty()) return Bad("a link without |topic");
                if (l.empty()) return Bad("a link without a text");
                // Positions count from the start of this line's piece. "See {Setup|setup}" gives
                // the piece "See Setup" and the link 4 to 9; the paragraph's offset is added
                // below.
                Link link{piece.size(), piece.size() + l.size(), -1};
                piece += l;
                links.emplace_back(link, std::string(i));
                c = close + 1;
            } else {
                const char* next = AnsiNext(c);
                piece.append(c, next - c);
                c = next;
            }
        }
        // One byte for one byte, so the link positions just taken stay right.
        for (char& ch : piece) {
            if (ch == '\t') ch = ' ';
        }
        // Lines of a paragraph join with a blank, except between double-byte characters.
        if (!p.text.empty() && !(EndsWide(p.text) && StartsWide(piece))) p.text += ' ';
        // Taken after the joining blank. With "Hello" already there the base is 6, and a link at 4
        // to 9 moves to 10 to 15.
        std::size_t base = p.text.size();
        p.text += piece;
        for (auto& [link, id] : links) {
            link.begin += base;
            link.end += base;
            p.links.push_back(link);
            pending_.push_back(PendingLink{line_, file_.topics.size() - 1,
                                           topic.paragraphs.size() - 1, p.links.size() - 1, id});
        }
        return true;
    }

    FileError* error_;
    HelpFile file_;
    std::vector<PendingLink> pending_;
    int line_ = 0;
    // The line of the latest @topic, for the message about a missing title.
    int topic_line_ = 0;
    bool seen_header_ = false;
    bool open_paragraph_ = false;
};

}  // namespace

// Compares whole keywords; the viewer's search page matches beginnings instead.
int HelpFile::FindKeyword(std::string_view keyword) const {
    std::string key(keyword);
    for (std::size_t t = 0; t < topics.size(); ++t) {
        for (const std::string& k : topics[t].keywords) {
            if (lstrcmpi(k.c_str(), key.c_str()) == 0) return static_cast<int>(t);
        }
    }
    return -1;
}

int HelpFile::FindContext(DWORD context) const {
    for (std::size_t t = 0; t < topics.size(); ++t) {
        for (DWORD c : topics[t].contexts) {
            if (c == context) return static_cast<int>(t);
        }
    }
    return -1;
}

// Ids match without regard to case, for links, bookmarks and the check for duplicates alike.
int HelpFile::FindId(std::string_view id) const {
    std::string wanted = Upper(id);
    for (std::size_t t = 0; t < topics.size(); ++t) {
        if (Upper(topics[t].id) == wanted) return static_cast<int>(t);
    }
    return -1;
}

std::optional<HelpFile> ParseHelpFile(std::string_view utf8, FileError* error) {
    return Parser(error).Parse(utf8);
}

std::optional<HelpFile> LoadHelpFile(std::string_view dos_path, std::string* full_path,
                                     FileError* error) {
    auto fail = [&](std::string message) -> std::optional<HelpFile> {
        if (error) *error = FileError{0, std::move(message)};
        return std::nullopt;
    };
    std::string name(dos_path);
    if (name.empty()) return fail("no help file named");
    OFSTRUCT of{};
    HFILE file = OpenFile(name.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) return fail("the help file cannot be opened");
    std::string text;
    char buffer[32768];
    bool read_failed = false;
    for (;;) {
        int n = _lread(file, buffer, sizeof buffer);
        // Tested before the end of the file, because the error value is negative and would pass
        // for the end below.
        if (n == HFILE_ERROR) {
            read_failed = true;
            break;
        }
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Stops soon after the limit is passed instead of reading a huge file to its end; Parse
        // then refuses the text by its size.
        if (text.size() > kMaxHelpFileBytes) break;
    }
    _lclose(file);
    if (read_failed) return fail("the help file cannot be read");
    // Set before parsing, so the caller has the path even when the text turns out malformed.
    if (full_path)
        *full_path = std::string(of.szPathName, strnlen(of.szPathName, sizeof of.szPathName));
    return ParseHelpFile(text, error);
}

}  // namespace win::help
