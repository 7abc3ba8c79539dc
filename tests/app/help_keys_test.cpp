// The help keys are the code page 932 forms of the topic keys the help file carries.
#include <gtest/gtest.h>

#include "app/help.h"
#include "platform/kernel/codepage.h"

namespace {

TEST(HelpKeys, EachKeyIsItsTextInCodePage932) {
    struct Case {
        const char* key;
        const char* utf8;
    } cases[] = {
        {kHelpVersionHistory, "バージョン履歴"},
        {kHelpOpenCommand, "開く...コマンド"},
        {kHelpViewCommand, "表示設定...コマンド"},
        {kHelpFontCommand, "フォント設定...コマンド"},
        {kHelpIconFontCommand, "アイコンフォント設定...コマンド"},
        {kHelpOverview, "機能概要"},
        {kHelpDevelopment, "開発環境"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::cp932::ToUtf8(c.key), c.utf8);
    }
}

}  // namespace
