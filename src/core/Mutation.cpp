#include "Mutation.h"

#include "ExploreValues.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sonvirelle {

namespace {

// The banks a layer's voice may jump to: the given list, else those the performance uses.
std::vector<int> VoiceBankChoices(const PerformanceRecord& from, const MutationOptions& options) {
    std::vector<int> banks = options.VoiceBanks;
    if (banks.empty()) {
        for (int layer = 1; layer <= LayerCount; ++layer) {
            banks.push_back(Read(from, Param::VoiceBank, layer));
        }
    }
    std::sort(banks.begin(), banks.end());
    banks.erase(std::unique(banks.begin(), banks.end()), banks.end());
    std::erase_if(banks, [](int bank) { return !ExploreBand(Param::VoiceBank).Holds(bank); });
    return banks;
}

// A continuous value anywhere within amount x the band's width of where it is, inside the band.
int Step(ExploreRandom& random, ValueBand band, int value, double amount) {
    const double reach = amount * (band.Max - band.Min);
    const int low = std::max(band.Min, static_cast<int>(std::floor(value - reach)));
    const int high = std::min(band.Max, static_cast<int>(std::ceil(value + reach)));
    return Between(random, low, high);
}

// Another value of the choice than the current one (or the current one when there is none).
int Jump(ExploreRandom& random, std::span<const int> values, ValueBand band, int value) {
    if (!values.empty()) {
        const auto current = std::find(values.begin(), values.end(), value);
        const bool holds = current != values.end();
        const int count = static_cast<int>(values.size()) - (holds ? 1 : 0);
        if (count <= 0) {
            return value;
        }
        int pick = Between(random, 0, count - 1);
        if (holds && pick >= current - values.begin()) {
            ++pick;
        }
        return values[static_cast<std::size_t>(pick)];
    }
    if (band.Max <= band.Min) {
        return value;
    }
    const int pick = Between(random, band.Min, band.Max - 1);
    return pick >= value ? pick + 1 : pick;
}

} // namespace

PerformanceRecord Mutate(const PerformanceRecord& from, const MutationOptions& options) {
    const double amount = std::clamp(options.AmountPercent, 0, 100) / 100.0;
    PerformanceRecord result = from;
    if (amount <= 0) {
        return result;
    }
    const std::vector<int> banks = VoiceBankChoices(from, options);
    const std::span<const ParameterSlot> slots = EveryParameterSlot();
    for (std::size_t ordinal = 0; ordinal < slots.size(); ++ordinal) {
        const ParameterSlot& slot = slots[ordinal];
        // The variation knobs' ranges belong to the variation type, which the core does not
        // know: the variation program changes only whole, by crossing or morphing.
        if (slot.param == Param::VariationType || FollowsVariationType(slot.param) ||
            options.Locks.Kept(slot.param, slot.index)) {
            continue;
        }
        ExploreRandom random(DeriveSeed(options.Seed, ordinal));
        const int value = Read(from, slot.param, slot.index);
        const ValueBand band = ExploreBand(slot.param);
        if (KindOf(slot.param) == ParamKind::Continuous) {
            // Outside the band is a mode of its own (MIDI clock tempo, random pan): kept.
            if (band.Holds(value)) {
                Write(result, slot.param, slot.index, Step(random, band, value, amount));
            }
        } else if (UnitDraw(random) < amount) {
            const std::span<const int> values = slot.param == Param::VoiceBank
                                                    ? std::span<const int>(banks)
                                                    : ChoiceValues(slot.param);
            if (slot.param != Param::VoiceBank || !banks.empty()) {
                Write(result, slot.param, slot.index, Jump(random, values, band, value));
            }
        }
    }
    return result;
}

} // namespace sonvirelle
