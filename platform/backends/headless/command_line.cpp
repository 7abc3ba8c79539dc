/*
 * Turns a table of options into the short and long forms getopt_long expects, runs the scan, and
 * gives back pointers to the matched table entries with their values. Long options are identified
 * by their index in the table and short ones by their letter, so both forms end at the same entry.
 * The same table also produces the help text. Results point into the caller's table, which must
 * therefore outlive them, and the scan uses getopt's global state, so two scans must not overlap.
 */
#include "platform/backends/headless/command_line.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>

namespace win::command_line {

namespace {

// getopt_long gives a long option's index past every letter's code.
constexpr int kLongBase = 256;

std::string NameOf(const Option& o) {
    return std::string("--") + o.name;
}

}  // namespace

// Compares long names only, so an option given by its letter is still found under its long name.
bool Parsed::Has(std::string_view name) const {
    for (const Given& g : options) {
        if (name == g.option->name) return true;
    }
    return false;
}

std::optional<Parsed> Parse(std::span<const Option> table, const std::vector<std::string>& args,
                            std::string* error) {
    // ":" first: a missing value is told apart from an unknown option.
    std::string letters = ":";
    std::vector<option> longs;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Option& o = table[i];
        // The code returned for a long option is 256 plus its table index, so entry 3 comes back
        // as 259 and cannot be mistaken for a letter.
        longs.push_back({o.name, o.value ? required_argument : no_argument, nullptr,
                         kLongBase + static_cast<int>(i)});
        if (o.letter) {
            letters += o.letter;
            if (o.value) letters += ':';
        }
    }
    // getopt_long finds the end of the list by this all-zero entry.
    longs.push_back({nullptr, 0, nullptr, 0});

    std::vector<std::string> words{"mirevo"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers reach into the strings of words, which must not grow or change until the scan
    // and the copying of operands are over.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());

    auto by_letter = [&](int c) -> const Option* {
        for (const Option& o : table) {
            if (o.letter == c) return &o;
        }
        return nullptr;
    };
    auto fail = [&](std::string message) -> std::optional<Parsed> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    Parsed parsed;
    optind = 0;  // a fresh scan, as getopt keeps its place between calls
    opterr = 0;
    for (;;) {
        int c = getopt_long(argc, argv.data(), letters.c_str(), longs.data(), nullptr);
        if (c == -1) break;
        if (c == ':' || c == '?') {
            // On an error optopt holds the code of the option concerned: 256 or more for a known
            // long one, the letter for a short one, and 0 for an unknown long name, which is then
            // taken from argv.
            const Option* o = optopt >= kLongBase ? &table[optopt - kLongBase] : by_letter(optopt);
            if (c == ':' && o) {
                std::string name = optopt >= kLongBase ? NameOf(*o) : std::string("-") + o->letter;
                return fail(name + " needs a value (" + o->value + ")");
            }
            if (o && optopt >= kLongBase) return fail(NameOf(*o) + " takes no value");
            if (optopt && optopt < kLongBase) {
                return fail(std::string("unknown option -") + static_cast<char>(optopt));
            }
            std::string word = argv[optind - 1];
            return fail("unknown option " + word.substr(0, word.find('=')));
        }
        const Option* o = c >= kLongBase ? &table[c - kLongBase] : by_letter(c);
        if (!o) return fail("unknown option");
        parsed.options.push_back({o, optarg ? optarg : ""});
    }
    // getopt_long has moved the operands behind the options by now, so they run from optind to the
    // end.
    for (int i = optind; i < argc; ++i) parsed.operands.push_back(argv[i]);
    return parsed;
}

std::string Describe(std::span<const Option> table) {
    constexpr std::size_t kColumn = 26;
    std::string text;
    for (const Option& o : table) {
        std::string names = o.letter ? std::string("  -") + o.letter + ", " : std::string("      ");
        names += NameOf(o);
        if (o.value) names += std::string(" ") + o.value;
        // Help starts at column 26 with at least two blanks before it. "  -o, --out DIR" has 15
        // characters and gets 11 blanks; names longer than 24 push their help to the next line.
        names += names.size() + 2 <= kColumn ? std::string(kColumn - names.size(), ' ')
                                             : "\n" + std::string(kColumn, ' ');
        text += names + o.help + "\n";
    }
    return text;
}

int WrongArguments(std::string_view program, std::string_view error) {
    std::string p(program), e(error);
    std::fprintf(stderr, "%s: %s (see %s --help)\n", p.c_str(), e.c_str(), p.c_str());
    return 2;
}

}  // namespace win::command_line
