// SPDX-License-Identifier: GPL-3.0-or-later
#include "qrb/options.h"

#include <algorithm>

namespace quarbel::qrb {

namespace {

// "-33.9,151.2" and "-.5,3" are positions, not options.
bool looks_like_number(const QString &arg)
{
    return arg.size() > 1 && arg[0] == u'-' && (arg[1].isDigit() || arg[1] == u'.');
}

const OptionForm *find_option(QStringView name, const Mode **modeOut)
{
    *modeOut = nullptr;
    for (const OptionForm &known : common_options())
        if (name == QLatin1String(known.name))
            return &known;
    for (const Mode &mode : modes())
        if (mode.option.name && name == QLatin1String(mode.option.name)) {
            *modeOut = &mode;
            return &mode.option;
        }
    return nullptr;
}

bool accepts(const Mode &mode, const QString &name)
{
    return std::any_of(mode.accepts.begin(), mode.accepts.end(),
                       [&](const char *accepted) { return name == QLatin1String(accepted); });
}

// "--position "JN18EU"", "--batch", or "FROM TO" for the default mode.
QString describe(const Mode &mode, const Options &o)
{
    if (!mode.option.name)
        return QStringLiteral("FROM TO");
    QString text = QLatin1String(mode.option.name);
    if (const std::optional<QString> value = o.value(mode.option.name))
        text += u' ' + quoted(*value);
    return text;
}

} // namespace

std::optional<QString> Options::value(const char *name) const
{
    const auto it = values.constFind(QLatin1String(name));
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

void Options::expect_no_operands(const char *mode) const
{
    if (!operands.isEmpty())
        throw BadInput{"unexpected argument " + quoted(operands.first()) + " after "
                       + QLatin1String(mode)};
}

const Mode *read_command_line(const QStringList &args, Options &o)
{
    bool optionsEnded = false;
    bool help = false;
    const Mode *chosen = nullptr;
    QStringList given;  // option names in the order given
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (optionsEnded || !arg.startsWith(u'-') || arg == u"-" || looks_like_number(arg)) {
            o.operands.append(arg);
            continue;
        }
        // --name=value is the same as --name value.
        QString name = arg == u"-o" ? QStringLiteral("--output") : arg;
        std::optional<QString> value;
        if (const qsizetype eq = arg.indexOf(u'='); arg.startsWith(u"--") && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        }
        if (name == u"--" || name == u"--help" || name == u"-h" || name == u"--version") {
            if (value)
                throw BadInput{quoted(arg) + ": " + name + " takes no value"};
            if (name == u"--")
                optionsEnded = true;
            else if (name == u"--version")
                o.flags.insert(name);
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
                    throw BadInput{name + " needs " + QLatin1String(known->value)};
                value = args[++i];
            }
            if (o.values.contains(name))
                throw BadInput{name + " given twice"};
            o.values.insert(name, *value);
        } else {
            if (value)
                throw BadInput{quoted(arg) + ": " + name + " takes no value"};
            o.flags.insert(name);
        }
        if (mode) {
            if (chosen && chosen != mode)
                throw BadInput{QLatin1String(chosen->option.name) + " and " + name
                               + " cannot be combined"};
            chosen = mode;
        } else if (!given.contains(name)) {
            given.append(name);
        }
    }
    if (help || o.flag("--version"))
        return nullptr;
    if (!chosen) {
        const auto all = modes();
        chosen = &*std::find_if(all.begin(), all.end(), [](const Mode &m) { return !m.option.name; });
    }
    for (const QString &name : std::as_const(given))
        if (!accepts(*chosen, name))
            throw BadInput{describe(*chosen, o) + " cannot be combined with " + name};
    return chosen;
}

} // namespace quarbel::qrb
