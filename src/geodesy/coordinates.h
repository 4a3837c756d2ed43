// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

namespace quarbel {

// A station position in decimal degrees. The fields normally hold magnitudes
// and the flags the hemisphere; a signed value with its flag true denotes the
// same place (the local station recomputed from its locator at start-up is
// held that way). Every consumer therefore applies the sign rule below.
struct Coordinates {
    long double latitude = 0;   // degrees, normally 0..90
    bool north = true;
    long double longitude = 0;  // degrees, normally 0..180
    bool east = true;

    // The position of signed degrees (north and east positive; -0 counts as
    // north or east).
    static Coordinates from_signed(long double latitude, long double longitude)
    {
        return Coordinates{std::fabs(latitude), latitude >= 0, std::fabs(longitude), longitude >= 0};
    }

    long double signed_latitude() const { return north ? latitude : -latitude; }
    long double signed_longitude() const { return east ? longitude : -longitude; }

    friend bool operator==(const Coordinates &, const Coordinates &) = default;
};

// Short or long path from the local station to the DX station.
struct BeamResult {
    long double azimuth = 0;      // degrees clockwise from true north
    long double distance_km = 0;  // great-circle distance

    friend bool operator==(const BeamResult &, const BeamResult &) = default;
};

} // namespace quarbel
