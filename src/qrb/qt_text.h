// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The shared readers and messages of qrb/cli.h and qrb/options.h in the Qt
// types the modes on Qt work in; each converts to UTF-8 and back, so that
// the texts are those of the plain ones.

#include "qrb/options.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quarbel::qrb {

inline QString qt_text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

inline QString quoted(QStringView text) { return qt_text(quoted(std::string_view(text.toString().toStdString()))); }
inline QString shortened(QStringView text)
{
    return qt_text(shortened(std::string_view(text.toString().toStdString())));
}
inline void warn(const QString &message) { warn(std::string_view(message.toStdString())); }

inline std::optional<QString> value_of(const Options &o, const char *name)
{
    const std::optional<std::string> value = o.value(name);
    if (!value)
        return std::nullopt;
    return qt_text(*value);
}

inline Station read_locator(const QString &what, const QString &text)
{
    return read_locator(std::string_view(what.toStdString()), std::string_view(text.toStdString()));
}
inline Station read_station(const QString &what, const QString &text)
{
    return read_station(std::string_view(what.toStdString()), std::string_view(text.toStdString()));
}

} // namespace quarbel::qrb
