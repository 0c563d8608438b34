#pragma once

// What exploring may do with each parameter. The kind of a parameter is a column of the catalogue
// table (ParameterList.h): continuous values have an order and move by steps (levels, times,
// cutoff), choices have none and only jump (voices, types, on/off), fixed ones exploring never
// touches (the category, the controller assignments, the layer switches). The band is the part of
// the range exploring may use: the whole range, or a safe band inside it where a value at the edge
// would make the performance silent or unusable (volumes, note and velocity ranges, cutoff).

#include "ParameterCatalogue.h"

#include <optional>
#include <span>
#include <string_view>

namespace sonvirelle {

ParamKind KindOf(Param param);

struct ValueBand {
    int Min;
    int Max;
    constexpr bool Holds(int value) const { return value >= Min && value <= Max; }
    constexpr int Clamp(int value) const { return value < Min ? Min : (value > Max ? Max : value); }
};

// The values exploring may give a parameter: its range, or a safe band inside it (volumes,
// note ranges, anything that could make the performance silent or unusable).
ValueBand ExploreBand(Param param);

// The values a choice may take when they are not every number of its band (the effect type codes,
// the arpeggio switch patterns, the variation send's off and on); empty when every number of the
// band is one. The voice bank has no fixed list: its values come from the records themselves.
std::span<const int> ChoiceValues(Param param);

// Whether a value is one exploring may give the parameter (inside the band, and one of the listed
// choices where the parameter has a list).
bool IsExploreValue(Param param, int value);

// Parameters whose meaning depends on another one: the six variation knobs mean what the
// variation type says, so they only ever travel together with it, from one source record.
bool FollowsVariationType(Param param);

enum class Section { Common, Effects, Arpeggio, Layer1, Layer2, Layer3, Layer4 };
inline constexpr int SectionCount = 7;
Section SectionOf(Param param, int index); // index as the setters take it (the layer 1..4)
std::string_view
SectionName(Section section); // "common", "effects", "arpeggio", "layer1".."layer4"
std::optional<Section> FindSection(std::string_view name);

// Every (parameter, index) of a record once: the common ones with index 0, the indexed ones with
// 1..count, the layer ones with each layer 1..4.
struct ParameterSlot {
    Param param;
    int index;
};
std::span<const ParameterSlot> EveryParameterSlot();

} // namespace sonvirelle
