// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The entry point of a module of qrb's (qrb/module.h): runs the mode the
// call names with the given functions, catching what it throws.

#include "qrb/module.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace quarbel::qrb {

using ModeFunction = int (*)(const Options &, Output &);

inline void run_module_call(ModuleCall *call, std::initializer_list<std::pair<const char *, ModeFunction>> modes)
{
    if (call->version != kModuleVersion || !call->program || std::strcmp(call->program, QUARBEL_VERSION) != 0) {
        call->version = 0;  // the caller refuses it
        return;
    }
    try {
        for (const auto &[name, run] : modes)
            if (std::strcmp(name, call->mode) == 0) {
                call->status = run(*call->options, *call->out);
                return;
            }
        throw Failure{std::string(call->mode) + " is not in this module"};
    } catch (const BadInput &bad) {
        call->thrown = ModuleCall::Thrown::BadInput;
        call->message = bad.message;
    } catch (const Failure &failure) {
        call->thrown = ModuleCall::Thrown::Failure;
        call->message = failure.message;
    }
}

} // namespace quarbel::qrb
