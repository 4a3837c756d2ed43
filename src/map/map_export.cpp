// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/map_export.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace quarbel {

QString mapCornerText(const QString &locator, const QDateTime &when)
{
    return QStringLiteral("%1   %2 UTC\n%3")
        .arg(locator, when.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")), Coastlines::attribution());
}

bool writeMapFile(const QString &fileName, int size, MapPainter &painter, const MapContent &content,
                  QString *error, const SvgWriter &svg)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix != u"png" && suffix != u"svg" && suffix != u"pdf")
        return fail(QStringLiteral("%1: the file name must end in .png, .svg or .pdf").arg(fileName));
    if (size < 16 || size > 20000)
        return fail(QStringLiteral("size %1 is outside 16 to 20000 pixels").arg(size));

    // Written beside the target and renamed at the end: a failed export
    // leaves any earlier file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    const QRectF area(0, 0, size, size);
    if (suffix == u"png") {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        painter.paint(p, area, content);
        p.end();
        if (!image.save(&file, "PNG"))
            return fail(QStringLiteral("%1: the image could not be written").arg(fileName));
    } else if (suffix == u"svg") {
        // The writer puts these in as they are: escape them for XML.
        QString why;
        if (!svg(file, size, QStringLiteral("Great-circle map from %1").arg(content.centreLabel).toHtmlEscaped(),
                 content.cornerText.toHtmlEscaped(),
                 [&](QPainter &p, const QRectF &where) { painter.paint(p, where, content); }, &why))
            return fail(why);
    } else {
        QPdfWriter pdf(&file);
        pdf.setTitle(QStringLiteral("Great-circle map from %1").arg(content.centreLabel));
        pdf.setCreator(QStringLiteral("Quarbel"));
        pdf.setResolution(72);
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(size, size), QPageSize::Point), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
        QPainter p(&pdf);
        painter.paint(p, QRectF(0, 0, pdf.width(), pdf.height()), content);
        p.end();
    }
    if (file.error() != QFileDevice::NoError || !file.commit())
        return fail(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    return true;
}

} // namespace quarbel
