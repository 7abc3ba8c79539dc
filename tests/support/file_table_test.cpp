/*
 * Checks the program's table of open files: how slots are handed out, opened, read, written,
 * seeked and closed, and how the line and word readers work on a slot's buffer. A test writes a
 * file into the sandbox's work folder, opens it by its bare name in a slot and compares results
 * and text. OpenSlot gives 0 for success and 1 for failure, while the readers give a count, 0 at
 * the end and -1 for an error. The table and global memory outlive a single test, so the fixture
 * sets both up before it and empties them after it.
 */
#include "support/file_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/memory_faults.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/message_boxes.h"

namespace {

class FileTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        win::memory::ResetGlobalMemory();
        InitFileTable();
    }
    void TearDown() override {
        // Several tests end with slots still open. Closing them here must also free their buffers,
        // or the count of live blocks stays above 0 and the test fails.
        CloseAllSlots();
        EXPECT_EQ(win::memory::LiveBlocks(), 0u) << "every buffer goes with its slot";
        win::memory::ResetGlobalMemory();
    }

    // Opens a file of the work folder for text reading in a free slot.
    int OpenText(const std::string& content, WORD buffer = kTextBufferBytes) {
        // Each call overwrites the same text.txt, so a test that needs a second text closes the
        // first slot beforehand.
        sandbox_.WriteFile("work/text.txt", content);
        int slot = FindFreeSlot();
        EXPECT_EQ(OpenSlot(0, "text.txt", OF_READ, slot, 1, buffer), 0);
        return slot;
    }

    using Reader = int (*)(HWND, int, LPSTR);
    // Every result and text of a reader until it returns 0 or -1 (at most 50 calls).
    std::vector<std::pair<int, std::string>> ReadAll(int slot, Reader reader) {
        // The ending result is stored too, so an expected list closes with {0, ""}. A reader that
        // never ended would stop after 50 calls without such an entry, and the comparison would
        // fail instead of hanging.
        std::vector<std::pair<int, std::string>> out;
        for (int i = 0; i < 50; ++i) {
            char text[kTextLineSize];
            int n = reader(0, slot, text);
            if (n <= 0) {
                out.push_back({n, ""});
                break;
            }
            out.push_back({n, text});
        }
        return out;
    }

    test::KernelSandbox sandbox_;
    test::MessageBoxes boxes_;
};

// The lowest free slot is given first: an empty table yields 0, 1, 2 and so on, and once slot 7 is
// closed the next search finds 7 again. With no slot left the search gives -1, and OpenSlot must
// turn that number down with 1.
TEST_F(FileTableTest, ThirtySlotsAndNoMore) {
    sandbox_.WriteFile("work/a.bin", "12345");
    for (int i = 0; i < kFileSlots; ++i) {
        int slot = FindFreeSlot();
        ASSERT_EQ(slot, i);
        ASSERT_EQ(OpenSlot(0, "a.bin", OF_READ, slot, 1, 0), 0);
    }
    EXPECT_EQ(FindFreeSlot(), -1);
    EXPECT_EQ(OpenSlot(0, "a.bin", OF_READ, FindFreeSlot(), 1, 0), 1);
    EXPECT_EQ(OpenSlot(0, "a.bin", OF_READ, 3, 1, 0), 1) << "a slot in use is not opened again";
    CloseSlot(7);
    EXPECT_EQ(FindFreeSlot(), 7);
    EXPECT_EQ(CloseSlot(7), 0) << "closing a free slot does nothing";
    CloseAllSlots();
    EXPECT_EQ(FindFreeSlot(), 0);
}

