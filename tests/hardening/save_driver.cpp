// Saves the settings file over and over, alternating two complete contents,
// until it is killed: the child of the kill test.
//   save_driver FOLDER   loops for ever
// The two contents are the lines of save_contents.h.

#include "save_contents.h"

#include "shell/config.h"

#include <QCoreApplication>
#include <cstdio>

using namespace quarbel;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_driver FOLDER\n");
        return 2;
    }
    ModuleState state;
    init_configuration_paths(state, QString::fromLocal8Bit(argv[1]));
    const QStringList contents[2] = {save_contents::first(), save_contents::second()};
    // Tells the test that the saves begin, so that its kills can fall inside
    // the loop whatever the start-up takes.
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    for (unsigned n = 0;; ++n)
        if (!save_configuration_file(state, contents[n % 2], TextEncoding::Plain8Bit))
            return 1;
}
