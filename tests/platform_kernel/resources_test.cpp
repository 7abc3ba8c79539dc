/*
 * Checks the resource calls: LoadString on the program's own string table, then finding, loading
 * and freeing resources by handle. The StringTable tests read what the program carries, while the
 * Resources fixture puts a small directory of its own in place for each test. A resource goes from
 * FindResource to LoadResource to LockResource, and each load must be matched by one FreeResource.
 * The fixture's directory and the memory settings are shared state, so TearDown resets both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/memory_faults.h"
#include "platform/kernel/resource_directory.h"
#include "platform/kernel/tasks.h"
#include "win/resources.h"

namespace {

HINSTANCE Program() {
    return win::tasks::ProgramInstance();
}

// Fills the buffer with 'x' first, so a wrong length or a misplaced terminator shows up when the
// returned count is compared with strlen. The size passed must not exceed the 300 bytes of the
// buffer.
std::string Load(UINT id, int size = 256) {
    char buffer[300];
    std::memset(buffer, 'x', sizeof buffer);
    int n = LoadString(Program(), id, buffer, size);
    EXPECT_EQ(static_cast<size_t>(n), std::strlen(buffer)) << id;
    return std::string(buffer, n);
}

// The program's real string table, byte for byte in code page 932.
TEST(StringTable, RealStringsInCodePage932) {
    struct Case {
        UINT id;
        const char* bytes;
    } cases[] = {
        {1, "** System Message **"},
        {2, "Mirevista"},
        {3, "Mirevista"},
        // いやーん、メモリが確保できないわ...
        {8,
         "\x82\xA2\x82\xE2\x81\x5B\x82\xF1\x81\x41\x83\x81\x83\x82\x83\x8A\x82\xAA\x8A\x6D"
         "\x95\xDB\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x82\xED..."},
        // あーん、あたし身動きできないの...\rとりあえず、Windows を再起動してみてね。
        {4,
         "\x82\xA0\x81\x5B\x82\xF1\x81\x41\x82\xA0\x82\xBD\x82\xB5\x90\x67\x93\xAE\x82\xAB"
         "\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x82\xCC...\r\x82\xC6\x82\xE8\x82\xA0\x82\xA6\x82\xB8"
         "\x81\x41Windows \x82\xF0\x8D\xC4\x8B\x4E\x93\xAE\x82\xB5\x82\xC4\x82\xDD\x82\xC4\x82"
         "\xCB\x81\x42"},
        // ファィル %s が見つからないわ。\rちゃんとしたファイル名を指定してね。 (the small ィ
        // is the table's own)
        {70,
         "\x83\x74\x83\x40\x83\x42\x83\x8B %s \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE7\x82"
         "\xC8\x82\xA2\x82\xED\x81\x42\r\x82\xBF\x82\xE1\x82\xF1\x82\xC6\x82\xB5\x82\xBD\x83"
         "\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x82\xCB"
         "\x81\x42"},
        {97, "\x8A\x4A\x82\xAD"},  // 開く
        {96, "** Dialog Message **"},
    };
    for (const Case& c : cases) EXPECT_EQ(Load(c.id), c.bytes) << c.id;
    std::string box = Load(4);
    // Fifteen two-byte characters and three dots come before it: 15 * 2 + 3 = 33.
    EXPECT_EQ(box[33], '\x0D') << "\\r is one carriage return, the box's line break";
    EXPECT_EQ(box.find('\\'), std::string::npos);
}

TEST(StringTable, CutToTheBufferNeverHalfACharacter) {
    struct Case {
        UINT id;
        int size;
        const char* bytes;
    } cases[] = {
        {2, 10, "Mirevista"},  // exactly fits with its terminator
        {2, 9, "Mirevist"},    // size - 1 bytes
        {2, 4, "Mir"},        {2, 2, "M"}, {2, 1, ""}, {97, 5, "\x8A\x4A\x82\xAD"},
        {97, 4, "\x8A\x4A"},  // 3 bytes would split く: only 開
        {97, 3, "\x8A\x4A"},  {97, 2, ""},
    };
    // The size includes the terminator. String 97 is two characters of two bytes each: size 5
    // holds all four bytes, size 4 leaves room for three and so for one character, and size 2
    // leaves one byte, which holds no character at all.
    for (const Case& c : cases) EXPECT_EQ(Load(c.id, c.size), c.bytes) << c.id << "/" << c.size;
    char untouched = 'x';
    // With size 0 there is no room even for a terminator, so the byte must stay as it was.
    EXPECT_EQ(LoadString(Program(), 2, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(LoadString(Program(), 2, nullptr, 10), 0);
}

TEST(StringTable, IdsThatDoNotExist) {
    // 0 and 15 share a bundle with strings; 18 and 98 lie between them; 200 and 65535
    // have no bundle at all.
    for (UINT id : {0, 15, 18, 25, 32, 98, 200, 65535}) {
        // The old text shows that a missing string still empties the buffer, not just returns 0.
        char buffer[16] = "stale";
        EXPECT_EQ(LoadString(Program(), id, buffer, sizeof buffer), 0) << id;
        EXPECT_STREQ(buffer, "") << id;
    }
    char buffer[16];
    EXPECT_EQ(LoadString(0, 2, buffer, sizeof buffer), 0) << "no instance, no strings";
    // String 2 exists, so the instance alone is the reason for this refusal.
    EXPECT_EQ(LoadString(0x1234, 2, buffer, sizeof buffer), 0);
}

TEST(StringTable, IsFoundAsBundlesOfSixteen) {
    // Bundle n holds ids (n - 1) * 16 to n * 16 - 1, so bundle 1 holds 0 to 15.
    HRSRC first = FindResource(Program(), MAKEINTRESOURCE(1), RT_STRING);
    ASSERT_NE(first, 0);
    EXPECT_EQ(FindResource(Program(), "#1", RT_STRING), first);
    // RT_STRING is type 6, so "#6" names the same type in text form.
    EXPECT_EQ(FindResource(Program(), "#1", "#6"), first);
    HGLOBAL loaded = LoadResource(Program(), first);
    auto* bytes = static_cast<const unsigned char*>(LockResource(loaded));
    ASSERT_NE(bytes, nullptr);
    // Each string is a length byte followed by its text, without a terminator. The empty string 0
    // takes only byte 0, so the length of string 1 is at byte 1 and its text starts at byte 2.
    EXPECT_EQ(bytes[0], 0) << "string 0 is empty";
    EXPECT_EQ(bytes[1], 20) << "string 1 has 20 bytes";
    EXPECT_EQ(std::memcmp(bytes + 2, "** System Message **", 20), 0);
    UnlockResource(loaded);
    // FreeResource answers FALSE for success.
    EXPECT_EQ(FreeResource(loaded), FALSE);
    // Ids 48 to 63 form bundle 4; 96 to 111 bundle 7; 112 on have none.
    EXPECT_NE(FindResource(Program(), MAKEINTRESOURCE(4), RT_STRING), 0);
    EXPECT_NE(FindResource(Program(), MAKEINTRESOURCE(7), RT_STRING), 0);
    EXPECT_EQ(FindResource(Program(), MAKEINTRESOURCE(8), RT_STRING), 0);
}

// A directory of the tests' own, for names and types the program's resources lack yet.
class Resources : public ::testing::Test {
  protected:
    // The directory is a member of the fixture, so TearDown has to withdraw this pointer before
    // the fixture is destroyed.
    void SetUp() override { win::res::UseResources(&directory_); }
    void TearDown() override {
        win::res::UseResources(nullptr);
        // One test leaves pending allocation failures and a byte limit of 0 behind, which must not
        // reach the next.
        win::memory::ResetGlobalMemory();
    }

    static constexpr unsigned char kDialog[] = {1, 2, 3, 4, 5};
    static constexpr unsigned char kPixels[] = {9, 8, 7};
    static constexpr unsigned char kNumbered[] = {42};
    // An entry gives its type and its name each as a number or as text, and the unused half is 0
    // or nullptr. The first is type 5 named DLG_OPEN, the second has text for both, the third is
    // type 10 with number 300.
    static constexpr win::res::Entry kEntries[] = {
        {5, nullptr, 0, "DLG_OPEN", kDialog, sizeof kDialog},
        {0, "PIXELS", 0, "WHGRAY_PTN", kPixels, sizeof kPixels},
        {10, nullptr, 300, nullptr, kNumbered, sizeof kNumbered},
    };
    win::res::Directory directory_{kEntries, std::size(kEntries)};
};

TEST_F(Resources, NamesAndTypesAreFoundWithoutRegardToCase) {
    HRSRC dialog = FindResource(Program(), "DLG_OPEN", RT_DIALOG);
    ASSERT_NE(dialog, 0);
    struct Case {
        LPCSTR name;
        LPCSTR type;
        bool found;
    } cases[] = {
        {"dlg_open", RT_DIALOG, true},
        {"Dlg_Open", MAKEINTRESOURCE(5), true},
        {"DLG_OPEN", "#5", true},
        {"DLG_OPEN", RT_MENU, false},
        {"DLG_OPE", RT_DIALOG, false},
        {"DLG_OPEN ", RT_DIALOG, false},
        {"whgray_ptn", "pixels", true},
        {"WHGRAY_PTN", "Pixels", true},
        {"WHGRAY_PTN", RT_BITMAP, false},
        {MAKEINTRESOURCE(300), RT_RCDATA, true},
        {"#300", RT_RCDATA, true},
        {"#0300", RT_RCDATA, true},
        {"300", RT_RCDATA, false},  // a name, not a number
        {"#300x", RT_RCDATA, false},
        {"#70000", RT_RCDATA, false},
        {MAKEINTRESOURCE(301), RT_RCDATA, false},
        {"", RT_RCDATA, false},
        {nullptr, RT_DIALOG, false},
        {"DLG_OPEN", nullptr, false},
    };
    // A leading # makes a name a decimal number, so "#0300" equals 300. Text after the digits
    // spoils it, and 70000 is beyond the 65535 that a 16-bit id can hold. A trailing space counts
    // as part of a name.
    for (const Case& c : cases) {
        HRSRC h = FindResource(Program(), c.name, c.type);
        // A numeric name is not a real pointer, and nullptr counts as numeric as well; printing
        // either as text would read bad memory.
        EXPECT_EQ(h != 0, c.found) << (IS_INTRESOURCE(c.name) ? "#" : c.name);
    }
    EXPECT_EQ(FindResource(Program(), "dlg_open", RT_DIALOG), dialog) << "one handle each";
    EXPECT_EQ(FindResource(0, "DLG_OPEN", RT_DIALOG), 0);
}

TEST_F(Resources, LoadingCountsUsesAndTheLastFreeEndsTheBlock) {
    HRSRC dialog = FindResource(Program(), "DLG_OPEN", RT_DIALOG);
    EXPECT_EQ(SizeofResource(Program(), dialog), 5u);
    HGLOBAL first = LoadResource(Program(), dialog);
    // The second load returns the same handle and only raises its use count, so two frees are
    // needed below.
    HGLOBAL second = LoadResource(Program(), dialog);
    ASSERT_NE(first, 0);
    EXPECT_EQ(second, first);
    auto* bytes = static_cast<unsigned char*>(LockResource(first));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, kDialog, sizeof kDialog), 0);
    bytes[0] = 99;  // a copy: the program's image stays as compiled
    EXPECT_FALSE(UnlockResource(first));
    EXPECT_EQ(FreeResource(first), FALSE);
    EXPECT_EQ(GlobalSize(first), 5u) << "one use is left";
    EXPECT_EQ(FreeResource(first), FALSE);
    EXPECT_EQ(GlobalSize(first), 0u) << "the last use freed it";
    // The uses are spent, so a third free reports failure with a non-zero result.
    EXPECT_NE(FreeResource(first), FALSE);
    HGLOBAL again = LoadResource(Program(), dialog);
    // The first byte is 1 again, not the 99 written above: a fresh load copies from the directory.
    EXPECT_EQ(static_cast<unsigned char*>(LockResource(again))[0], 1);
    // Handles that are not resources.
    EXPECT_EQ(LoadResource(Program(), 0), 0);
    // A task handle is valid elsewhere, but it must not pass for a resource.
    EXPECT_EQ(LoadResource(Program(), win::tasks::ProgramTask()), 0);
    EXPECT_EQ(LoadResource(0, dialog), 0);
    EXPECT_EQ(SizeofResource(Program(), 0xD0FF), 0u);
    EXPECT_EQ(LockResource(0), nullptr);
    EXPECT_NE(FreeResource(0), FALSE);
}

TEST_F(Resources, ResourcesDoNotStarveWithTheHeap) {
    win::memory::FailNextAllocations(5);
    win::memory::SetByteLimit(0);
    // Both limits would stop an ordinary allocation, yet the load must succeed and leave the count
    // of outstanding bytes at 0.
    HGLOBAL loaded = LoadResource(Program(), FindResource(Program(), "WHGRAY_PTN", "PIXELS"));
    EXPECT_NE(LockResource(loaded), nullptr);
    EXPECT_EQ(win::memory::BytesOutstanding(), 0u);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 1), 0) << "the heap is still failing";
}

}  // namespace
