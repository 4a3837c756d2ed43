// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include <future>

namespace quarbel {

// Loads the desktop's font configuration (a few dozen XML files and the font
// caches, loaded otherwise at the first text measured) on a thread of its
// own from its construction.
class FontConfigurationLoading {
protected:
    FontConfigurationLoading();
    std::future<void> m_loading;
};

// The program's application object. The font configuration starts loading
// before Qt does, so that the two overlap, and the constructor returns once
// it is loaded: as no window can be built before the application object,
// none measures or draws text while the loading goes on (loaded twice at
// once, it would be loaded in full by both).
class Application : private FontConfigurationLoading, public QApplication {
public:
    Application(int &argc, char **argv);
};

} // namespace quarbel
