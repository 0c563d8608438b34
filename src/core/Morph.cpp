#include "Morph.h"

#include "ExploreValues.h"

#include <algorithm>
#include <cmath>

namespace sonvirelle {

namespace {

template <std::size_t N> struct Blend {
    std::array<const PerformanceRecord*, N> records;
    std::array<double, N> weights;
};

// The weighted mean of a continuous value over the records that count (weight above 0, and for
// the variation knobs the nearest record's variation type), or nothing when one of them holds it
// outside its band.
template <std::size_t N>
std::optional<int> Mean(const Blend<N>& blend, Param param, int index, int variationType) {
    const ValueBand band = ExploreBand(param);
    const bool followsType = FollowsVariationType(param);
    double sum = 0;
    double weight = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const PerformanceRecord& record = *blend.records[i];
        if (blend.weights[i] <= 0 ||
            (followsType && Read(record, Param::VariationType, 0) != variationType)) {
            continue;
        }
        const int value = Read(record, param, index);
        if (!band.Holds(value)) {
            return std::nullopt;
        }
        sum += blend.weights[i] * value;
        weight += blend.weights[i];
    }
    if (weight <= 0) {
        return std::nullopt;
    }
    return band.Clamp(static_cast<int>(std::lround(sum / weight)));
}

template <std::size_t N> PerformanceRecord Morphed(const Blend<N>& blend) {
    const auto nearest = static_cast<std::size_t>(
        std::max_element(blend.weights.begin(), blend.weights.end()) - blend.weights.begin());
    // The nearest record gives everything that does not interpolate: the name, the bytes without
    // a parameter, choices and fixed values.
    PerformanceRecord result = *blend.records[nearest];
    const int variationType = Read(result, Param::VariationType, 0);
    for (const ParameterSlot& slot : EveryParameterSlot()) {
        if (KindOf(slot.param) != ParamKind::Continuous) {
            continue;
        }
        if (const std::optional<int> value = Mean(blend, slot.param, slot.index, variationType)) {
            Write(result, slot.param, slot.index, *value);
        }
    }
    return result;
}

double Fraction(double value) {
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

} // namespace

PerformanceRecord MorphPair(const PerformanceRecord& a, const PerformanceRecord& b, double at) {
    at = Fraction(at);
    return Morphed(Blend<2>{{&a, &b}, {1 - at, at}});
}

PerformanceRecord MorphCorners(const std::array<PerformanceRecord, 4>& corners, double x,
                               double y) {
    x = Fraction(x);
    y = Fraction(y);
    return Morphed(Blend<4>{{&corners[0], &corners[1], &corners[2], &corners[3]},
                            {(1 - x) * (1 - y), x * (1 - y), (1 - x) * y, x * y}});
}

} // namespace sonvirelle
