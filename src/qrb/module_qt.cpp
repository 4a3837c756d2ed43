// SPDX-License-Identifier: GPL-3.0-or-later
// qrb-qt.so: the modes of qrb that read with QtCore (the country file, the
// log, the followed programs' datagrams).

#include "qrb/module_entry.h"
#include "qrb/modes.h"

extern "C" __attribute__((visibility("default"))) void qrb_module_run(quarbel::qrb::ModuleCall *call)
{
    using namespace quarbel::qrb;
    run_module_call(call, {{"--call", run_call}, {"--adif", run_adif}, {"--follow", run_follow}});
}
