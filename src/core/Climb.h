#pragma once

// The hill-climber's breeding: a round of candidates around a performance, and the next round
// from the musician's favourites.

#include "ExploreLocks.h"
#include "PerformanceRecord.h"

#include <cstdint>
#include <span>
#include <vector>

namespace sonvirelle {

inline constexpr int MaxClimbFavourites = 3;

struct ClimbOptions {
    int Candidates = 16; // 1..127
    int AmountPercent = 25;
    std::uint64_t Seed = 1;
    ExploreLocks Locks;
    std::vector<int> VoiceBanks; // as in MutationOptions
};

// The first round: candidates around start (the start itself is not one of them).
std::vector<PerformanceRecord> FirstRound(const PerformanceRecord& start,
                                          const ClimbOptions& options);

// The next round from 1-3 favourites: the favourites first and unchanged, then children made by
// cross and mutation. Deterministic for a seed. More favourites than 3 are cut to the first 3;
// none gives an empty round.
std::vector<PerformanceRecord> NextRound(std::span<const PerformanceRecord> favourites,
                                         const ClimbOptions& options);

} // namespace sonvirelle
