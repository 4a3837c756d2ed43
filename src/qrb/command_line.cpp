// SPDX-License-Identifier: GPL-3.0-or-later
// The command line read into options and a mode, by the tables of main.cpp.

#include "qrb/options.h"

#include "qrb/text.h"

#include <algorithm>

namespace quarbel::qrb {

namespace {

// "-33.9,151.2" and "-.5,3" are positions, not options; so is a minus sign
// before a digit of any script, which then reads as no position.
bool looks_like_number(const std::string &arg)
{
    // A lone "-" fails the size test and so is no number; the caller takes it as an operand by a
    // test of its own.
    if (arg.size() < 2 || arg[0] != '-')
        return false;
    // Four bytes hold the longest UTF-8 character. The cut may split a later one, but only the
    // first is looked at.
    const std::u16string rest = utf16_of(std::string_view(arg).substr(1, 4));
    return !rest.empty() && (is_decimal_digit(rest[0]) || rest[0] == u'.');
}

// Common options are searched before the modes; for them, as for an unknown name, *modeOut stays
// null. The pointers returned lead into the tables of main.cpp.
const OptionForm *find_option(std::string_view name, const Mode **modeOut)
{
    *modeOut = nullptr;
    for (const OptionForm &known : common_options())
        if (name == known.name)
            return &known;
    // The default mode has a null name, tested first because a string_view cannot be compared with
    // a null pointer.
    for (const Mode &mode : modes())
        if (mode.option.name && name == mode.option.name) {
            *modeOut = &mode;
            return &mode.option;
        }
    return nullptr;
}

bool accepts(const Mode &mode, const std::string &name)
{
    return std::any_of(mode.accepts.begin(), mode.accepts.end(),
                       [&](const char *accepted) { return name == accepted; });
}

// "--position "JN18EU"", "--batch", or "FROM TO" for the default mode.
std::string describe(const Mode &mode, const Options &o)
{
    if (!mode.option.name)
        return "FROM TO";
    std::string text = mode.option.name;
    if (const std::optional<std::string> value = o.value(mode.option.name))
        text += ' ' + quoted(*value);
    return text;
}

bool contains(const std::vector<std::string> &list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

// The loop only collects. Whether the options go together is checked after it, since the mode may
// come last: in "--json --adif log.adi" the clash shows only at the end. Null is returned for help
// or version; a wrong line throws BadInput.
const Mode *read_command_line(const std::vector<std::string> &args, Options &o)
{
    bool optionsEnded = false;
    bool help = false;
    const Mode *chosen = nullptr;
    std::vector<std::string> given;  // option names in the order given
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-" || looks_like_number(arg)) {
            o.operands.push_back(arg);
            continue;
        }
        // --name=value is the same as --name value.
        std::string name = arg == "-o" ? std::string("--output") : arg;
        std::optional<std::string> value;
        // Only the first "=" splits, so "--output=a=b" gives the value "a=b"; "-o=a" is not split
        // and ends as an unknown option.
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos && eq > 0) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        // Help does not end the loop, so a wrong argument after it is still refused.
        if (name == "--" || name == "--help" || name == "-h" || name == "--version") {
            if (value)
                throw BadInput{quoted(arg) + ": " + name + " takes no value"};
            if (name == "--")
                optionsEnded = true;
            else if (name == "--version")
                o.flags.push_back(name);
            else
                help = true;
            continue;
        }
        const Mode *mode = nullptr;
        const OptionForm *known = find_option(name, &mode);
        if (!known)
            throw BadInput{"unknown option " + quoted(arg) + " (see qrb --help)"};
        if (known->value) {
            if (!value) {
                if (i + 1 >= args.size())
                    throw BadInput{name + " needs " + known->value};
                // The next argument is taken whatever it looks like, so "--adif -" and "--locator
                // -33.9,151.2" work.
                value = args[++i];
            }
            // The short -o was renamed above, so "-o a --output b" is caught too.
            if (o.value(name))
                throw BadInput{name + " given twice"};
            o.values.emplace_back(name, *value);
        } else {
            if (value)
                throw BadInput{quoted(arg) + ": " + name + " takes no value"};
            if (!o.flag(name))
                o.flags.push_back(name);
        }
        if (mode) {
            if (chosen && chosen != mode)
                throw BadInput{std::string(chosen->option.name) + " and " + name + " cannot be combined"};
            chosen = mode;
        } else if (!contains(given, name)) {
            given.push_back(name);
        }
    }
    if (help || o.flag("--version"))
        return nullptr;
    if (!chosen) {
        // The pointer outlives the span, which only views the static table. The search relies on
        // one row without a name.
        const auto all = modes();
        chosen = &*std::find_if(all.begin(), all.end(), [](const Mode &m) { return !m.option.name; });
    }
    for (const std::string &name : given)
        if (!accepts(*chosen, name))
            throw BadInput{describe(*chosen, o) + " cannot be combined with " + name};
    return chosen;
}

} // namespace quarbel::qrb