TEST_F(FileTableTest, OpeningFailuresLeaveTheSlotFree) {
    sandbox_.WriteFile("work/a.bin", "12345");
    struct Case {
        const char* name;
        const char* path;
        WORD record_size;
        WORD buffer;
    } cases[] = {
        {"missing file", "none.bin", 1, 0},
        {"buffer smaller than two records", "a.bin", 8, 15},
        {"record size 0", "a.bin", 0, 0},
    };
    // These cases reuse slot 0, so a failed open that kept the slot would disturb the next one. In
    // the second case two records of 8 bytes need 16, and a buffer of 15 is one byte short.
    for (const Case& c : cases) {
        EXPECT_EQ(OpenSlot(0, c.path, OF_READ, 0, c.record_size, c.buffer), 1) << c.name;
        EXPECT_EQ(FileTable[0].handle, -1) << c.name;
    }
    // The buffer's allocation cancelled in the retry question: the file is closed again.
    win::memory::FailNextAllocations(1);
    boxes_.Answer({IDCANCEL});
    EXPECT_EQ(OpenSlot(0, "a.bin", OF_READ, 0, 1, 2000), 1);
    EXPECT_EQ(FileTable[0].handle, -1);
    EXPECT_EQ(boxes_.Shown().size(), 1u);
    // Answered with Retry, the open goes through.
    win::memory::FailNextAllocations(1);
    // The one planned failure is used up by the first attempt, so the attempt after IDRETRY gets
    // its buffer.
    boxes_.Answer({IDRETRY});
    EXPECT_EQ(OpenSlot(0, "a.bin", OF_READ, 0, 1, 2000), 0);
}

TEST_F(FileTableTest, BytesReadWriteAndSeek) {
    sandbox_.WriteFile("work/a.bin", "0123456789");
    ASSERT_EQ(OpenSlot(0, "a.bin", OF_READ, 0, 1, 0), 0);
    ASSERT_EQ(OpenSlot(0, "new.bin", OF_CREATE, 1, 1, 0), 0);
    // Asking for the length must not move the file: position is still 0 afterwards, and the first
    // read below starts at the first byte.
    EXPECT_EQ(SlotLength(0), 10);
    EXPECT_EQ(FileTable[0].position, 0);
    EXPECT_EQ(SlotLength(1), 0);
    EXPECT_EQ(FileTable[1].position, 0);

    char b[16] = {};
    EXPECT_EQ(ReadSlot(0, 0, b, 4), 4);
    EXPECT_EQ(std::string(b, 4), "0123");
    // Ten bytes less the eight skipped leave two, so a read of 4 gives 2 and the next gives 0. A
    // short count is no error; errors are -1.
    EXPECT_EQ(SeekSlot(0, 8), 0);
    EXPECT_EQ(ReadSlot(0, 0, b, 4), 2) << "fewer bytes when the file ends";
    EXPECT_EQ(ReadSlot(0, 0, b, 4), 0) << "0 at the end";
    EXPECT_EQ(SeekSlot(0, -3), 1);
    EXPECT_EQ(WriteSlot(0, 0, "x", 1), -1) << "a slot open for reading does not write";

    EXPECT_EQ(WriteSlot(0, 1, "hello", 5), 5);
    // With a record size of 1 the record index counts bytes, so five written bytes bring it to 5.
    EXPECT_EQ(FileTable[1].record_index, 5);
    EXPECT_EQ(ReadSlot(0, 1, b, 4), -1) << "a created file does not read";
    EXPECT_EQ(SeekSlot(1, 0), 1) << "nor seek";
    CloseSlot(1);
    EXPECT_EQ(sandbox_.ReadFile("work/new.bin"), "hello");

    EXPECT_EQ(DeleteNamedFile("new.bin"), 0);
    EXPECT_FALSE(sandbox_.Exists("work/new.bin"));
    EXPECT_EQ(DeleteNamedFile("new.bin"), 1);
}

TEST_F(FileTableTest, BufferedReadsRefillTheirWindow) {
    std::string content;
    // The pattern repeats after 23 letters, which divides neither the 1000-byte buffer nor the
    // 300-byte request, so a window read twice or left out changes the text. The reads do not line
    // up with the buffer either: the fourth wants bytes 900 to 1199.
    for (int i = 0; i < 5000; ++i) content += static_cast<char>('a' + i % 23);
    sandbox_.WriteFile("work/a.bin", content);
    ASSERT_EQ(OpenSlot(0, "a.bin", OF_READ, 0, 1, 1000), 0);
    std::string got;
    char b[300];
    for (int n; (n = ReadSlot(0, 0, b, sizeof b)) > 0;) got.append(b, n);
    EXPECT_EQ(got, content);
    // A seek back inside the file reads from there.
    EXPECT_EQ(SeekSlot(0, 10), 0);
    ASSERT_EQ(ReadSlot(0, 0, b, 5), 5);
    EXPECT_EQ(std::string(b, 5), content.substr(10, 5));
}

