// The great-circle map of a station written to a file, without a display.

#include "qrb/modes.h"

#include "geodesy/locator.h"
#include "map/map_svg.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <optional>

namespace quarbel::qrb {

int run_map(const Options &o, Output &)
{
    const char usage[] = " (usage: qrb --map FILE.png|svg|pdf --from LOCATOR [--size PIXELS] [--miles])";
    const QString file = *o.value("--map");
    if (o.operands.size() > 0)
        throw BadInput{"unexpected argument " + quoted(o.operands[0]) + QLatin1String(usage)};
    const std::optional<QString> fromText = o.value("--from");
    if (!fromText)
        throw BadInput{"--map needs --from LOCATOR" + QLatin1String(usage)};
    const Station from = read_station(QStringLiteral("--from"), *fromText);

    int size = 800;
    if (const std::optional<QString> sizeText = o.value("--size")) {
        bool ok = false;
        size = sizeText->toInt(&ok);
        if (!ok || size < 16 || size > 20000)
            throw BadInput{"--size " + quoted(*sizeText) + " must be a whole number of pixels from 16 to 20000"};
    }
    const QString suffix = file.section(u'.', -1).toLower();
    if (!file.contains(u'.') || (suffix != u"png" && suffix != u"svg" && suffix != u"pdf"))
        throw BadInput{"--map " + quoted(file) + ": the file name must end in .png, .svg or .pdf"};

    // Drawing needs QtGui; without a display the offscreen platform serves,
    // unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication looks once in the session's runtime folder (for the
    // mark of a sandbox). Without XDG_RUNTIME_DIR (cron, ssh) Qt warns on
    // standard error and makes /tmp/runtime-USER to look in. The map needs
    // no runtime folder: an empty one of this run's own answers the look-up
    // without a word and goes at the end. Declared before the application,
    // so that it outlives it.
    std::optional<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace(QDir::tempPath() + QLatin1String("/qrb-runtime-XXXXXX"));
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    int argc = 1;
    char name[] = "qrb";
    char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    MapContent content;
    content.centreLatitude = double(from.position.signed_latitude());
    content.centreLongitude = double(from.position.signed_longitude());
    content.centreLabel = from.locator.value_or(*fromText);
    content.miles = o.flag("--miles");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    content.sunTime = now;
    content.cornerText = mapCornerText(content.centreLabel, now);
    MapPainter painter;
    QString error;
    if (!writeMapFile(file, size, painter, content, &error)) {
        // The writer names the file first, as given; shown as qrb shows
        // its arguments.
        if (error.startsWith(file))
            throw Failure{shortened(file) + error.mid(file.size())};
        throw Failure{error};
    }
    return 0;
}

} // namespace quarbel::qrb
