// SPDX-License-Identifier: GPL-3.0-or-later
// Time per great_circle_beam call over a fixed set of station pairs, and per
// call of Hamlib's qrb() on the same pairs, measured in one run and printed
// with their ratio. Medians of several repetitions; the two are interleaved
// in each repetition so that a change of clock speed touches both alike.
// The goal is printed beside the ratio; nothing is checked here.

#include "bench_support.h"
#include "geodesy/beam.h"

#include <hamlib/rotator.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

using namespace quarbel;

namespace {

constexpr int kPairs = 4096;        // fits the first-level caches with room
constexpr int kPasses = 64;         // over all pairs per timed run
constexpr int kRepetitions = 21;

struct Pair {
    Coordinates local, dx;                  // as the program holds them
    double lat1, lon1, lat2, lon2;          // signed degrees, for Hamlib
};

std::vector<Pair> fixed_pairs()
{
    std::mt19937_64 rng(1852);  // mt19937_64 gives the same numbers everywhere
    auto uniform = [&] { return double(rng() >> 11) * 0x1.0p-53; };
    auto latitude = [&] { return std::asin(2 * uniform() - 1) * 180 / std::numbers::pi; };
    auto longitude = [&] { return 360 * uniform() - 180; };
    auto at = [](double lat, double lon) {
        return Coordinates::from_signed(lat, lon);
    };
    std::vector<Pair> pairs;
    pairs.reserve(kPairs);
    for (int i = 0; i < kPairs; ++i) {
        const double lat1 = latitude(), lon1 = longitude(), lat2 = latitude(), lon2 = longitude();
        pairs.push_back({at(lat1, lon1), at(lat2, lon2), lat1, lon1, lat2, lon2});
    }
    return pairs;
}

// The results are summed into a volatile so that no call can be left out.
volatile long double quarbelSink = 0;
volatile double hamlibSink = 0;

double ns_per_call_quarbel(const std::vector<Pair> &pairs)
{
    long double sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < kPasses; ++pass)
        for (const Pair &p : pairs) {
            const BeamResult r = great_circle_beam(p.local, p.dx);
            sum += r.azimuth + r.distance_km;
        }
    const auto stop = std::chrono::steady_clock::now();
    quarbelSink = quarbelSink + sum;
    return std::chrono::duration<double, std::nano>(stop - start).count() / (double(kPasses) * pairs.size());
}

double ns_per_call_hamlib(const std::vector<Pair> &pairs)
{
    double sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < kPasses; ++pass)
        for (const Pair &p : pairs) {
            double distance = 0, azimuth = 0;
            qrb(p.lon1, p.lat1, p.lon2, p.lat2, &distance, &azimuth);
            sum += azimuth + distance;
        }
    const auto stop = std::chrono::steady_clock::now();
    hamlibSink = hamlibSink + sum;
    return std::chrono::duration<double, std::nano>(stop - start).count() / (double(kPasses) * pairs.size());
}

} // namespace

int main()
{
    // Hamlib traces every qrb() call on stderr unless told otherwise, and
    // the trace would be timed with it.
    rig_set_debug(RIG_DEBUG_NONE);
    const std::vector<Pair> pairs = fixed_pairs();

    // Both must have done the same work: every pair accepted by Hamlib, and
    // the azimuths alike (Hamlib gives whole degrees, so up to 0.5 apart; the
    // distances differ by a constant factor, Hamlib's Earth is larger).
    double worstAzimuth = 0;
    for (const Pair &p : pairs) {
        double distance = 0, azimuth = 0;
        if (qrb(p.lon1, p.lat1, p.lon2, p.lat2, &distance, &azimuth) != RIG_OK) {
            std::fprintf(stderr, "Hamlib refused %g,%g to %g,%g\n", p.lat1, p.lon1, p.lat2, p.lon2);
            return 1;
        }
        const double own = double(great_circle_beam(p.local, p.dx).azimuth);
        const double diff = std::fabs(own - azimuth);
        worstAzimuth = std::max(worstAzimuth, std::min(diff, 360 - diff));
    }

    ns_per_call_quarbel(pairs);  // warm-up
    ns_per_call_hamlib(pairs);
    std::vector<double> quarbel, hamlib;
    for (int rep = 0; rep < kRepetitions; ++rep) {
        quarbel.push_back(ns_per_call_quarbel(pairs));
        hamlib.push_back(ns_per_call_hamlib(pairs));
    }
    const double q = median(quarbel), h = median(hamlib);

    std::printf("%d fixed pairs, %d repetitions of %d passes each (largest azimuth difference %.2g degree)\n",
                kPairs, kRepetitions, kPasses, worstAzimuth);
    std::printf("great_circle_beam  median %8.1f ns per call  (fastest %.1f, slowest %.1f)\n", q,
                *std::min_element(quarbel.begin(), quarbel.end()),
                *std::max_element(quarbel.begin(), quarbel.end()));
    std::printf("Hamlib qrb()       median %8.1f ns per call  (fastest %.1f, slowest %.1f)\n", h,
                *std::min_element(hamlib.begin(), hamlib.end()),
                *std::max_element(hamlib.begin(), hamlib.end()));
    std::printf("ratio great_circle_beam / qrb(): %.2f  (goal: 0.25 or less, %s)\n", q / h,
                q / h <= 0.25 ? "met" : "NOT met");
    return 0;
}
