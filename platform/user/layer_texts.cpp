/*
 * Chooses the language of the layer's own texts and hands them out in code page 932. The first
 * request reads layer.ini and keeps the answer until SetLayerLanguage replaces or clears it.
 */
#include "platform/user/layer_texts.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>

#include "platform/kernel/codepage.h"
#include "platform/kernel/profile_text.h"

namespace win::user {

namespace {

// Empty means not read yet, which is how SetLayerLanguage(nullopt) brings about a new reading.
std::optional<Language>& Chosen() {
    static std::optional<Language> language;
    return language;
}

Language ReadLanguage() {
    std::ifstream in(LayerConfigFolder() + "/layer.ini", std::ios::binary);
    if (!in) return Language::kJapanese;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    profile::IniText ini(std::move(bytes));
    std::optional<std::string_view> value = ini.Value("Layer", "Language");
    if (!value) return Language::kJapanese;
    std::string v(*value);
    for (char& c : v) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return v == "english" ? Language::kEnglish : Language::kJapanese;
}

}  // namespace

std::string LayerConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path counts; an unset, empty or relative one falls back to HOME.
    if (config && *config == '/') return std::string(config) + "/mirevo";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/mirevo";
}

Language LayerLanguage() {
    if (!Chosen()) Chosen() = ReadLanguage();
    return *Chosen();
}

void SetLayerLanguage(std::optional<Language> language) {
    Chosen() = language;
}

const char* LayerText(const char* japanese_utf8, const char* english) {
    if (LayerLanguage() == Language::kEnglish) return english;
    // Keyed by the pointer, not the characters, so callers must pass string literals, never a
    // reused buffer. Map entries do not move, which keeps the returned pointers valid.
    static std::map<const char*, std::string> cache;
    auto it = cache.find(japanese_utf8);
    if (it == cache.end()) it = cache.emplace(japanese_utf8, cp932::FromUtf8(japanese_utf8)).first;
    return it->second.c_str();
}

}  // namespace win::user
