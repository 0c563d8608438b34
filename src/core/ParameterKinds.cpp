/*
 * Answers what exploring may do with a parameter and which section of the performance it belongs
 * to, mostly by reading its catalogue row. IsExploreValue joins the two value rules, the band and
 * the list of choices. SectionOf sorts parameters by scope, then by a few named cases, then by
 * record offset. The computed lists are built on first use and kept until the program ends, so the
 * spans handed out stay valid.
 */
#include "ParameterKinds.h"

#include "ValueTables.h"

#include <algorithm>
#include <array>
#include <vector>

namespace sonvirelle {

namespace {

// Gives the distinct codes in ascending order; the position of a code in the source array is lost,
// so the result cannot index a name table.
template <std::size_t N, typename Code>
std::vector<int> CodeValues(const std::array<Code, N>& codes) {
    std::vector<int> values;
    for (const Code& code : codes) {
        if (std::find(values.begin(), values.end(), code.Value()) == values.end()) {
            values.push_back(code.Value());
        }
    }
    std::sort(values.begin(), values.end());
    return values;
}

// The catalogue band is 0..6, so 3 passes the band test and is refused only because it is absent
// here.
constexpr std::array<int, 6> ArpSwitchPatterns = {0, 1, 2, 4, 5, 6}; // off/on/hold, split off
constexpr std::array<int, 2> VariationSendValues = {0, 127};

// Indexed by the numeric value of Section, so the order must follow the enum.
constexpr std::array<std::string_view, SectionCount> SectionNames = {
    "common", "effects", "arpeggio", "layer1", "layer2", "layer3", "layer4"};

// The record bytes of the Effects block: every parameter there belongs to the effects section.
constexpr int EffectsFirst = 52;
// Exclusive: byte 75 already belongs to the Controllers block.
constexpr int EffectsEnd = 75;

// Keeps catalogue order, with all indexes of one row next to each other. Layer rows take the same
// loop as indexed ones and rely on indexCount being their number of layers.
std::vector<ParameterSlot> ListEverySlot() {
    std::vector<ParameterSlot> slots;
    for (const ParameterDescriptor& row : ParameterCatalogue()) {
        if (row.scope == Scope::Common) {
            slots.push_back({row.param, 0});
            continue;
        }
        for (int index = 1; index <= row.indexCount; ++index) {
            slots.push_back({row.param, index});
        }
    }
    return slots;
}

} // namespace

ParamKind KindOf(Param param) {
    return Describe(param).kind;
}

ValueBand ExploreBand(Param param) {
    const ParameterDescriptor& row = Describe(param);
    return {row.bandMin, row.bandMax};
}

// An empty result means that no list restricts the parameter, not that no value is allowed;
// callers must tell the two apart, as IsExploreValue does.
std::span<const int> ChoiceValues(Param param) {
    static const std::vector<int> Reverbs = CodeValues(ReverbTypeCodes);
    static const std::vector<int> Choruses = CodeValues(ChorusTypeCodes);
    static const std::vector<int> Variations = CodeValues(VariTypeCodes);
    switch (param) {
    case Param::ArpSwitches:
        return ArpSwitchPatterns;
    case Param::ReverbType:
        return Reverbs;
    case Param::ChorusType:
        return Choruses;
    case Param::VariationType:
        return Variations;
    case Param::VariationSend:
        return VariationSendValues;
    default:
        return {};
    }
}

// Both tests are needed: a VariationSend of 64 lies within 0..127 but is not in the list {0, 127},
// so it is refused.
bool IsExploreValue(Param param, int value) {
    if (!ExploreBand(param).Holds(value)) {
        return false;
    }
    const std::span<const int> values = ChoiceValues(param);
    return values.empty() || std::find(values.begin(), values.end(), value) != values.end();
}

bool FollowsVariationType(Param param) {
    switch (param) {
    case Param::VariationParam1:
    case Param::VariationParam2:
    case Param::VariationParam3:
    case Param::VariationParam4:
    case Param::VariationParam5:
    case Param::VariationParam10:
        return true;
    default:
        return false;
    }
}

Section SectionOf(Param param, int index) {
    const ParameterDescriptor& row = Describe(param);
    if (row.scope == Scope::Layer) {
        // Layer indexes outside 1..4 are pulled to the nearest layer, which keeps the cast inside
        // the enum. Index 2 gives 3 + 2 - 1 = 4, which is Layer2.
        return static_cast<Section>(static_cast<int>(Section::Layer1) +
                                    std::clamp(index, 1, LayerCount) - 1);
    }
    // These bytes lie at 47..51, just before the Effects range, so the offset test below would put
    // them in Common.
    switch (param) {
    case Param::ArpTempo:
    case Param::ArpType:
    case Param::ArpSubdivide:
    case Param::ArpSwitches:
        return Section::Arpeggio;
    default:
        break;
    }
    // An index below 1 is read as 1, so that an indexed row cannot yield an offset before its
    // first byte. ReverbType at 52 lands in Effects, MWFilterCtrl at 75 in Common.
    const int at = row.RecordOffset(index < 1 ? 1 : index);
    return at >= EffectsFirst && at < EffectsEnd ? Section::Effects : Section::Common;
}

std::string_view SectionName(Section section) {
    return SectionNames[static_cast<std::size_t>(section)];
}

// The match is exact and case-sensitive; an unknown or empty name gives nullopt.
std::optional<Section> FindSection(std::string_view name) {
    for (int i = 0; i < SectionCount; ++i) {
        if (SectionNames[static_cast<std::size_t>(i)] == name) {
            return static_cast<Section>(i);
        }
    }
    return std::nullopt;
}

std::span<const ParameterSlot> EveryParameterSlot() {
    static const std::vector<ParameterSlot> Slots = ListEverySlot();
    return Slots;
}

} // namespace sonvirelle
