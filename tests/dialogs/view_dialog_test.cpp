// The View settings dialog over a stand-in MainWindow, opened by command 701 and driven
// by clicks: the check boxes at opening and their rules, what OK writes into OwnIni, the
// write check, failed writes, the ToolBar hidden and shown, Cancel, help.
#include "dialogs/view_dialog.h"

#include <memory>
#include <string>
#include <vector>

#include "app/application_state.h"
#include "app/help.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "look/look.h"
#include "platform/help/viewer.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/profile_service.h"
#include "tests/dialogs/program_dialog_fixture.h"

namespace dialog_test {
namespace {

constexpr short kNot = kGeometryNotSet;
constexpr int kPlace = 101, kSize = 102, kToolBar = 103, kDefaults = 104, kSave = 105;

using Ids = std::vector<int>;

// Starts with a settings file that lacks the [Kiv DefView] section, so whatever the tests find
// there was written by OK. CurrentGeometry holds distinct numbers to make a mixed-up field show.
class ViewDialogTest : public ProgramDialogTest {
  protected:
    ViewDialogTest() {
        sandbox_.WriteFile(Work("MIREVO.INI"), "[Kiv Directory]\nA=1\n");
        CurrentGeometry = {10, 20, 300, 200};
    }
    void ShowToolBar() { ASSERT_EQ(CreateToolBar(main_), 0); }
    // Sets the check boxes 101 to 105 to exactly those given.
    void SetChecks(const Ids& on) {
        // Both states are written, so the choices the dialog opened with do not matter.
        // CheckDlgButton sends no click notification, which means the dialog's own rules stay out
        // and even an inconsistent set can be made.
        for (int id = kPlace; id <= kSave; ++id) {
            bool checked = std::find(on.begin(), on.end(), id) != on.end();
            CheckDlgButton(Dialog(), id, checked ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    Ids Checks() const { return CheckedButtons(kPlace, kSave); }
    // Opens the dialog with command 701, sets the checks and presses a button.
    void Run(const Ids& checks, int button) {
        // The checks are set and the button pressed in one step, with no turn of the dialog's loop
        // between them.
        Steps({[=, this] {
                   SetChecks(checks);
                   ClickControl(button);
               },
               [] {}});
        ExecuteCommand(main_, 701);
    }
    std::string Value(const char* key) const {
        char value[64];
        // The default "(none)" separates a key that is absent from one saved with an empty value,
        // which reads as "".
        GetPrivateProfileString("Kiv DefView", key, "(none)", value, sizeof value, OwnIni);
        return value;
    }
    std::vector<std::string> Values() const {
        return {Value("XS"), Value("YS"), Value("XP"), Value("YP"), Value("SMART")};
    }
};

TEST_F(ViewDialogTest, OpensWithTheRememberedChoicesChecked) {
    struct Case {
        WindowGeometry requested;
        bool tool_bar;
        Ids checked;
    } cases[] = {
        {{kNot, kNot, kNot, kNot}, true, {kToolBar}},
        {{kNot, kNot, kNot, kNot}, false, {}},
        {{5, kNot, kNot, kNot}, false, {kPlace}},
        {{kNot, 0, kNot, 400}, true, {kPlace, kSize, kToolBar}},
        {{kNot, kNot, 400, kNot}, false, {kSize}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checked.size());
        // One value of a pair is enough to check its box: x = 5 alone gives 101, and a height of
        // 400 alone gives 102. Zero is a real value, so y = 0 checks 101 as well.
        RequestedGeometry = c.requested;
        if (c.tool_bar) ShowToolBar();
        Ids seen;
        Steps({[&] {
                   seen = Checks();
                   session_.Key("esc");
               },
               [] {}});
        ExecuteCommand(main_, 701);
        EXPECT_EQ(seen, c.checked);
        EXPECT_FALSE(IsWindow(Dialog()));
        // Takes the ToolBar away again, since the next case may expect 103 unchecked.
        if (c.tool_bar) ExecuteCommand(main_, 302);
    }
}

TEST_F(ViewDialogTest, CheckBoxesKeepTheChoicesConsistent) {
    struct Case {
        Ids before;
        int clicked;
        Ids after;
    } cases[] = {
        // A remembered place needs a remembered size.
        {{}, kPlace, {kPlace, kSize}},
        {{kDefaults, kToolBar}, kPlace, {kPlace, kSize, kToolBar}},
        {{kPlace, kSize}, kPlace, {kSize}},
        {{kPlace, kSize, kToolBar}, kSize, {kToolBar}},
        {{kDefaults, kToolBar}, kSize, {kSize, kToolBar}},
        // The defaults: nothing remembered, the ToolBar shown.
        {{kPlace, kSize, kSave}, kDefaults, {kToolBar, kDefaults, kSave}},
        {{kDefaults, kToolBar}, kToolBar, {}},
        {{kDefaults, kToolBar}, kDefaults, {kToolBar}},
        // Saving changes nothing at once.
        {{kDefaults, kToolBar}, kSave, {kToolBar, kDefaults, kSave}},
        {{kToolBar}, kToolBar, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "click " << c.clicked << " with " << c.before.size());
        Ids seen;
        // The click and the look at its result are separate steps, so the dialog has handled the
        // click by the time the boxes are read.
        Steps({[&] {
                   SetChecks(c.before);
                   ClickControl(c.clicked);
               },
               [&] {
                   seen = Checks();
                   ClickControl(IDCANCEL);
               },
               [] {}});
        ExecuteCommand(main_, 701);
        // Checks() walks the ids upwards, so the expected lists must be in rising order: clicking
        // 104 with 101, 102 and 105 checked gives 103, 104, 105.
        EXPECT_EQ(seen, c.after);
    }
}

// A checked 101 or 102 takes its pair from CurrentGeometry, and an unchecked one sets its pair to
// kNot, which is saved as an empty value. With 102, 103 and 105 checked, XS and YS become "", XP
// and YP become 300 and 200, and SMART becomes YES.
TEST_F(ViewDialogTest, OkRemembersTheGeometryAndSavesItWhenAsked) {
    struct Case {
        Ids checks;
        WindowGeometry requested;
        std::vector<std::string> saved;  // XS, YS, XP, YP, SMART
    } cases[] = {
        {{kSave}, {kNot, kNot, kNot, kNot}, {"", "", "", "", "NO"}},
        {{kToolBar, kSave}, {kNot, kNot, kNot, kNot}, {"", "", "", "", "YES"}},
        {{kPlace, kSize, kSave}, {-4, 20, 300, 200}, {"-4", "20", "300", "200", "NO"}},
        {{kSize, kToolBar, kSave}, {kNot, kNot, 300, 200}, {"", "", "300", "200", "YES"}},
        // Without 105 nothing is written, but the values change for this run.
        {{kPlace, kSize}, {-4, 20, 300, 200}, {"(none)", "(none)", "(none)", "(none)", "(none)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved[0] + " " + c.saved[4]);
        // A fresh file for each case, or keys saved by the case before would hide that the last
        // one writes nothing.
        sandbox_.WriteFile(Work("MIREVO.INI"), "[Kiv Directory]\nA=1\n");
        // Numbers that no case expects: a field that OK failed to set, even to kNot, would show.
        RequestedGeometry = {1, 2, 3, 4};
        CurrentGeometry = {-4, 20, 300, 200};
        ToolBarShown = FALSE;
        Run(c.checks, IDOK);
        EXPECT_EQ(Values(), c.saved);
        EXPECT_EQ(RequestedGeometry.x, c.requested.x);
        EXPECT_EQ(RequestedGeometry.y, c.requested.y);
        EXPECT_EQ(RequestedGeometry.width, c.requested.width);
        EXPECT_EQ(RequestedGeometry.height, c.requested.height);
        EXPECT_TRUE(boxes_.empty());
        // Checking 103 showed the ToolBar; hide it for the next case.
        if (ToolBarShown) ExecuteCommand(main_, 302);
    }
}

TEST_F(ViewDialogTest, TheWriteCheckRefusingWritesNothingButOkStillActs) {
    // No settings file of our own: the write check asks to make one from ProgramIni.
    sandbox_.WriteFile(Work("KIVWIN.INI"), "[Kiv Directory]\nA=1\n");
    // The constructor made this file, and the question comes up only when it is missing.
    std::remove(Work("MIREVO.INI").c_str());
    lstrcpy(ProgramIni, "D:\\KIVWIN.INI");
    // Without a ToolBar on screen, leaving 103 unchecked would have nothing to hide and the check
    // below would prove nothing.
    ShowToolBar();
    Answer({IDNO});
    Run({kPlace, kSize, kSave}, IDOK);
    // An assertion that stops the test, because the lines below index the first box.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text,
              "初期化ファイル D:\\MIREVO.INI が見つからないわ。\r新規作成していいかしら？");
    EXPECT_EQ(boxes_[0].style, MB_ICONQUESTION | MB_YESNO);
    EXPECT_FALSE(sandbox_.Exists(Work("MIREVO.INI")));
    // The refusal concerns the file alone; the geometry is still remembered for this run.
    EXPECT_EQ(RequestedGeometry.x, 10);
    EXPECT_EQ(RequestedGeometry.height, 200);
    EXPECT_FALSE(ToolBarShown) << "103 was unchecked: the ToolBar went";

    // Agreed to: the copy is made and the keys go into it.
    boxes_.clear();
    Answer({IDYES});
    Run({kToolBar, kSave}, IDOK);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(Values(), (std::vector<std::string>{"", "", "", "", "YES"}));
    // This section was in KIVWIN.INI, so finding it here shows that the file was copied and not
    // merely created for the new keys.
    EXPECT_NE(sandbox_.ReadFile(Work("MIREVO.INI")).find("[Kiv Directory]"), std::string::npos);
    EXPECT_TRUE(ToolBarShown);
}

TEST_F(ViewDialogTest, AFailedWriteShowsMessage12Once) {
    sandbox_.MakeDir("cd");
    // The file exists, so the write check has no reason to ask and the failure comes from the
    // write itself.
    sandbox_.WriteFile(sandbox_.HostPath("cd/MIREVO.INI"), "[Kiv Directory]\nA=1\n");
    ASSERT_TRUE(win::dos::Mount('E', sandbox_.HostPath("cd"), true));
    lstrcpy(OwnIni, "E:\\MIREVO.INI");
    lstrcpy(ProgramIni, OwnIni);
    Run({kPlace, kSize, kSave}, IDOK);
    ASSERT_EQ(boxes_.size(), 1u) << "SMART, XS, YS, XP and YP are one write";
    for (const Box& b : boxes_) {
        EXPECT_EQ(b.text, "初期化ファイル E:\\MIREVO.INI に書けないわ。\rどうしてかしら...");
        EXPECT_EQ(b.style, MB_ICONEXCLAMATION);
        // The warning is preceded by a single beep, counted since the box before it.
        EXPECT_EQ(b.beeps_before, 1);
    }
    EXPECT_EQ(RequestedGeometry.width, 300);
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_ARROW)) << "the hourglass went";
}

// The five keys are saved in one replace of the file: a kill cannot leave half of them.
TEST_F(ViewDialogTest, TheFiveKeysAreSavedInOneReplace) {
    // The counter is shared because the function object is copied into the profile service, and
    // the copies must count in one place.
    auto replaces = std::make_shared<int>(0);
    win::profile::FileAccess access = win::profile::DosFileAccess();
    // The capture takes the former replace function before the assignment overwrites it, so the
    // wrapper counts and still writes.
    access.replace = [replaces, real = access.replace](
                         std::string_view dos, const std::string& host, std::string_view bytes) {
        ++*replaces;
        return real(dos, host, bytes);
    };
    win::profile::SetFileAccess(access);
    CurrentGeometry = {-4, 20, 300, 200};
    Run({kPlace, kSize, kToolBar, kSave}, IDOK);
    // The access functions are global to the process, so the usual ones go back before anything
    // else reads or writes a profile.
    win::profile::SetFileAccess(win::profile::DosFileAccess());
    EXPECT_EQ(*replaces, 1);
    EXPECT_EQ(Values(), (std::vector<std::string>{"-4", "20", "300", "200", "YES"}));
}

TEST_F(ViewDialogTest, OkShowsOrHidesTheToolBarAndCancelChangesNothing) {
    ShowToolBar();
    // OK sets the array to zeros, so the handle is kept here to show that the window itself was
    // destroyed.
    HWND first = ToolBarButtons[0];
    Run({kSave}, IDOK);
    EXPECT_FALSE(ToolBarShown);
    EXPECT_FALSE(IsWindow(first));
    for (HWND button : ToolBarButtons) EXPECT_EQ(button, 0);
    EXPECT_EQ(Value("SMART"), "NO");

    // Without 105 this shows the ToolBar for the current run and leaves SMART=NO in the file.
    Run({kToolBar}, IDOK);
    EXPECT_TRUE(ToolBarShown);
    for (HWND button : ToolBarButtons) EXPECT_TRUE(IsWindow(button));
    EXPECT_EQ(GetParent(ToolBarButtons[0]), main_);

    std::string ini = sandbox_.ReadFile(Work("MIREVO.INI"));
    RequestedGeometry = {};
    // With OK these checks would hide the ToolBar, remember the geometry and write the file.
    // Cancel must do none of the three.
    Run({kPlace, kSize, kSave}, IDCANCEL);
    EXPECT_TRUE(ToolBarShown);
    EXPECT_EQ(RequestedGeometry.x, kNot);
    EXPECT_EQ(RequestedGeometry.width, kNot);
    EXPECT_EQ(sandbox_.ReadFile(Work("MIREVO.INI")), ini);
}

}  // namespace
}  // namespace dialog_test
