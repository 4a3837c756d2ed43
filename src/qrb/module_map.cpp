// SPDX-License-Identifier: GPL-3.0-or-later
// qrb-map.so: the map drawing of qrb --map (QtGui, QtSvg).

#include "qrb/module_entry.h"
#include "qrb/modes.h"

extern "C" __attribute__((visibility("default"))) void qrb_module_run(quarbel::qrb::ModuleCall *call)
{
    using namespace quarbel::qrb;
    run_module_call(call, {{"--map", run_map}});
}
