// The help file the program ships: the layer's reader takes it whole, each key the
// program opens help at finds the topic of that name, and the contents reach every topic.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "app/help.h"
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

// The keys of the menu, the dialogs' Help buttons and their logos.
struct HelpKey {
    const char* name;
    const char* key;
    const char* title;
};
const HelpKey kKeys[] = {
    {"kHelpVersionHistory", kHelpVersionHistory, "バージョン履歴"},
    {"kHelpOpenCommand", kHelpOpenCommand, "開く...コマンド"},
    {"kHelpViewCommand", kHelpViewCommand, "表示設定...コマンド"},
    {"kHelpFontCommand", kHelpFontCommand, "フォント設定...コマンド"},
    {"kHelpIconFontCommand", kHelpIconFontCommand, "アイコンフォント設定...コマンド"},
    {"kHelpOverview", kHelpOverview, "機能概要"},
    {"kHelpDevelopment", kHelpDevelopment, "開発環境"},
};

TEST(ShippedHelpFile, EachKeyTheProgramOpensFindsTheTopicOfThatName) {
    win::help::HelpFile file = ShippedHelpFile();
    for (const HelpKey& k : kKeys) {
        SCOPED_TRACE(k.name);
        int topic = file.FindKeyword(k.key);
        ASSERT_GE(topic, 0);
        // The first topic with the key is the one named by it, not a page that mentions it.
        EXPECT_EQ(win::cp932::ToUtf8(file.topics[topic].title), k.title);
    }
}

// Every call in the program opens the index or one of the keys above: a key written as a
// literal would be UTF-8 here and find no topic.
TEST(ShippedHelpFile, TheProgramOpensHelpOnlyAtTheIndexOrTheseKeys) {
    namespace fs = std::filesystem;
    const std::regex constant("kHelp[A-Za-z0-9]*");
    int calls = 0;
    for (const char* folder : {"app", "dialogs"}) {
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(MIREVO_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".cpp") continue;
            std::ifstream in(entry.path());
            std::stringstream s;
            s << in.rdbuf();
            const std::string text = s.str();
            for (std::size_t at = text.find("OpenHelp("); at != std::string::npos;
                 at = text.find("OpenHelp(", at + 1)) {
                std::size_t comma = text.find(',', at);
                std::string key = text.substr(comma + 1, text.find(';', at) - comma - 1);
                if (key.find("LPCSTR") != std::string::npos) continue;  // its definition
                ++calls;
                SCOPED_TRACE(entry.path().filename().string() + ": OpenHelp(..," + key);
                EXPECT_EQ(key.find('"'), std::string::npos)
                    << "a key as a literal: use the code page 932 keys of app/help.h";
                bool known = key.find("nullptr") != std::string::npos;
                for (std::sregex_iterator m(key.begin(), key.end(), constant), end; m != end; ++m) {
                    known = std::any_of(std::begin(kKeys), std::end(kKeys),
                                        [&](const HelpKey& k) { return m->str() == k.name; });
                    if (!known) break;
                }
                EXPECT_TRUE(known) << "a key the help file is not checked for";
            }
        }
    }
    EXPECT_GT(calls, 0);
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
