#include "Cross.h"

#include "ExploreValues.h"

#include <algorithm>
#include <cmath>

namespace sonvirelle {

namespace {

// Parent 0 with the bias as its chance, else one of the others, evenly.
std::size_t PickParent(ExploreRandom& random, double bias, std::size_t count) {
    if (UnitDraw(random) < bias) {
        return 0;
    }
    return 1 + static_cast<std::size_t>(Between(random, 0, static_cast<int>(count) - 2));
}

double Clamped(double value, double low, double high, double otherwise) {
    return std::isnan(value) ? otherwise : std::clamp(value, low, high);
}

// A continuous value step of the way toward other (away when negative), inside the band; nothing
// when either is outside the band (a mode of its own).
std::optional<int> Moved(Param param, int value, int other, double step) {
    const ValueBand band = ExploreBand(param);
    if (!band.Holds(value) || !band.Holds(other)) {
        return std::nullopt;
    }
    return band.Clamp(static_cast<int>(std::lround(value + step * (other - value))));
}

// Takes the other record's value wholly from past half way, as a morph does.
constexpr double ChoiceSwitchesAt = 0.5;

} // namespace

PerformanceRecord CrossOf(std::span<const PerformanceRecord> parents, const CrossOptions& options) {
    if (parents.empty()) {
        return MakeInitPerf();
    }
    PerformanceRecord child = parents[0];
    if (parents.size() == 1) {
        return child;
    }
    const double bias = Clamped(options.Bias, 0, 1, 0.5);
    std::array<std::size_t, SectionCount> sectionParent{};
    ExploreRandom sectionRandom(DeriveSeed(options.Seed, 0));
    for (std::size_t& parent : sectionParent) {
        parent = PickParent(sectionRandom, bias, parents.size());
    }
    const std::span<const ParameterSlot> slots = EveryParameterSlot();
    for (std::size_t ordinal = 0; ordinal < slots.size(); ++ordinal) {
        const ParameterSlot& slot = slots[ordinal];
        if (FollowsLeader(slot.param) || UnitKept(options.Locks, slot.param, slot.index)) {
            continue;
        }
        std::size_t parent = 0;
        if (options.BySection) {
            parent = sectionParent[static_cast<std::size_t>(SectionOf(slot.param, slot.index))];
        } else {
            ExploreRandom random(DeriveSeed(options.Seed, ordinal + 1));
            parent = PickParent(random, bias, parents.size());
        }
        CopyUnit(child, parents[parent], slot.param, slot.index);
    }
    return child;
}

PerformanceRecord Nudge(const PerformanceRecord& from, const PerformanceRecord& other, double step,
                        const ExploreLocks& locks) {
    step = Clamped(step, -1, 1, 0);
    PerformanceRecord result = from;
    const bool sameVariation =
        Read(from, Param::VariationType, 0) == Read(other, Param::VariationType, 0);
    for (const ParameterSlot& slot : EveryParameterSlot()) {
        const Param param = slot.param;
        if (UnitKept(locks, LeaderOf(param), slot.index)) {
            continue;
        }
        if (LeadsUnit(param)) {
            if (step > ChoiceSwitchesAt) {
                CopyUnit(result, other, param, slot.index);
            }
            continue;
        }
        const int value = Read(from, param, slot.index);
        const int target = Read(other, param, slot.index);
        if (FollowsVariationType(param)) {
            // The knobs' range is the type's: only between two settings of one type, toward.
            if (sameVariation && step > 0) {
                Write(result, param, slot.index,
                      static_cast<int>(std::lround(value + step * (target - value))));
            }
        } else if (param == Param::VoiceNumber) {
            continue; // travels with its voice bank
        } else if (KindOf(param) == ParamKind::Continuous) {
            if (const std::optional<int> moved = Moved(param, value, target, step)) {
                Write(result, param, slot.index, *moved);
            }
        } else if (step > ChoiceSwitchesAt) {
            Write(result, param, slot.index, target);
        }
    }
    return result;
}

} // namespace sonvirelle
