// The font settings dialog over a stand-in MainWindow, opened by commands 702 and 703:
// what it offers when it opens, the choices in its lists, the size limits, the default
// box, and what OK stores and saves.
#include "dialogs/font_dialog.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "app/application_state.h"
#include "app/help.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "dialogs/fonts.h"
#include "platform/help/viewer.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/session_settings.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "tests/common/font_files.h"
#include "tests/dialogs/program_dialog_fixture.h"

namespace dialog_test {
namespace {

// The same control ids serve commands 702 and 703, so the helpers below work for either font's
// dialog.
constexpr int kFaceEdit = 101, kFaceList = 102, kSizeEdit = 103, kSizeList = 104;
constexpr int kDefault = 105, kSave = 106;

using Strings = std::vector<std::string>;
using Step = std::function<void()>;

// Each half-width kana takes three bytes in UTF-8 and one in code page 932, so the name is 15
// bytes here and 7 in the dialog. Text has to pass through Sjis on the way in and ToUtf8 on the
// way out before it can be compared.
const std::string kKivFace = "KIVﾌｫﾝﾄ";  // UTF-8 here; the layer holds code page 932

// A test first calls SetUpFontsFrom to put the fonts and the settings file in a known state, then
// Run to open the dialog and act on it in steps. The readers such as Text, Items and Checked need
// the dialog to be up, so they belong inside steps; Saved and the font globals can be read after
// Run.
class FontDialogTest : public ProgramDialogTest {
  protected:
    // Added font resources and the font globals outlive the fixture, so they are undone here,
    // whether the test passed or not.
    ~FontDialogTest() override {
        for (const char* file : {"KIVFON.FON", "KIV32.FON"}) RemoveFontResource(file);
        ResetFonts();
    }

    // MIREVO.INI, the settings file read and written, with kiv_font as its "Kiv Font"
    // section, and the fonts set up from it. With font_files, KIVFON.FON gives the face
    // KIVﾌｫﾝﾄ at 14 and KIV32.FON the same face at 32.
    void SetUpFontsFrom(const std::string& kiv_font, bool font_files = false) {
        // Tests call this once per case, so the fonts of the case before are taken out first.
        // Otherwise KIVﾌｫﾝﾄ would still be on offer in a case that asks for no font files.
        for (const char* file : {"KIVFON.FON", "KIV32.FON"}) RemoveFontResource(file);
        ResetFonts();
        sandbox_.WriteFile(Work("MIREVO.INI"),
                           "[Kiv Directory]\nDIR=1\n[Kiv Font]\n" + Sjis(kiv_font));
        if (font_files) {
            WriteFont("KIVFON.FON", 14);
            WriteFont("KIV32.FON", 32);
            // Only KIV32.FON is added here. KIVFON.FON is just written to the work folder, and the
            // cases that need it set KIVFON in the section. A failed assertion leaves this
            // function alone: the test goes on, without SetUpFonts having run.
            ASSERT_EQ(AddFontResource("KIV32.FON"), 1);
        }
        SetUpFonts(main_, ProgramIni, 500, 0, "Kiv Font");
    }
    void WriteFont(const char* name, int height) {
        std::vector<std::uint8_t> bytes = test::fonts::FontFile(Sjis(kKivFace), height);
        sandbox_.WriteFile(Work(name), std::string(bytes.begin(), bytes.end()));
    }
    static std::string Sjis(const std::string& utf8) { return win::cp932::FromUtf8(utf8); }

