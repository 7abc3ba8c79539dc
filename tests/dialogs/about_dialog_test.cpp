// The About dialog's texts, and the help that the buttons and the logo of the About and
// View settings dialogs open (closed again when the dialog ends).
#include "dialogs/about_dialog.h"

#include <string>

#include "app/help.h"
#include "app/main_window.h"
#include "platform/help/viewer.h"
#include "platform/kernel/codepage.h"
#include "tests/dialogs/program_dialog_fixture.h"

namespace dialog_test {
namespace {

class AboutDialogTest : public ProgramDialogTest {
  protected:
    std::string Text(int id) const {
        char text[256];
        GetDlgItemText(Dialog(), id, text, sizeof text);
        return win::cp932::ToUtf8(text);
    }
};

TEST_F(AboutDialogTest, ShowsTheNameWithTheVersionAndTheNoticeLine) {
    // Either key has to end the dialog and leave the main window enabled again.
    for (const char* key : {"enter", "esc"}) {
        SCOPED_TRACE(key);
        std::string name, version, notice;
        // The steps are set before the command, which returns only once the dialog has ended. The
        // texts are therefore copied while the controls exist and compared afterwards.
        Steps({[&] {
                   name = Text(-1);
                   version = Text(999);
                   notice = Text(998);
                   session_.Key(key);
               },
               [] {}});
        ExecuteCommand(main_, 999);
        EXPECT_EQ(version, "Mirevista version 8.00");
        EXPECT_EQ(notice, "(C) The Mirevista developers");
        EXPECT_FALSE(IsWindow(Dialog()));
        EXPECT_TRUE(IsWindowEnabled(main_));
    }
}

TEST_F(AboutDialogTest, HelpButtonsAndTheLogoOpenTheirTopicsAndTheEndClosesHelp) {
    // The @topic names here are the ones the cases expect. The help button leads to the topic of
    // its own dialog (overview for 999, view for 701), while the logo leads to tools from both.
    sandbox_.WriteFile(Work("MIREVO.HLP"),
                       "@help Mirevista\n"
                       "@topic overview\n@title 機能概要\n@keywords 機能概要\nあたしのこと。\n\n"
                       "@topic tools\n@title 開発環境\n@keywords 開発環境\n道具のこと。\n\n"
                       "@topic view\n@title 表示設定\n@keywords 表示設定...コマンド\n表示設定。\n");
    struct Case {
        WPARAM command;
        int control;
        bool double_click;
        const char* topic;
    } cases[] = {
        {999, 9998, false, "overview"},
        {999, 9999, true, "tools"},
        {701, 9998, false, "view"},
        {701, 9999, true, "tools"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " " << c.control);
        std::string topic;
        bool help_open = false;
        Steps({[&] {
                   // The logo (9999) answers to a double click, the button (9998) to a single one.
                   if (c.double_click) {
                       DoubleClickControl(c.control);
                   } else {
                       ClickControl(c.control);
                   }
               },
               [&] {
                   // The viewer's topic and HelpOpen are copied now, since both are gone by the
                   // time the command returns. If no viewer opened, topic stays empty and the
                   // comparison below fails without a null being read.
                   auto viewer = win::help::CurrentViewer();
                   if (viewer) topic = viewer->topic;
                   help_open = HelpOpen;
                   // The viewer is in front now; the dialog is ended as Esc would.
                   PostMessage(Dialog(), WM_COMMAND, IDCANCEL, 0);
               },
               [] {}});
        ExecuteCommand(main_, c.command);
        EXPECT_EQ(topic, c.topic);
        EXPECT_TRUE(help_open);
        // An empty list means that the help opened without a message box. The two checks after it
        // show that ending the dialog closed the viewer and cleared HelpOpen.
        EXPECT_TRUE(boxes_.empty());
        EXPECT_FALSE(HelpOpen);
        EXPECT_FALSE(win::help::CurrentViewer());
    }
}

}  // namespace
}  // namespace dialog_test
