// SPDX-License-Identifier: GPL-3.0-or-later
// A module of qrb's as another build of it answers: it refuses the call.

#include "qrb/module.h"

extern "C" __attribute__((visibility("default"))) void qrb_module_run(quarbel::qrb::ModuleCall *call)
{
    call->version = 0;
}
