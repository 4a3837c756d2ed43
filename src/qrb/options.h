// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line of qrb: a table of options and a table of modes. A mode
// is one option that chooses what qrb does (--batch, --position, ...) or the
// default beam between FROM and TO; each is one function in its own file.
// Adding a mode takes a row in kModes (main.cpp), its function, and a
// paragraph of the help text.

#include "qrb/cli.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace quarbel::qrb {

// What was given, by option name ("--long", "--from").
struct Options {
    QSet<QString> flags;             // options without a value
    QHash<QString, QString> values;  // options with a value
    QStringList operands;            // FROM TO and the like, in order

    bool flag(const char *name) const { return flags.contains(QLatin1String(name)); }
    std::optional<QString> value(const char *name) const;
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
    int (*run)(const Options &, Output &);
};

// The modes (main.cpp), and the options every mode may take.
std::span<const Mode> modes();
std::span<const OptionForm> common_options();

// Reads the arguments into options and picks the mode; throws BadInput.
// Nullptr for --help and --version (the flag "--version" then set).
const Mode *read_command_line(const QStringList &args, Options &options);

} // namespace quarbel::qrb
