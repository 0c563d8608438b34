/*
 * Breeds rounds of candidate performances by mutation and crossing. FirstRound mutates one start
 * record; NextRound puts the favourites first and fills the rest with children of them. Each child
 * draws its random numbers from seeds derived from its own index, so equal inputs give an equal
 * round.
 */
#include "Climb.h"

#include "Cross.h"
#include "ExploreValues.h"
#include "Mutation.h"

#include <algorithm>

namespace sonvirelle {

namespace {

constexpr int MaxCandidates = 127;

// Seed streams: candidate i of a round mutates with stream 2i, crosses with 2i + 1.
MutationOptions MutationFor(const ClimbOptions& options, int amountPercent, std::size_t candidate) {
    return {amountPercent, DeriveSeed(options.Seed, 2 * candidate), options.Locks,
            options.VoiceBanks};
}

int CandidateCount(const ClimbOptions& options) {
    return std::clamp(options.Candidates, 1, MaxCandidates);
}

} // namespace

std::vector<PerformanceRecord> FirstRound(const PerformanceRecord& start,
                                          const ClimbOptions& options) {
    std::vector<PerformanceRecord> round;
    const auto count = static_cast<std::size_t>(CandidateCount(options));
    round.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        round.push_back(Mutate(start, MutationFor(options, options.AmountPercent, i)));
    }
    return round;
}

std::vector<PerformanceRecord> NextRound(std::span<const PerformanceRecord> favourites,
                                         const ClimbOptions& options) {
    favourites = favourites.first(std::min<std::size_t>(favourites.size(), MaxClimbFavourites));
    std::vector<PerformanceRecord> round(favourites.begin(), favourites.end());
    // The favourites kept can outnumber Candidates: 3 favourites with Candidates 1 give 3 records
    // and no child.
    const auto count = std::max(static_cast<std::size_t>(CandidateCount(options)), round.size());
    round.reserve(count);
    // The empty test also guards the modulo below against a zero size.
    for (std::size_t i = round.size(); i < count && !favourites.empty(); ++i) {
        ExploreRandom random(DeriveSeed(options.Seed, 2 * i + 1));
        // Two of every three children of several favourites are crosses of two of them, mutated
        // half as far; the others, and every child of one favourite, a favourite mutated.
        const bool cross = favourites.size() > 1 && Between(random, 0, 2) > 0;
        if (!cross) {
            round.push_back(Mutate(favourites[i % favourites.size()],
                                   MutationFor(options, options.AmountPercent, i)));
            continue;
        }
        const auto first =
            static_cast<std::size_t>(Between(random, 0, static_cast<int>(favourites.size()) - 1));
        // The offset of 1 to size - 1 keeps the second parent apart from the first: of three,
        // first 2 and a draw of 1 give (2 + 1 + 1) % 3 = 1.
        const auto second = (first + 1 +
                             static_cast<std::size_t>(
                                 Between(random, 0, static_cast<int>(favourites.size()) - 2))) %
                            favourites.size();
        const std::array<PerformanceRecord, 2> parents = {favourites[first], favourites[second]};
        // The fields are evaluated in this order, so BySection draws before Seed; swapping the
        // draws changes the rounds a seed gives.
        const CrossOptions crossing{.Bias = 0.5,
                                    .BySection = Between(random, 0, 1) == 1,
                                    .Seed = random(),
                                    .Locks = options.Locks};
        // The halving is done in integers: 25 percent becomes 12.
        round.push_back(
            Mutate(CrossOf(parents, crossing), MutationFor(options, options.AmountPercent / 2, i)));
    }
    return round;
}

} // namespace sonvirelle