// ReadLine returns the bytes it consumed, line end included, while the text leaves the line end
// out. So "ab" gives 4 with CR LF and 3 with a bare LF, and a blank line gives 2 or 1. That keeps
// 0 free to mean the end of the file.
TEST_F(FileTableTest, LineReader) {
    using Lines = std::vector<std::pair<int, std::string>>;
    // In the lone CR case the first 4 stands for a, b, CR and X: the X is swallowed in the place
    // of a line feed and appears in no line.
    struct Case {
        const char* name;
        std::string content;
        Lines lines;
    } cases[] = {
        {"CR LF line ends",
         "ab\r\n\r\ncde\r\nlast",
         {{4, "ab"}, {2, ""}, {5, "cde"}, {4, "last"}, {0, ""}}},
        {"a last line ended", "ab\r\n", {{4, "ab"}, {0, ""}}},
        {"bare line feeds read alike",
         "ab\n\ncde\nlast\n",
         {{3, "ab"}, {1, ""}, {4, "cde"}, {5, "last"}, {0, ""}}},
        {"a lone CR takes the character after it", "ab\rXcd\r\n", {{4, "ab"}, {4, "cd"}, {0, ""}}},
        {"empty file", "", {{0, ""}}},
        {"Shift-JIS text stays whole",
         "\x83\x65\x83\x58\x83\x67\r\n",
         {{8, "\x83\x65\x83\x58\x83\x67"}, {0, ""}}},
    };
    for (const Case& c : cases) {
        int slot = OpenText(c.content);
        EXPECT_EQ(ReadAll(slot, ReadLine), c.lines) << c.name;
        CloseSlot(slot);
    }
}

// Unlike ReadLine, ReadWord returns the length of the word alone, without quotes or separators. An
// empty word therefore gives 0, just as the end of the file does, and ReadAll stops there: the
// word after two quotes is not reached.
TEST_F(FileTableTest, WordReader) {
    using Words = std::vector<std::pair<int, std::string>>;
    struct Case {
        const char* name;
        std::string content;
        Words words;
    } cases[] = {
        {"separators",
         "DSP_BMP  pic1.bmp,pic2.bmp",
         {{7, "DSP_BMP"}, {8, "pic1.bmp"}, {8, "pic2.bmp"}, {0, ""}}},
        {"a quoted word keeps spaces and commas",
         "NOL_SET, \"my pic.bmp\"\r\nNEXT\r\n",
         {{7, "NOL_SET"}, {10, "my pic.bmp"}, {4, "NEXT"}, {0, ""}}},
        {"leading blanks stay in a quoted word", "\" a,b\"", {{4, " a,b"}, {0, ""}}},
        {"a missing closing quote ends at the line end",
         "\"open text\r\nNEXT",
         {{9, "open text"}, {4, "NEXT"}, {0, ""}}},
        {"a word right after a closing quote is quoted too",
         "\"ab\"cd ef\"\r\n",
         {{2, "ab"}, {5, "cd ef"}, {0, ""}}},
        {"an unquoted word, then a quoted one", "ab\"cd\"", {{2, "ab"}, {2, "cd"}, {0, ""}}},
        {"two quotes give an empty word first", "\"\" after", {{0, ""}}},
        {"a lone CR in front of a word is an empty word", "\rword", {{0, ""}}},
        {"tabs and line ends separate", "a\tb\r\n\r\nc", {{1, "a"}, {1, "b"}, {1, "c"}, {0, ""}}},
        {"bare line feeds separate too",
         "one two\nthree\n",
         {{3, "one"}, {3, "two"}, {5, "three"}, {0, ""}}},
        {"only separators", " , \r\n\t", {{0, ""}}},
    };
    for (const Case& c : cases) {
        int slot = OpenText(c.content);
        EXPECT_EQ(ReadAll(slot, ReadWord), c.words) << c.name;
        CloseSlot(slot);
    }
}

