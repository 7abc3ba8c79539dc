// The menu and accelerator translators: Windows' compiled layouts, and faults by line.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools_rc/compile_helpers.h"
#include "tools/rc/compiler.h"

namespace {

using rc_test::Bytes;
using rc_test::Compile;

// After four zero bytes each item is a 16-bit flags word, a 16-bit id unless it is a popup, and
// text ending in a zero. A popup's items follow it directly, with no count. MF_END (0x80) on the
// last item of a level is what sends a reader back to the level above, so a missing or extra mark
// would shift every later item.
TEST(MenuTranslator, WritesTheTemplateWithEndMarksOnEachLevel) {
    rc::Compilation result = Compile(
        "menu Menu_1\n"
        "    popup \"&File\"\n"
        "        item 102 \"開く(&O)\\tCtrl+O\" checked\n"
        "        separator\n"
        "        popup \"&More\" grayed\n"
        "            item 0x10 \"x\"\n"
        "        end\n"
        "    end\n"
        "    item 900 \"&Help\" help\n"
        "end\n");
    ASSERT_TRUE(result.errors.empty()) << result.errors[0].message;
    ASSERT_EQ(result.resources.size(), 1u);
    const rc::Resource& r = result.resources[0];
    EXPECT_EQ(r.type.id, 4);
    EXPECT_EQ(r.name.name, "MENU_1");
    // Each piece states its length because the bytes contain zeros. For the first popup that is 2
    // bytes of flags, 5 of "&File" and the closing zero, 8 in all. Flags add up: the grey popup's
    // 0x91 is MF_POPUP 0x10, MF_GRAYED 0x01 and MF_END 0x80. Words are little-endian, so id 900,
    // or 0x0384, appears as 84 03.
    std::string expected = std::string("\0\0\0\0", 4) +
                           // popup, flags MF_POPUP, no id
                           std::string("\x10\x00&File\0", 8) +
                           // checked item 102; 開く in code page 932
                           std::string("\x08\x00\x66\x00\x8A\x4A\x82\xAD(&O)\tCtrl+O\0", 20) +
                           // separator: MF_SEPARATOR, id 0, no text
                           std::string("\x00\x08\x00\x00\0", 5) +
                           // the last item of File: a grey popup with MF_END
                           std::string("\x91\x00&More\0", 8) +
                           // its only item, the last of its level
                           std::string("\x80\x00\x10\x00x\0", 6) +
                           // the bar's last item: MF_HELP | MF_END
                           std::string("\x80\x40\x84\x03&Help\0", 10);
    EXPECT_EQ(Bytes(r.data), expected);
}

// An empty menu or popup is reported at the line that opens it, not at its "end". Menu names
// ignore case, so "menu m" repeats "menu M".
TEST(MenuTranslator, FaultsNameTheirLine) {
    struct Case {
        const char* source;
        int line;
        const char* message;
    } cases[] = {
        {"menu\n  item 1 \"a\"\nend\n", 1, "\"menu NAME\""},
        {"menu M\nend\n", 1, "no items"},
        {"menu M\n  popup \"a\"\n  end\nend\n", 2, "the popup has no items"},
        {"menu M\n  item \"a\"\nend\n", 2, "an item is"},
        {"menu M\n  item 70000 \"a\"\nend\n", 2, "above 65535"},
        {"menu M\n  item 1 \"a\" bold\nend\n", 2, "\"bold\" is not an option"},
        {"menu M\n  popup\n    item 1 \"a\"\n  end\nend\n", 2, "a popup is"},
        {"menu M\n  label 1 \"a\"\nend\n", 2, "is not item, popup, separator or end"},
        {"menu M\n  separator 1\nend\n", 2, "takes nothing"},
        {"menu M\n  item 1 \"\xF0\x9F\x98\x80\"\nend\n", 2, "code page 932"},
        {"menu M\n  item 1 \"a\"\nend\nmenu m\n  item 2 \"b\"\nend\n", 4, "defined twice"},
    };
    for (const Case& c : cases) rc_test::ExpectFirstFault(c.source, c.line, c.message);
}

// An entry is a flags byte, a 16-bit key and a 16-bit command id, with no padding between entries:
// six entries make 30 bytes. No count is stored, so the 0x80 flag on the last entry is what ends
// the table.
TEST(AcceleratorTranslator, WritesFiveBytesAnEntryAndMarksTheLast) {
    rc::Compilation result = Compile(
        "accelerators ACCS_1\n"
        "    102 ctrl+o\n"
        "    199 Alt+F4\n"
        "    201 ctrl+insert\n"
        "    7   shift+ctrl+f12 noinvert\n"
        "    8   \"a\"\n"
        "    9   \"^C\"\n"
        "end\n");
    ASSERT_TRUE(result.errors.empty()) << result.errors[0].message;
    ASSERT_EQ(result.resources.size(), 1u);
    const rc::Resource& r = result.resources[0];
    EXPECT_EQ(r.type.id, 9);
    EXPECT_EQ(r.name.name, "ACCS_1");
    // Key combinations are stored as virtual keys, with FVIRTKEY (0x01) set; letters use the code
    // of the capital, hence 'O' for "ctrl+o". The fourth entry's 0x0F is FVIRTKEY 1, noinvert 2,
    // shift 4 and control 8. Quoted keys are characters and lack FVIRTKEY: "a" keeps its case, and
    // "^C" becomes 3, the control code of C. The literal is split before that "a" because the
    // compiler would otherwise read it as another hex digit of \x00.
    EXPECT_EQ(Bytes(r.data), std::string("\x09O\x00\x66\x00"     // FVIRTKEY | FCONTROL
                                         "\x11\x73\x00\xC7\x00"  // FVIRTKEY | FALT, VK_F4
                                         "\x09\x2D\x00\xC9\x00"  // VK_INSERT
                                         "\x0F\x7B\x00\x07\x00"  // shift, ctrl, noinvert
                                         "\x00"
                                         "a\x00\x08\x00"          // the character a
                                         "\x80\x03\x00\x09\x00",  // Ctrl+C, the last
                                         30));
}

// A key needs exactly one key name after its modifiers, so a repeated modifier, an unknown one and
// a trailing '+' all fail the same way. Function keys stop short of f25, as Windows has virtual
// keys up to F24.
TEST(AcceleratorTranslator, FaultsNameTheirLine) {
    struct Case {
        const char* source;
        int line;
        const char* message;
    } cases[] = {
        {"accelerators\n  1 ctrl+o\nend\n", 1, "\"accelerators NAME\""},
        {"accelerators A\nend\n", 1, "is empty"},
        {"accelerators A\n  ctrl+o 1\nend\n", 2, "a command id and a key"},
        {"accelerators A\n  1\nend\n", 2, "a command id and a key"},
        {"accelerators A\n  1 ctrl+ctrl+o\nend\n", 2, "is not a key"},
        {"accelerators A\n  1 hyper+o\nend\n", 2, "is not a key"},
        {"accelerators A\n  1 ctrl+\nend\n", 2, "is not a key"},
        {"accelerators A\n  1 f25\nend\n", 2, "is not a key"},
        {"accelerators A\n  1 \"ab\"\nend\n", 2, "one ASCII character"},
        {"accelerators A\n  1 \"開\"\nend\n", 2, "one ASCII character"},
        {"accelerators A\n  1 ctrl+o invert\nend\n", 2, "is not noinvert"},
        {"accelerators A\n  70000 ctrl+o\nend\n", 2, "above 65535"},
    };
    for (const Case& c : cases) rc_test::ExpectFirstFault(c.source, c.line, c.message);
}

}  // namespace
