// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/application.h"

#include <fontconfig/fontconfig.h>

namespace quarbel {

// FcInit runs on its own thread beside QApplication's construction; the base class order makes it
// start first, and the wait ends the overlap.
FontConfigurationLoading::FontConfigurationLoading()
    : m_loading(std::async(std::launch::async, [] { FcInit(); }))
{
}

Application::Application(int &argc, char **argv) : FontConfigurationLoading(), QApplication(argc, argv)
{
    m_loading.wait();
}

} // namespace quarbel
