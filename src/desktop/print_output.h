// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Printing and SVG writing. Qt's print support and SVG libraries cost every
// start of the program a little, and most sessions never print or export:
// they live in a module of the program's own (quarbel-print.so), loaded the
// first time the user prints, opens the print dialog or writes an SVG file.
// The program itself links neither library.

#include "core/language.h"

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class QPainter;
class QPrinter;
class QRectF;
class QWidget;

namespace quarbel {

// Paints a picture into area of the painter's device.
using PaintArea = std::function<void(QPainter &painter, const QRectF &area)>;

// What the module offers. Only these virtual functions cross into it.
class PrintOutput {
public:
    virtual ~PrintOutput() = default;

    // The desktop's print dialog for printer: true when the user chose to
    // print.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer) = 0;
    // A printer at high resolution, handed to choose (the print dialog, or
    // a test's stand-in); when choose accepts, paint fills its whole page.
    // False when choose declined.
    virtual bool print(const std::function<bool(QPrinter &)> &choose, const PaintArea &paint) = 0;
    // An SVG picture of size x size pixels on device, its view box the same
    // square; title and description go into the file as they are (escape
    // them for XML).
    virtual void writeSvg(QIODevice &device, int size, const QString &title, const QString &description,
                          const PaintArea &paint) = 0;
};

// The module's one entry point, extern "C": the object for this interface
// version, or null when the module was built for another one.
inline constexpr int kPrintOutputVersion = 1;
inline constexpr char kPrintOutputFactory[] = "quarbel_print_output";
using PrintOutputFactory = PrintOutput *(*)(int version);

// File name of the module.
QString print_module_file_name();

// Where the module is looked for, first one first: the program's own
// folder (a build tree keeps it there) and the program's library folder of
// an installed tree (<prefix>/lib/.../quarbel beside <prefix>/bin).
// Nothing from the environment or the settings takes part.
QStringList print_module_folders(const QString &programDirectory);

// The module from the first of folders that holds it, loaded once and kept
// for the rest of the run. Null, and in error the reason naming the file in
// the words of `texts`, when no folder holds it or it does not load.
PrintOutput *load_print_output(const QStringList &folders, const PrintModuleTexts &texts,
                               QString *error);

} // namespace quarbel
