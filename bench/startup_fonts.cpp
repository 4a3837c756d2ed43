// SPDX-License-Identifier: GPL-3.0-or-later
// A second floor for start-up: the empty main window with a menu bar, plus
// one short line of text in each font the program's window shows at start
// (families, sizes and weights as the program sets them). Fonts are loaded
// and their glyphs drawn for each thread and font, so this is what the
// window's look costs before any control of its own is built.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

QFont font(const char *family, int size, bool pixels, bool bold, bool italic = false)
{
    QFont f = family ? QFont(QLatin1String(family)) : QApplication::font();
    if (pixels)
        f.setPixelSize(size);
    else
        f.setPointSize(size);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fonts"));
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    const struct {
        QFont font;
        const char *text;
    } lines[] = {
        {font(nullptr, 11, true, false), "Locator JN18EU  Lat. 48.854 N"},  // the controls
        {font("Times New Roman", 16, false, true, true), "Quarbel"},       // the title
        {font("Arial", 9, false, true), "14:07:33"},                       // the clocks
        {font("Arial", 10, false, true), "UTC+1"},                         // the DX time
        {font("Arial", 8, false, true), "1A  Malta (Eu)"},                 // the lists
        {font("Arial", 9, true, true), "N E S W"},                         // the dial
        {font("Arial", 19, true, true), "123.4"},                          // the results
        {font("Arial", 15, true, true), "Pivotrak"},                       // the link
    };
    for (const auto &line : lines) {
        auto *label = new QLabel(QString::fromLatin1(line.text));
        label->setFont(line.font);
        layout->addWidget(label);
    }
    window.setCentralWidget(central);
    window.show();
    return app.exec();
}
