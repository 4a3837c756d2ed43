// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One function a mode of qrb; each reads its options and operands, writes
// to the output and returns the exit status, or throws BadInput / Failure.

#include "qrb/options.h"

namespace quarbel::qrb {

int run_beam(const Options &o, Output &out);      // FROM TO
int run_locator(const Options &o, Output &out);   // --locator LAT,LON
int run_position(const Options &o, Output &out);  // --position LOCATOR
int run_adif(const Options &o, Output &out);      // --adif FILE, a log with the beams filled in
int run_batch(const Options &o, Output &out);     // --batch, pairs from standard input
int run_call(const Options &o, Output &out);      // --call CALLSIGN FROM
int run_map(const Options &o, Output &out);       // --map FILE --from LOCATOR
int run_follow(const Options &o, Output &out);    // --follow wsjtx|n1mm --from LOCATOR, until interrupted

} // namespace quarbel::qrb
