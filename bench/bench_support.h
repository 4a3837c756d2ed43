#pragma once

#include <algorithm>
#include <vector>

// Median of a set of timings; the benchmarks report medians so that a
// noisy, shared machine moves the figures as little as possible.
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
