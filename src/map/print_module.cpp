// SPDX-License-Identifier: GPL-3.0-or-later
// The printing module, quarbel-print.so: Qt's printer, its dialog and its
// SVG writer behind PrintOutput, loaded by the program the first time it
// prints or writes an SVG file.

#include "desktop/print_output.h"
#include "map/svg_picture.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace quarbel {
namespace {

class QtPrintOutput final : public PrintOutput {
public:
    bool choosePrinter(QWidget *parent, QPrinter &printer) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    bool print(const std::function<bool(QPrinter &)> &choose, const PaintArea &paint) override
    {
        QPrinter printer(QPrinter::HighResolution);
        if (!choose(printer))
            return false;
        QPainter p(&printer);
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        paint(p, QRectF(0, 0, page.width(), page.height()));
        return true;
    }

    void writeSvg(QIODevice &device, int size, const QString &title, const QString &description,
                  const PaintArea &paint) override
    {
        writeSvgPicture(device, size, title, description, paint);
    }
};

} // namespace
} // namespace quarbel

extern "C" Q_DECL_EXPORT quarbel::PrintOutput *quarbel_print_output(int version)
{
    if (version != quarbel::kPrintOutputVersion)
        return nullptr;
    static quarbel::QtPrintOutput output;
    return &output;
}
