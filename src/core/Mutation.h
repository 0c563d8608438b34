#pragma once

// Randomize: a new performance near the given one. Continuous values move by a step that grows
// with the amount around the current value (at 100 % anywhere in the band), choices jump with a
// probability that grows with the amount, fixed and locked values stay. Deterministic for a seed.

#include "ExploreLocks.h"
#include "PerformanceRecord.h"

#include <cstdint>
#include <vector>

namespace sonvirelle {

struct MutationOptions {
    int AmountPercent = 20; // 0..100; outside is taken as the nearest bound
    std::uint64_t Seed = 1;
    ExploreLocks Locks;
    // Voice banks a layer may jump to (bank select values of the voice catalogue); when empty,
    // only the banks the performance already uses.
    std::vector<int> VoiceBanks;
};

PerformanceRecord Mutate(const PerformanceRecord& from, const MutationOptions& options);

} // namespace sonvirelle
