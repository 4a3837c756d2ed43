// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line of qrb: a table of options and a table of modes. A mode
// is one option that chooses what qrb does (--batch, --position, ...) or the
// default beam between FROM and TO; each is one function in its own file.
// Adding a mode takes a row in kModes (main.cpp), its function, and a
// paragraph of the help text. The modes that need Qt live in modules that
// qrb loads only when one of them is chosen (qrb/module.h).

#include "qrb/cli.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quarbel::qrb {

// What was given, by option name ("--long", "--from"); texts in UTF-8.
struct Options {
    std::vector<std::string> flags;                            // options without a value
    std::vector<std::pair<std::string, std::string>> values;  // options with a value
    std::vector<std::string> operands;                         // FROM TO and the like, in order

    bool flag(std::string_view name) const;
    std::optional<std::string> value(std::string_view name) const;
    // Bad input naming the first operand when there are any.
    void expect_no_operands(const char *mode) const;
};

// An option: its name and, for one that takes a value, what the value is
// ("a locator"), for the message when it is missing.
struct OptionForm {
    const char *name;
    const char *value = nullptr;
};

struct Mode {
    OptionForm option;  // what chooses it; name nullptr for the default mode
    // The other options that mean something in this mode; any other given
    // with it is refused.
    std::span<const char *const> accepts;
    int (*run)(const Options &, Output &);  // nullptr: the mode is in `module`
    const char *module = nullptr;           // its file, "qrb-qt.so"
    const char *package = nullptr;          // the package that installs that file
};

// The modes (main.cpp), and the options every mode may take.
std::span<const Mode> modes();
std::span<const OptionForm> common_options();

// Reads the arguments (UTF-8) into options and picks the mode; throws
// BadInput. Nullptr for --help and --version (the flag "--version" then set).
const Mode *read_command_line(const std::vector<std::string> &args, Options &options);

} // namespace quarbel::qrb
