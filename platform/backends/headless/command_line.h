// The command lines of mirevo and mirevo-tool, parsed alike by getopt_long: "--name=V"
// and "--name V", "-x V", "--" before an operand that starts with "-", a lone "-" as an
// operand, and one line on standard error for what is wrong.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace win::command_line {

struct Option {
    const char* name;       // the long name, without "--"
    char letter;            // the short name, or 0
    const char* value;      // the value's name in the help ("DIR"); null for a flag
    const char* help;       // one line
    unsigned groups = ~0u;  // the caller's own (which runs the option applies to)
};

struct Given {
    const Option* option;
    std::string value;
};

struct Parsed {
    std::vector<Given> options;         // in the order given
    std::vector<std::string> operands;  // the rest, in their order
    bool Has(std::string_view name) const;
};

// Parses args (without the program's name) against the table; options may stand
// among the operands. Nullopt, with one line in *error, for an unknown option, a value
// missing or one given to a flag.
std::optional<Parsed> Parse(std::span<const Option> table, const std::vector<std::string>& args,
                            std::string* error);

// The table as help: a line for each option, its names and value, then its help.
std::string Describe(std::span<const Option> table);

// "PROGRAM: ERROR (see PROGRAM --help)" on standard error; the exit status 2.
int WrongArguments(std::string_view program, std::string_view error);

}  // namespace win::command_line
