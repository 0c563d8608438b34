#pragma once

// What the exploring algorithms share: their random numbers and the parameters that only travel
// together. Internal to the core's Mutation, Morph, Cross and Climb.

#include "ExploreLocks.h"
#include "PerformanceRecord.h"

#include <cstdint>
#include <span>

namespace sonvirelle {

// splitmix64: tiny to seed, so every parameter can have a stream of its own (locking one changes
// no other), and fully specified with the draws below, so a seed gives the same performance on
// every compiler and library.
class ExploreRandom {
public:
    explicit ExploreRandom(std::uint64_t seed) : State(seed) {}
    std::uint64_t operator()();

private:
    std::uint64_t State;
};

// A seed of its own for stream n of a seed (one per candidate, per child).
std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t stream);
// A whole number in low..high.
int Between(ExploreRandom& random, int low, int high);
// A real number in [0, 1).
double UnitDraw(ExploreRandom& random);

// Parameters that mean nothing apart: the variation type with its six knobs (their ranges are the
// type's), and a layer's voice bank with its voice number (together they name one voice). A unit
// is led by its first member in catalogue order; every other parameter is a unit of its own.
std::span<const Param> UnitMembers(Param leader);
bool LeadsUnit(Param param);
bool FollowsLeader(Param param);
// The leader of the unit a parameter belongs to (itself when it is a unit of its own).
Param LeaderOf(Param param);
// Kept when any member at this index is kept (locked or fixed).
bool UnitKept(const ExploreLocks& locks, Param leader, int index);
// Copies the unit of leader at index from one record into another, through the catalogue.
void CopyUnit(PerformanceRecord& to, const PerformanceRecord& from, Param leader, int index);

inline int Read(const PerformanceRecord& record, Param param, int index) {
    return ReadParameter(record, Describe(param), index);
}
// Writes only a value that differs, so the bytes of a value that stays are left exactly as they
// are (a damaged file's nibbles, say, which the catalogue would write back in another form).
inline void Write(PerformanceRecord& record, Param param, int index, int value) {
    const ParameterDescriptor& row = Describe(param);
    if (ReadParameter(record, row, index) != value) {
        WriteParameter(record, row, index, value);
    }
}

} // namespace sonvirelle
