// The help file the program ships: the layer's reader takes it whole, each key the
// program opens help at finds the topic of that name, and the contents reach every topic.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/help/help_file.h"
#include "platform/kernel/codepage.h"

namespace {

win::help::HelpFile ShippedHelpFile() {
    std::ifstream in(std::string(MIREVO_SOURCE_DIR) + "/resources/help/Mirevo.hlp",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    win::help::FileError error;
    std::optional<win::help::HelpFile> file = win::help::ParseHelpFile(text.str(), &error);
    EXPECT_TRUE(file) << "Mirevo.hlp:" << error.line << ": " << error.message;
    return file.value_or(win::help::HelpFile{});
}

TEST(ShippedHelpFile, EachKeyTheProgramOpensFindsTheTopicOfThatName) {
    // The keys of the menu, the dialogs' Help buttons and their logos.
    const char* keys[] = {
        "バージョン履歴",
        "開く...コマンド",
        "表示設定...コマンド",
        "フォント設定...コマンド",
        "アイコンフォント設定...コマンド",
        "機能概要",
        "開発環境",
    };
    win::help::HelpFile file = ShippedHelpFile();
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        int topic = file.FindKeyword(win::cp932::FromUtf8(key));
        ASSERT_GE(topic, 0);
        // The first topic with the key is the one named by it, not a page that mentions it.
        EXPECT_EQ(win::cp932::ToUtf8(file.topics[topic].title), key);
    }
}

TEST(ShippedHelpFile, TheContentsComeFirstAndLinkToEveryTopic) {
    win::help::HelpFile file = ShippedHelpFile();
    ASSERT_FALSE(file.topics.empty());
    EXPECT_EQ(file.topics[0].id, "contents");
    std::vector<bool> reached(file.topics.size(), false);
    std::vector<int> next = {0};
    reached[0] = true;
    while (!next.empty()) {
        int topic = next.back();
        next.pop_back();
        for (const win::help::Paragraph& p : file.topics[topic].paragraphs) {
            for (const win::help::Link& link : p.links) {
                if (!reached[link.target]) next.push_back(link.target);
                reached[link.target] = true;
            }
        }
    }
    for (std::size_t i = 0; i < file.topics.size(); ++i) {
        EXPECT_TRUE(reached[i]) << file.topics[i].id << " is reached from no link";
    }
}

}  // namespace
