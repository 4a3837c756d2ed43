#pragma once

#include "geodesy/coordinates.h"

namespace quarbel {

// Short path in extended precision, by the same formulas as great_circle_beam.
BeamResult great_circle_beam_extended(const Coordinates &local, const Coordinates &dx);

} // namespace quarbel
