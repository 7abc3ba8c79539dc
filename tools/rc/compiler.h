// The resource compiler: resource source files in, the program's resource directory
// (C++ source for platform/kernel/resource_directory.h) out.
//
// A source file is a list of blocks. A block opens with a line "KIND [NAME ...]" and
// closes with a line "end"; each kind has a translator that turns the block's lines
// into resources. Adding a kind (menus, dialogs, bitmaps...) means adding a translator.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rc/source.h"

namespace rc {

// A resource's type or name: a number, or a name in upper case.
struct Key {
    std::uint16_t id = 0;
    std::string name;
    bool operator<(const Key& o) const { return id != o.id ? id < o.id : name < o.name; }
    bool operator==(const Key& o) const = default;
};

struct Resource {
    Key type;
    Key name;
    std::vector<std::uint8_t> data;
    std::string file;
    int line = 0;
};

struct Block {
    std::string file;
    const Line* header = nullptr;   // the opening line; tokens[0] is the kind
    std::vector<const Line*> body;  // the lines between it and its "end"
};

struct Compilation;

class Translator {
  public:
    virtual ~Translator() = default;
    // The word that opens its blocks.
    virtual std::string_view Kind() const = 0;
    // Words that open a nested block inside its blocks (closed by their own "end").
    virtual std::vector<std::string_view> NestedKinds() const { return {}; }
    virtual void Translate(const Block& block, Compilation& out) = 0;
    // Called once after every file, for resources made of several blocks.
    virtual void Finish(Compilation& out) { (void)out; }
};

struct Compilation {
    std::vector<Resource> resources;
    std::vector<Diagnostic> errors;
    void Error(const std::string& file, int line, std::string message) {
        errors.push_back({file, line, std::move(message)});
    }
};

// The translators of every kind, fresh for one compilation.
std::vector<std::unique_ptr<Translator>> MakeTranslators();
std::unique_ptr<Translator> MakeStringTableTranslator();
std::unique_ptr<Translator> MakeDialogTranslator();
// Pixel maps (tools/rc/bitmap.cpp).
std::unique_ptr<Translator> MakeBitmapTranslator();
std::unique_ptr<Translator> MakeIconTranslator();
std::unique_ptr<Translator> MakeCursorTranslator();
std::unique_ptr<Translator> MakeMenuTranslator();
std::unique_ptr<Translator> MakeAcceleratorTranslator();

// A resource name from a token: a number from 1 to 65535, or a word of letters,
// digits and '_' not starting with a digit (kept in upper case). False when neither.
bool ParseName(const Token& token, Key& key);
// UTF-8 to code page 932, or false when a character has no code in it.
bool ToCodePage932(std::string_view utf8, std::string& out);

class Compiler {
  public:
    Compiler();
    // Adds one source file; its faults go to the compilation's errors.
    void Add(std::string_view file, std::string_view text);
    // Finishes: resources sorted by type and name, duplicates reported.
    Compilation& Finish();

  private:
    std::vector<std::unique_ptr<Translator>> translators_;
    std::vector<std::unique_ptr<std::string>> texts_;
    std::vector<std::unique_ptr<std::vector<Line>>> lines_;
    Compilation out_;
};

// The C++ source of the resource directory of compiled resources.
std::string GenerateDirectory(const std::vector<Resource>& resources);

}  // namespace rc
