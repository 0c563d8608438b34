#include "ParameterDisplay.h"

#include "PerformanceRecord.h"
#include "ValueTables.h"

#include <cctype>

namespace sonvirelle {

namespace {

template <typename Codes>
std::string EffectTypeName(const Codes& codes, const ValueTable& names, int value) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i].Value() == value) {
            return EntryOrNumber(names, static_cast<int>(i));
        }
    }
    return std::to_string(value);
}

} // namespace

std::string DisplayValue(Param param, int value) {
    switch (param) {
    case Param::Category:
        return EntryOrNumber(Categories(), value);
    case Param::Assign1Type:
        return EntryOrNumber(Assign1Targets(), value);
    case Param::Assign2Type:
        return EntryOrNumber(Assign2Targets(), value);
    case Param::Assign2Layer: // stored as 0..3
        return "layer " + std::to_string(value + 1);
    case Param::ArpType:
        return EntryOrNumber(ArpTypes(), value);
    case Param::ArpSubdivide:
        return EntryOrNumber(ArpDivisions(), value);
    case Param::ArpTempo:
        return value == 0 ? "MIDI clock" : std::to_string(value);
    case Param::ReverbType:
        return EffectTypeName(ReverbTypeCodes, ReverbTypes(), value);
    case Param::ChorusType:
        return EffectTypeName(ChorusTypeCodes, ChorusTypes(), value);
    case Param::VariationType:
        return EffectTypeName(VariTypeCodes, VariationTypes(), value);
    case Param::NoteLimitLow:
    case Param::NoteLimitHigh:
        return EntryOrNumber(NoteNames(), value);
    case Param::EQBassFreq:
    case Param::EQTrebleFreq:
        return EntryOrNumber(EqFrequencies(), value);
    case Param::Pan:
        return value == 0 ? "random" : EntryOrNumber(PanPositions(), value - 1);
    case Param::PolyMode:
        return value == 0 ? "mono" : value == 1 ? "poly" : std::to_string(value);
    case Param::LayerSwitch:
        return value == 0 ? "off" : value == 1 ? "on" : std::to_string(value);
    default:
        return std::to_string(value);
    }
}

std::string QuotedName(std::span<const std::uint8_t> name) {
    std::string quoted = "\"";
    for (std::size_t i = 0; i < NameLength && i < name.size(); ++i) {
        const char c = static_cast<char>(name[i]);
        quoted += std::isprint(static_cast<unsigned char>(c)) != 0 ? c : '?';
    }
    return quoted + "\"";
}

} // namespace sonvirelle