    // Opens the dialog with the command and runs the steps while it is up.
    void Run(WORD command, std::vector<Step> steps) {
        steps.push_back([] {});
        // The steps must be in place before the command, because ExecuteCommand comes back only
        // after the dialog has ended. For the same reason a step may refer to the caller's locals.
        Steps(std::move(steps));
        EXPECT_EQ(ExecuteCommand(main_, command), 1);
        EXPECT_FALSE(IsWindow(Dialog())) << "the dialog has ended";
    }
    // Types into the fields, sets the check boxes and presses OK.
    Step Confirm(const std::string& face, const std::string& size, bool by_default = false,
                 bool save = false) {
        // The arguments are captured by value: the step runs later, inside Run, when references to
        // the temporaries passed to Confirm would be dangling.
        return [=, this] {
            SetDlgItemText(Dialog(), kFaceEdit, Sjis(face).c_str());
            SetDlgItemText(Dialog(), kSizeEdit, size.c_str());
            CheckDlgButton(Dialog(), kDefault, by_default ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(Dialog(), kSave, save ? BST_CHECKED : BST_UNCHECKED);
            // OK is sent as a command, so it does not depend on which control has the focus, and
            // it has been handled when the step returns. A refused size leaves the dialog up for
            // the next step.
            SendMessage(Dialog(), WM_COMMAND, IDOK, 0);
        };
    }

    std::string Text(int id) const {
        char text[256];
        GetDlgItemText(Dialog(), id, text, sizeof text);
        return win::cp932::ToUtf8(text);
    }
    std::string Caption() const {
        char text[256];
        GetWindowText(Dialog(), text, sizeof text);
        return win::cp932::ToUtf8(text);
    }
    std::string Item(int list, LRESULT i) const {
        // The empty start value is what comes back if the list has no item i.
        char text[256] = "";
        SendDlgItemMessage(Dialog(), list, LB_GETTEXT, static_cast<WPARAM>(i),
                           PointerToLParam(text));
        return win::cp932::ToUtf8(text);
    }
    Strings Items(int list) const {
        Strings items;
        LRESULT n = SendDlgItemMessage(Dialog(), list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) items.push_back(Item(list, i));
        return items;
    }
    // The selected item, or "(none)".
    std::string Selected(int list) const {
        LRESULT i = SendDlgItemMessage(Dialog(), list, LB_GETCURSEL, 0, 0);
        return i == LB_ERR ? "(none)" : Item(list, i);
    }
    bool Checked(int id) const { return IsDlgButtonChecked(Dialog(), id) == BST_CHECKED; }
    // Clicks (or double-clicks) the item of a list that reads text.
    void ClickItem(int list, const std::string& text, bool twice = false) {
        HWND box = GetDlgItem(Dialog(), list);
        std::string item = Sjis(text);
        // The search starts at the top (-1) and matches beginnings, so the first item that begins
        // with the text is taken. Sizes have to be given with their leading blanks, "  32" and not
        // "32".
        LRESULT i =
            SendMessage(box, LB_FINDSTRING, static_cast<WPARAM>(-1), PointerToLParam(item.c_str()));
        ASSERT_NE(i, LB_ERR) << text;
        RECT r;
        SendMessage(box, LB_GETITEMRECT, static_cast<WPARAM>(i), PointerToLParam(&r));
        // The item's rectangle is in the list's client coordinates while the click is given in
        // screen coordinates. The middle of the item is used, which must be scrolled into view for
        // the click to hit it.
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(box, &p);
        if (twice) {
            session_.DoubleClick(p.x, p.y);
        } else {
            session_.Click(p.x, p.y);
        }
    }
    std::string Saved(const char* key) const {
        char value[64];
        // A missing key reads as "(none)", which keeps it apart from one saved with an empty
        // value. OwnIni is read at the time of the call, so a test that changes it reads the new
        // file.
        GetPrivateProfileString("Kiv Font", key, "(none)", value, sizeof value, OwnIni);
        return win::cp932::ToUtf8(value);
    }
};

TEST_F(FontDialogTest, OpensOnTheEditedFontWithTheFacesAndSizesOnOffer) {
    struct Case {
        const char* name;
        std::string kiv_font;
        bool font_files;
        WORD command;
        const char* caption;
        std::string face;
        const char* size;
        Strings faces;
        Strings sizes;
    } cases[] = {
        // The system font is 16 high, so the default 14 has become 16.
        {"defaults",
         "",
         false,
         702,
         "フォント設定",
         "System",
         "  16",
         {"System", "Terminal"},
         {"  16", "  32"}},
        {"the icon font",
         "FACENAME=System\nFACENAME1=Terminal\n",
         false,
         703,
         "アイコンフォント設定",
         "Terminal",
         "  16",
         {"System", "Terminal"},
         {"  16", "  32"}},
        {"the font file's face",
         "KIVFON=yes\nFACENAME=" + kKivFace + "\n",
         true,
         702,
         "フォント設定",
         kKivFace,
         "  14",
         {kKivFace, "System", "Terminal"},
         {"  14", "  32"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpFontsFrom(c.kiv_font, c.font_files);
        // Everything is compared inside the step, while the controls exist. Esc then ends the
        // dialog, so no case changes the fonts.
        Run(c.command, {[&] {
                EXPECT_EQ(Caption(), c.caption);
                EXPECT_EQ(Text(kFaceEdit), c.face);
                EXPECT_EQ(Text(kSizeEdit), c.size);
                EXPECT_EQ(Items(kFaceList), c.faces);
                EXPECT_EQ(Items(kSizeList), c.sizes);
                EXPECT_EQ(Selected(kFaceList), c.face);
                EXPECT_EQ(Selected(kSizeList), c.size);
                EXPECT_FALSE(Checked(kDefault));
                EXPECT_FALSE(Checked(kSave));
                session_.Key("esc");
            }});
        // The selector keeps the command after the dialog has gone.
        EXPECT_EQ(FontSelector, c.command);
    }
}

TEST_F(FontDialogTest, FacesOfCodePage932ByThePitchRuleAndSizesInFourPlaces) {
    HWND list = CreateWindow("listbox", "", WS_CHILD | LBS_SORT, 0, 0, 100, 100, main_, 0, Instance,
                             nullptr);
    // Calls the enumeration procedure directly, as the font enumeration would, on an emptied list.
    // One item afterwards means that the face was taken. The result must be 1 for a refused face
    // too, since 0 would end the enumeration and lose the faces after it.
    auto Offered = [list](BYTE charset, const char* face, BYTE pitch, WORD fixed_only,
                          WORD selector) {
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        FixedPitchOnly = fixed_only;
        FontSelector = selector;
        LOGFONT lf{};
        lf.lfCharSet = charset;
        lf.lfPitchAndFamily = pitch;
        lstrcpy(lf.lfFaceName, face);
        EXPECT_EQ(FACENAMEPROC(&lf, nullptr, RASTER_FONTTYPE, list), 1) << "goes on";
        return SendMessage(list, LB_GETCOUNT, 0, 0) == 1;
    };
    constexpr BYTE kFixed = FIXED_PITCH | FF_MODERN, kVariable = VARIABLE_PITCH | FF_ROMAN;
    EXPECT_TRUE(Offered(SHIFTJIS_CHARSET, "Mincho", kVariable, 0, 702));
    EXPECT_FALSE(Offered(ANSI_CHARSET, "Courier", kFixed, 0, 702));
    EXPECT_FALSE(Offered(SHIFTJIS_CHARSET, "@Mincho", kFixed, 0, 702)) << "a vertical face";
    EXPECT_FALSE(Offered(SHIFTJIS_CHARSET, "Mincho", kVariable, 1, 702));
    EXPECT_TRUE(Offered(SHIFTJIS_CHARSET, "Gothic", kFixed, 1, 702));
    EXPECT_TRUE(Offered(SHIFTJIS_CHARSET, "Mincho", kVariable, 1, 703)) << "any pitch for icons";

    // Four places keep the sorted list in the order of the numbers.
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // The heights come out of order, so the order read back below is the sorted list's own work.
    for (int height : {100, 14, 6, 12345, 1234}) {
        LOGFONT lf{};
        lf.lfHeight = height;
        EXPECT_EQ(FONTSIZEPROC(&lf, nullptr, RASTER_FONTTYPE, list), 1);
    }
    Strings sizes;
    for (WPARAM i = 0; i < 5; ++i) {
        char text[16] = "";
        SendMessage(list, LB_GETTEXT, i, PointerToLParam(text));
        sizes.push_back(text);
    }
    // The list compares text, and a blank sorts before a digit: "   6" comes before "  14", and "
    // 100" before "1234". 12345 is not cut but fills five places. It comes last here because
    // "1234" is its beginning; past four places text order need not follow the numbers, as "10000"
    // would sort before "1234".
    EXPECT_EQ(sizes, (Strings{"   6", "  14", " 100", "1234", "12345"}));
    DestroyWindow(list);
}

TEST_F(FontDialogTest, SizesFromSixToTheLargestAreTakenOthersRefusedWithMessage13) {
    struct Case {
        short largest;
        const char* size;
        bool taken;
    } cases[] = {
        {500, "5", false},   {500, "501", false}, {500, "6", true},    {500, "500", true},
        {500, "  32", true}, {500, "", false},    {500, "abc", false}, {500, "-20", false},
        {72, "73", false},   {72, "72", true},
    };
    SetUpFontsFrom("");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.size << "' up to " << c.largest);
        boxes_.clear();
        // The limit is set after SetUpFontsFrom and again in each case, so the dialog meets this
        // case's value whatever the set-up chose.
        LargestFontSize = c.largest;
        // The set-up ran once, before the loop, and a size that was taken leaves Terminal in the
        // description. Starting again from System 16 lets the refused cases show that nothing was
        // stored.
        lstrcpy(ProgramFont.lfFaceName, "System");
        ProgramFont.lfHeight = 16;
        bool stayed = false;
        // The second step finds the dialog still up only when OK was refused, so stayed records
        // the refusal, and Esc then ends the dialog. With a size that is taken, OK ends it in the
        // first step.
        Run(702, {Confirm("Terminal", c.size), [&] {
                      stayed = true;
                      session_.Key("esc");
                  }});
        EXPECT_EQ(stayed, !c.taken);
        if (c.taken) {
            EXPECT_TRUE(boxes_.empty());
            EXPECT_STREQ(ProgramFont.lfFaceName, "Terminal");
            // atoi skips leading blanks, so "  32" counts as 32, just as the list writes it.
            EXPECT_EQ(ProgramFont.lfHeight, atoi(c.size));
        } else {
            ASSERT_EQ(boxes_.size(), 1u);
            // The message names the limit in force: with 72 as the largest, 73 is refused with "6
            // から 72".
            EXPECT_EQ(boxes_[0].text, "フォントサイズは 6 から " + std::to_string(c.largest) +
                                          " までなの。\rもう一度、指定してね。");
            EXPECT_EQ(boxes_[0].style, MB_ICONEXCLAMATION);
            EXPECT_EQ(boxes_[0].beeps_before, 1);
            EXPECT_STREQ(ProgramFont.lfFaceName, "System");
            EXPECT_EQ(ProgramFont.lfHeight, 16);
        }
    }
}

TEST_F(FontDialogTest, DefaultGivesSystem14WhateverTheFieldsSay) {
    for (WORD command : {702, 703}) {
        SCOPED_TRACE(command);
        SetUpFontsFrom("FACENAME=Terminal\nFACENAME1=Terminal\n");
        // Size 5 would be refused if it were read. With the default box checked it is ignored, so
        // no message appears and the single step is enough to end the dialog.
        Run(command, {Confirm("Terminal", "5", true)});
        EXPECT_TRUE(boxes_.empty());
        // The edited font must become System 14, with 14 stored as it is and not raised to the
        // system font's 16. The other font keeps Terminal 16 from the set-up, which shows that
        // each command touches its own description only.
        const LOGFONT& edited = command == 702 ? ProgramFont : IconFont;
        const LOGFONT& other = command == 702 ? IconFont : ProgramFont;
        EXPECT_STREQ(edited.lfFaceName, "System");
        EXPECT_EQ(edited.lfHeight, 14);
        EXPECT_STREQ(other.lfFaceName, "Terminal");
        EXPECT_EQ(other.lfHeight, 16);
    }
}

TEST_F(FontDialogTest, ChoosingInTheListsUnchecksDefaultAndAFaceRefillsTheSizes) {
    SetUpFontsFrom("KIVFON=YES\n", true);
    Run(702, {[&] {
                  // The box is checked again before each choice, so finding it clear in the next
                  // step can only be the doing of that click.
                  CheckDlgButton(Dialog(), kDefault, BST_CHECKED);
                  ClickItem(kSizeList, "  32");
              },
              [&] {
                  EXPECT_FALSE(Checked(kDefault));
                  EXPECT_EQ(Text(kSizeEdit), "  32");
                  CheckDlgButton(Dialog(), kDefault, BST_CHECKED);
                  ClickItem(kFaceList, kKivFace);
              },
              [&] {
                  EXPECT_FALSE(Checked(kDefault));
                  EXPECT_EQ(Text(kFaceEdit), kKivFace);
                  EXPECT_EQ(Items(kSizeList), (Strings{"  14", "  32"}));
                  // Choosing a face fills the size list anew and then looks for the size field's
                  // text in it. The field still holds "  32" from the first click, and the face
                  // has that size.
                  EXPECT_EQ(Selected(kSizeList), "  32") << "the size field's size";
                  ClickItem(kSizeList, "  14");
              },
              [&] { ClickItem(kFaceList, "Terminal"); },
              [&] {
                  EXPECT_EQ(Items(kSizeList), (Strings{"  16", "  32"}));
                  // Terminal offers 16 and 32 only. The field keeps the "  14" chosen under the
                  // other face, and no size is selected.
                  EXPECT_EQ(Selected(kSizeList), "(none)") << "Terminal has no 14";
                  EXPECT_EQ(Text(kSizeEdit), "  14");
                  // A double click confirms, as OK does.
                  ClickItem(kSizeList, "  16", true);
              }});
    EXPECT_STREQ(ProgramFont.lfFaceName, "Terminal");
    EXPECT_EQ(ProgramFont.lfHeight, 16);
    // A double click in the face list confirms as well; without that the dialog would stay open
    // and Run would report it.
    Run(702, {[&] { ClickItem(kFaceList, kKivFace, true); }});
    EXPECT_EQ(win::cp932::ToUtf8(ProgramFont.lfFaceName), kKivFace);
}

TEST_F(FontDialogTest, OkStoresTheChoiceInTheDescriptionOnlyAndSavesItsKeysWhenAsked) {
    struct Case {
        WORD command;
        bool save;
        const char* face_key;
        const char* size_key;
    } cases[] = {
        {702, true, "FACENAME", "HEIGHT"},
        {703, true, "FACENAME1", "HEIGHT1"},
        {702, false, "FACENAME", "HEIGHT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.save ? " saved" : ""));
        // HEIGHT is in the file from the start but HEIGHT1 and the face names are not, so the
        // checks on the file can tell an untouched key from a missing one.
        SetUpFontsFrom("HEIGHT=14\n");
        Run(c.command, {Confirm("Terminal", "100", false, c.save)});
        EXPECT_TRUE(boxes_.empty());
        const LOGFONT& edited = c.command == 702 ? ProgramFont : IconFont;
        const LOGFONT& other = c.command == 702 ? IconFont : ProgramFont;
        // Stored as chosen: the font is not made again (it would come back 32 high),
        // and the layout's unit stays.
        EXPECT_STREQ(edited.lfFaceName, "Terminal");
        EXPECT_EQ(edited.lfHeight, 100);
        EXPECT_STREQ(other.lfFaceName, "System");
        EXPECT_EQ(other.lfHeight, 16);
        EXPECT_EQ(LineHeight, 16);
        EXPECT_EQ(CharWidth, 8);
        EXPECT_EQ(Saved(c.face_key), c.save ? "Terminal" : "(none)");
        // The unsaved case is command 702, so its size key must still read 14, as the set-up wrote
        // it, although the font in memory is now 100 high. The saved cases read 100 under their
        // own keys.
        EXPECT_EQ(Saved(c.size_key), c.save ? "100" : c.command == 702 ? "14" : "(none)");
        char kept[8];
        // DIR=1 was written by SetUpFontsFrom into the same file, so it shows whether saving
        // replaces keys or the whole file.
        GetPrivateProfileString("Kiv Directory", "DIR", "", kept, sizeof kept, OwnIni);
        EXPECT_STREQ(kept, "1") << "other sections stay";
    }
}

TEST_F(FontDialogTest, SavingAsksBeforeMakingOwnIniAndReportsAFailedWrite) {
    sandbox_.MakeDir("cd");
    // The file exists on E:, so that case is about a write that fails and not about a missing
    // file, which would bring up the question instead.
    sandbox_.WriteFile(sandbox_.HostPath("cd/MIREVO.INI"), "[Kiv Directory]\n");
    ASSERT_TRUE(win::dos::Mount('E', sandbox_.HostPath("cd"), true));
    struct Case {
        const char* name;
        const char* own_ini;
        std::vector<int> answers;
        Strings messages;
        const char* written;
    } cases[] = {
        // A settings file that cannot be written: message 12 once for the face and the
        // size, which are written together.
        {"read-only",
         "E:\\MIREVO.INI",
         {},
         {"初期化ファイル E:\\MIREVO.INI に書けないわ。\rどうしてかしら..."},
         "(none)"},
        {"not made",
         "D:\\OWN.INI",
         {IDNO},
         {"初期化ファイル D:\\OWN.INI が見つからないわ。\r新規作成していいかしら？"},
         "(none)"},
        {"made",
         "D:\\OWN2.INI",
         {IDYES},
         {"初期化ファイル D:\\OWN2.INI が見つからないわ。\r新規作成していいかしら？"},
         "Terminal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpFontsFrom("");
        // Cleared after the set-up, so that only boxes shown while the dialog is up are counted.
        boxes_.clear();
        Answer(c.answers);
        // The fonts have been read from MIREVO.INI by now; from here on saving goes to this case's
        // file, and Saved below reads the same one.
        lstrcpy(OwnIni, c.own_ini);
        Run(702, {Confirm("Terminal", "20", false, true)});
        Strings shown;
        for (const Box& b : boxes_) shown.push_back(b.text);
        EXPECT_EQ(shown, c.messages);
        // Only the case answered with Yes has the face in its file. After No, or a failed write,
        // the key is missing, yet the choice still applies to the font in memory.
        EXPECT_EQ(Saved("FACENAME"), c.written);
        EXPECT_STREQ(ProgramFont.lfFaceName, "Terminal") << "the choice holds all the same";
        EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_ARROW)) << "the hourglass went";
    }
}

TEST_F(FontDialogTest, CancelKeepsEverythingAndHelpOpensEachFontsTopic) {
    sandbox_.WriteFile(Work("MIREVO.HLP"),
                       "@help Mirevista\n@topic font\n@title Fonts\n"
                       "@keywords フォント設定...コマンド\nFonts.\n"
                       "@topic icons\n@title Icons\n@keywords アイコンフォント設定...コマンド\n"
                       "Icons.\n@topic kiv\n@title Kiv\n@keywords 開発環境\nKiv.\n");
    struct Case {
        WORD command;
        const char* topic;
    } cases[] = {{702, "font"}, {703, "icons"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SetUpFontsFrom("");
        std::string topic, logo_topic;
        // The logo first: the viewer, once open, may stand over the dialog.
        Run(c.command, {[&] { DoubleClickControl(9999); },
                        [&] {
                            // Without a viewer the name stays empty, and the comparison below
                            // fails rather than a null being read.
                            if (win::help::CurrentViewer())
                                logo_topic = win::help::CurrentViewer()->topic;
                            // The help button's command is sent straight to the dialog, since a
                            // click at its place could land on the viewer opened by the logo.
                            SendMessage(Dialog(), WM_COMMAND, 9998, 0);
                        },
                        [&] {
                            if (win::help::CurrentViewer())
                                topic = win::help::CurrentViewer()->topic;
                            // The fields and the save box are changed just before Cancel, to
                            // values that OK would have stored and saved. The checks below can
                            // then only pass if Cancel drops them.
                            SetDlgItemText(Dialog(), kFaceEdit, "Terminal");
                            SetDlgItemText(Dialog(), kSizeEdit, "20");
                            CheckDlgButton(Dialog(), kSave, BST_CHECKED);
                            SendMessage(Dialog(), WM_COMMAND, IDCANCEL, 0);
                        }});
        EXPECT_EQ(topic, c.topic);
        EXPECT_EQ(logo_topic, "kiv");
        EXPECT_FALSE(HelpOpen);
        EXPECT_FALSE(win::help::CurrentViewer()) << "help closes with the dialog";
        EXPECT_TRUE(boxes_.empty());
        EXPECT_STREQ(ProgramFont.lfFaceName, "System");
        EXPECT_EQ(ProgramFont.lfHeight, 16);
        EXPECT_STREQ(IconFont.lfFaceName, "System");
        EXPECT_EQ(Saved("FACENAME"), "(none)");
    }
}

TEST_F(FontDialogTest, ItsProcedureInstancesAreFreedAndWithoutOneNothingOpens) {
    SetUpFontsFrom("");
    // Counted after the set-up, so that instances already held then do not enter the comparison.
    // Equality after the dialog means that whatever it made was freed, however many there were.
    int live = win::session::LiveProcInstances();
    int opened = 0;
    auto open = [&] {
        ++opened;
        session_.Key("esc");
    };
    Run(702, {open});
    EXPECT_EQ(win::session::LiveProcInstances(), live) << "the dialog's and the look's";
    win::session::FailNextProcInstances(1);
    // The step that counts openings is given again, so a dialog that opened all the same would
    // raise opened to 2 and close itself.
    Steps({open, [] {}});
    // Called directly and not through ExecuteCommand, to see the function's own result.
    // FontSelector is 703 afterwards, so it is set even when no dialog opens.
    EXPECT_EQ(OpenFontDialog(main_, 703), -1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(FontSelector, 703);
}

}  // namespace
}  // namespace dialog_test
