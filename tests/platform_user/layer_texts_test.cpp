// The layer's own texts: Japanese unless the layer's settings file asks for English, and
// code page 932 either way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/user/layer_texts.h"
#include "tests/common/kernel_sandbox.h"

namespace {

// For each case, puts a settings file in the sandbox or takes it away, lets the language be read
// again and compares one text.
TEST(LayerTexts, TheSettingsFileChoosesTheLanguage) {
    test::KernelSandbox sandbox;
    EXPECT_EQ(win::user::LayerConfigFolder(), sandbox.ConfigHome() + "/mirevo");
    // Section, key and value ignore case, and blanks around them are dropped. An unknown language
    // or a different section leaves Japanese.
    struct Case {
        const char* file;  // nullptr: no settings file
        win::user::Language language;
    } cases[] = {
        {nullptr, win::user::Language::kJapanese},
        {"[Layer]\r\nLanguage=English\r\n", win::user::Language::kEnglish},
        {"; mine\n[layer]\n  language = ENGLISH  \n", win::user::Language::kEnglish},
        {"[Layer]\nLanguage=Japanese\n", win::user::Language::kJapanese},
        {"[Layer]\nLanguage=Deutsch\n", win::user::Language::kJapanese},
        {"[Other]\nLanguage=English\n", win::user::Language::kJapanese},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        std::string path = sandbox.ConfigHome() + "/mirevo/layer.ini";
        if (c.file) {
            sandbox.WriteFile(path, c.file);
        } else {
            std::remove(path.c_str());
        }
        // Drops any language set before, so that the file of this case decides.
        win::user::SetLayerLanguage(std::nullopt);
        EXPECT_EQ(win::user::LayerLanguage(), c.language);
        bool english = c.language == win::user::Language::kEnglish;
        // The Japanese text is UTF-8 in the source but comes back in code page 932, two bytes for
        // each of the two characters.
        EXPECT_STREQ(win::user::LayerText("移動(&M)", "&Move"),
                     english ? "&Move" : "\x88\xda\x93\xae(&M)");
    }
    // Leaves no choice behind for later tests.
    win::user::SetLayerLanguage(std::nullopt);
}

}  // namespace
