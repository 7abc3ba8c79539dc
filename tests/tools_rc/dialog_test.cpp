// Dialog templates: compiled by the resource compiler, read back by USER's reader.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/codepage.h"
#include "platform/user/dialog_template.h"
#include "tests/tools_rc/compile_helpers.h"
#include "tools/rc/compiler.h"
#include "win/user.h"

namespace {

using rc_test::Compile;

// The compiler writes the template and USER's own parser reads it, so the two have to agree on the
// layout. The fields are checked after parsing, and the raw bytes only at the end.
TEST(DialogResources, CompileToTemplatesThatUserReads) {
    rc::Compilation result = Compile(
        "dialog dlg_input\n"
        "    caption \"データ入力\"\n"
        "    position 18 28 208 72\n"
        "    style WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME\n"
        "    font 12 \"System\"\n"
        "    control static 101 \"説明\" 12 12 128 32 SS_LEFT\n"
        "    control edit 102 \"\" 12 44 128 12 ES_AUTOHSCROLL WS_BORDER WS_TABSTOP ~WS_VISIBLE\n"
        "    control button -1 \"OK\" 160 12 40 16 BS_DEFPUSHBUTTON 0x100\n"
        "    control \"KivCustom\" -1 \"KIV_LOGO\" -2 8 4 52 2\n"
        "end\n");
    ASSERT_TRUE(result.errors.empty()) << result.errors[0].line << ": " << result.errors[0].message;
    ASSERT_EQ(result.resources.size(), 1u);
    const rc::Resource& r = result.resources[0];
    EXPECT_EQ(r.type.id, 5);
    EXPECT_EQ(r.name.name, "DLG_INPUT");
    auto t = win::user::ParseDialogTemplate(r.data.data(), r.data.size());
    ASSERT_TRUE(t);
    // DS_SETFONT is not in the source's style line: the "font" line brings it in, since the flag
    // tells a reader that a size and a face name follow.
    EXPECT_EQ(t->style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    EXPECT_EQ(win::cp932::ToUtf8(t->caption), "データ入力");
    EXPECT_EQ(t->x, 18);
    EXPECT_EQ(t->cy, 72);
    EXPECT_EQ(t->point_size, 12);
    EXPECT_EQ(t->font, "System");
    ASSERT_EQ(t->items.size(), 4u);
    const auto& edit = t->items[1];
    EXPECT_EQ(edit.class_name, "edit");
    EXPECT_EQ(edit.id, 102);
    // A control starts with WS_CHILD and WS_VISIBLE without naming them; "~WS_VISIBLE" takes the
    // second away again.
    EXPECT_EQ(edit.style, WS_CHILD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    // The id is a 16-bit field, so -1 comes back as 0xFFFF.
    EXPECT_EQ(t->items[2].id, 0xFFFF);
    // Plain numbers such as 0x100 are combined with the named styles.
    EXPECT_EQ(t->items[2].style, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | 0x100);
    // A class in quotes is passed through as written, whereas a bare word must be a class the
    // compiler knows; "combo" is refused below.
    EXPECT_EQ(t->items[3].class_name, "KivCustom");
    EXPECT_EQ(t->items[3].text, "KIV_LOGO");
    EXPECT_EQ(t->items[3].x, -2);
    EXPECT_EQ(t->items[3].style & 0xFF, 2u);  // the kind of the piece
    // The reader takes back exactly what it is given.
    std::vector<BYTE> again = win::user::BuildDialogTemplate(*t);
    // Comparing every byte also covers what is not checked one by one above, such as the first
    // control. The copy into BYTE gives both sides the same vector type.
    EXPECT_EQ(again, std::vector<BYTE>(r.data.begin(), r.data.end()));
}

// A missing "position" is only certain once the block has ended, so it is reported at the opening
// line. "dialog d" clashes with "dialog D" because names are stored in upper case.
TEST(DialogResources, FaultsNameTheirLine) {
    struct Case {
        const char* source;
        int line;
        const char* message;
    } cases[] = {
        {"dialog\n position 0 0 1 1\nend\n", 1, "a dialog is"},
        {"dialog D\n caption \"x\"\nend\n", 1, "no \"position\""},
        {"dialog D\n position 0 0 1\nend\n", 2, "\"position\" takes"},
        {"dialog D\n position 0 0 1 1\n style WS_FLOATING\nend\n", 3, "unknown style WS_FLOATING"},
        {"dialog D\n position 0 0 1 1\n control combo 1 \"\" 0 0 1 1\nend\n", 3,
         "unknown control class combo"},
        {"dialog D\n position 0 0 1 1\n control edit -2 \"\" 0 0 1 1\nend\n", 3,
         "id is a number from -1"},
        {"dialog D\n position 0 0 1 1\n control edit 1 x 0 0 1 1\nend\n", 3, "a string in quotes"},
        {"dialog D\n position 0 0 1 1\n control edit 1 \"\" 0 0 1\nend\n", 3, "a control is"},
        {"dialog D\n position 0 0 1 1\n caption \"\xF0\x9F\x98\x80\"\nend\n", 3,
         "code page 932 does not have"},
        {"dialog D\n position 0 0 1 1\n menu X\nend\n", 3, "unknown dialog line \"menu\""},
        {"dialog D\n position 0 0 1 1\nend\ndialog d\n position 0 0 1 1\nend\n", 4,
         "defined twice"},
    };
    // A failed ASSERT inside the helper returns from the helper alone, so the remaining cases
    // still run.
    for (const Case& c : cases) rc_test::ExpectFirstFault(c.source, c.line, c.message);
}

}  // namespace
