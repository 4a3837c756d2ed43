// SPDX-License-Identifier: GPL-3.0-or-later
// Saves the settings file over and over, alternating two complete contents,
// until it is killed: the child of the kill test.
//   save_driver FOLDER            Quarbel's settings, for ever
//   save_driver --pivotrak FOLDER Pivotrak's settings, for ever
// The two contents are those of save_contents.h.

#include "save_contents.h"

#include "shell/config.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

using namespace quarbel;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool pivotrak = argc == 3 && std::strcmp(argv[1], "--pivotrak") == 0;
    if (argc != 2 && !pivotrak) {
        std::fprintf(stderr, "usage: save_driver [--pivotrak] FOLDER\n");
        return 2;
    }
    if (pivotrak) {
        const QString path = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/Pivotrak.ini");
        const PivotrakSettings contents[2] = {save_contents::pivotrak_first(), save_contents::pivotrak_second()};
        std::fputs("saving\n", stdout);
        std::fflush(stdout);
        for (unsigned n = 0;; ++n)
            if (!save_settings(path, contents[n % 2]))
                return 1;
    }
    ProgramState state;
    init_configuration_paths(state.files, QString::fromLocal8Bit(argv[1]));
    const QStringList contents[2] = {save_contents::first(), save_contents::second()};
    // Tells the test that the saves begin, so that its kills can fall inside
    // the loop whatever the start-up takes.
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    for (unsigned n = 0;; ++n)
        if (!save_configuration_file(state.files, contents[n % 2], TextEncoding::Plain8Bit))
            return 1;
}