// ReadLine stores at most 144 characters but consumes and counts the whole line. The first gives
// 300 + 2 = 302 and the second 143 + 2 + 2 + 2 = 149, so the next call starts on a fresh line.
TEST_F(FileTableTest, ReadersStopAt144Characters) {
    std::string long_line(300, 'x');
    // A double-byte character across the limit is left out whole.
    std::string kanji_line = std::string(143, 'y') + "\x8A\xBF" + "zz";
    int slot = OpenText(long_line + "\r\n" + kanji_line + "\r\nshort\r\n");
    char text[kTextLineSize + 16];
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(ReadLine(0, slot, text), 302);
    EXPECT_EQ(std::string(text), std::string(144, 'x'));
    EXPECT_EQ(text[kTextLineSize], '#') << "nothing past the caller's 145 bytes";
    EXPECT_EQ(ReadLine(0, slot, text), 149);
    EXPECT_EQ(std::string(text), std::string(143, 'y'));
    EXPECT_EQ(ReadLine(0, slot, text), 7);
    EXPECT_STREQ(text, "short");
    CloseSlot(slot);

    slot = OpenText(std::string(200, 'w') + " next");
    std::memset(text, '#', sizeof text);
    // Here the count is that of the cut word, 144 and not 200. The other 56 letters are dropped,
    // not given as a word of their own.
    EXPECT_EQ(ReadWord(0, slot, text), 144);
    EXPECT_EQ(text[kTextLineSize], '#');
    EXPECT_EQ(ReadWord(0, slot, text), 4);
    EXPECT_STREQ(text, "next");
}

TEST_F(FileTableTest, ReadersGoOnAcrossWindows) {
    // Lines and words over several windows of the buffer, with a long run of separators
    // reaching over a window's end.
    std::string content;
    std::vector<std::string> lines;
    // Lengths vary with i % 40, so line ends fall at changing places in the buffer. The longest
    // line has 51 characters, well below the limit, so none is cut.
    for (int i = 0; content.size() < 3000; ++i) {
        std::string line = "LINE_" + std::to_string(i) + " word" + std::string(i % 40, 'q');
        lines.push_back(line);
        content += line + "\r\n";
    }
    int slot = OpenText(content, kMinTextBufferBytes);
    char text[kTextLineSize];
    for (const std::string& line : lines) {
        ASSERT_GT(ReadLine(0, slot, text), 0);
        ASSERT_EQ(text, line);
    }
    EXPECT_EQ(ReadLine(0, slot, text), 0);
    CloseSlot(slot);

    // One call has to get over 2500 blanks, and must not report the end of the file when a window
    // holds nothing but separators.
    slot = OpenText("first" + std::string(2500, ' ') + "second", kMinTextBufferBytes);
    EXPECT_EQ(ReadWord(0, slot, text), 5);
    EXPECT_EQ(ReadWord(0, slot, text), 6);
    EXPECT_STREQ(text, "second");
    EXPECT_EQ(ReadWord(0, slot, text), 0);
}

TEST_F(FileTableTest, ReadersRefuseSlotsWithoutABigEnoughBuffer) {
    sandbox_.WriteFile("work/a.txt", "text\r\n");
    ASSERT_EQ(OpenSlot(0, "a.txt", OF_READ, 0, 1, 0), 0);
    ASSERT_EQ(OpenSlot(0, "a.txt", OF_READ, 1, 1, 999), 0);
    ASSERT_EQ(OpenSlot(0, "b.txt", OF_CREATE, 2, 1, 1000), 0);
    char text[kTextLineSize];
    // Slot 0 has no buffer, slot 1 is one byte under the 1000 that slot 4 manages with, slot 2 has
    // the size but is open for writing, and slot 3 was not opened.
    for (int slot : {0, 1, 2, 3}) {
        EXPECT_EQ(ReadLine(0, slot, text), -1) << slot;
        EXPECT_EQ(ReadWord(0, slot, text), -1) << slot;
    }
    // A buffer that cannot be locked after the question is an error too.
    ASSERT_EQ(OpenSlot(0, "a.txt", OF_READ, 4, 1, 1000), 0);
    // The cancelled lock costs no data: the second call still gives 6, the whole of "text" with
    // its CR LF, so the failed one did not move on in the file.
    win::memory::FailNextLocks(1);
    boxes_.Answer({IDCANCEL});
    EXPECT_EQ(ReadLine(0, 4, text), -1);
    EXPECT_EQ(ReadLine(0, 4, text), 6);
}

}  // namespace
