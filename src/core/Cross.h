#pragma once

// Crossing performances, and nudging one toward or away from another.

#include "ExploreLocks.h"
#include "PerformanceRecord.h"

#include <cstdint>
#include <span>

namespace sonvirelle {

struct CrossOptions {
    double Bias = 0.5; // the first parent's share, 0..1; the others share the rest evenly
    bool BySection = false;
    std::uint64_t Seed = 1;
    ExploreLocks Locks;
};

// Each parameter (or section) from one parent; Bias is the first parent's share; locked and fixed
// values, and the name, come from the first. No parents gives InitPerf.
PerformanceRecord CrossOf(std::span<const PerformanceRecord> parents, const CrossOptions& options);

// One step toward (step > 0) or away from (step < 0) other; |step| <= 1; fixed and locked
// unchanged. Continuous values move by step times their distance (away: mirrored, kept in the
// band); a choice takes other's value from a step of 1 (toward) and is kept otherwise.
PerformanceRecord Nudge(const PerformanceRecord& from, const PerformanceRecord& other, double step,
                        const ExploreLocks& locks = {});

} // namespace sonvirelle
