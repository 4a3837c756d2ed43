// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The modes that need Qt live in modules of qrb's own, loaded only when one
// of them is chosen, so that the beam, the conversions and --batch start
// without loading any of Qt: qrb-qt.so (QtCore: --call, --adif, --follow)
// and qrb-map.so (QtGui: --map). They are found beside the program (the
// build tree) and in the library folder the install rules put them in, as
// Quarbel's printing module is.

#include "qrb/options.h"

#include <string>
#include <vector>

namespace quarbel::qrb {

// Raised when the ABI below changes; a module of another version is refused.
inline constexpr int kModuleVersion = 1;

// One run of a mode in a module. The module fills in `status`, or the
// message of what it threw (`thrown`), so that no exception crosses the
// boundary.
struct ModuleCall {
    int version = kModuleVersion;
    // The program's version: a module of another build of qrb is refused
    // (version set to 0), whatever its ABI.
    const char *program = nullptr;
    const char *mode = nullptr;  // the mode's option, "--call"
    const Options *options = nullptr;
    Output *out = nullptr;
    int status = 0;
    enum class Thrown { Nothing, BadInput, Failure } thrown = Thrown::Nothing;
    std::string message;
};

// The entry point every module exports.
inline constexpr char kModuleEntry[] = "qrb_module_run";
using ModuleEntry = void (*)(ModuleCall *call);

// Runs a mode of a module: loads it, calls its entry, and gives its status,
// or throws what the mode threw; throws Failure naming the file, the
// folders looked in and the package to install when the module cannot be
// loaded.
int run_in_module(const Mode &mode, const Options &options, Output &out);

// Whether a module was loaded in this run.
bool module_loaded();

// The folders a module is looked for in: the program's own folder, then
// the installed library folder relative to it.
std::vector<std::string> module_folders();

} // namespace quarbel::qrb
