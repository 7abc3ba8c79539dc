// The texts the layer draws itself (system menu, message box buttons, the task list, the
// help viewer), in the language of the edition the user chose: Japanese unless the
// layer's settings file says otherwise. Texts are code page 932 like every other.
#pragma once

#include <optional>
#include <string>

namespace win::user {

enum class Language { kJapanese, kEnglish };

// The layer's own settings folder, $XDG_CONFIG_HOME/mirevo (~/.config/mirevo without
// it); not made here.
std::string LayerConfigFolder();

// The language in force: [Layer] Language= of layer.ini in the settings folder, read at
// first use ("English" in any case chooses English; anything else, or nothing, Japanese).
Language LayerLanguage();
// Fixes the language (tests), or with nullopt has the settings read again at next use.
void SetLayerLanguage(std::optional<Language> language);

// One text of the layer: the Japanese one (written in UTF-8) or the English one, in code
// page 932. The pointer stays valid for the process.
const char* LayerText(const char* japanese_utf8, const char* english);

}  // namespace win::user
