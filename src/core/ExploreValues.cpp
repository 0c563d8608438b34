/*
 * Draws repeatable random numbers from a 64-bit state, and handles parameters that belong together
 * as one unit. UnitMembers underlies the unit functions: an empty span means the parameter has no
 * members to lead, so UnitKept and CopyUnit then act on it alone.
 */
#include "ExploreValues.h"

#include <array>

namespace sonvirelle {

namespace {

// The leader stands first, so CopyUnit writes the type before the knobs whose ranges depend on it.
constexpr std::array<Param, 7> VariationUnit = {
    Param::VariationType,   Param::VariationParam1, Param::VariationParam2, Param::VariationParam3,
    Param::VariationParam4, Param::VariationParam5, Param::VariationParam10};
constexpr std::array<Param, 2> VoiceUnit = {Param::VoiceBank, Param::VoiceNumber};

} // namespace

namespace {

constexpr std::uint64_t Golden = 0x9E3779B97F4A7C15ULL;

constexpr std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

std::uint64_t ExploreRandom::operator()() {
    // The state advances before mixing; Mix(0) is 0, so seed 0 would otherwise draw 0 first.
    State += Golden;
    return Mix(State);
}

std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t stream) {
    // Neighbouring streams of one seed give unrelated seeds.
    return Mix(Mix(seed) + Golden * (stream + 1));
}

int Between(ExploreRandom& random, int low, int high) {
    // Returns without drawing, so the generator's state stays where it was.
    if (high <= low) {
        return low;
    }
    // The top 32 bits scaled to the span: the product fits 64 bits for any int span.
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    // For 1..4 the span is 4: top bits of 0x80000000 scale to 2, giving 3.
    return low + static_cast<int>(((random() >> 32) * span) >> 32);
}

double UnitDraw(ExploreRandom& random) {
    // Keeps 53 bits, which a double holds exactly, so the largest result is 1 - 2^-53.
    return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

std::span<const Param> UnitMembers(Param leader) {
    switch (leader) {
    case Param::VariationType:
        return VariationUnit;
    case Param::VoiceBank:
        return VoiceUnit;
    default:
        return {};
    }
}

bool LeadsUnit(Param param) {
    return !UnitMembers(param).empty();
}

bool FollowsLeader(Param param) {
    return FollowsVariationType(param) || param == Param::VoiceNumber;
}

Param LeaderOf(Param param) {
    if (FollowsVariationType(param)) {
        return Param::VariationType;
    }
    return param == Param::VoiceNumber ? Param::VoiceBank : param;
}

// Expects a leader: a follower has no members of its own, so only its own lock would be checked.
// Locking just the voice number holds the voice bank too.
bool UnitKept(const ExploreLocks& locks, Param leader, int index) {
    const std::span<const Param> members = UnitMembers(leader);
    if (members.empty()) {
        return locks.Kept(leader, index);
    }
    for (Param member : members) {
        if (locks.Kept(member, index)) {
            return true;
        }
    }
    return false;
}

void CopyUnit(PerformanceRecord& to, const PerformanceRecord& from, Param leader, int index) {
    const std::span<const Param> members = UnitMembers(leader);
    if (members.empty()) {
        Write(to, leader, index, Read(from, leader, index));
        return;
    }
    for (Param member : members) {
        Write(to, member, index, Read(from, member, index));
    }
}

} // namespace sonvirelle
