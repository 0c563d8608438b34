/*
 * Turns MIDI control changes into parameter moves and actions. Decode first names the source and
 * the part of a value a message carries, keeping the NRPN selection of each channel between
 * messages; Take then finds the first matching mapping, and ValueOf computes the new value from
 * its mode. List and States run in parallel by position, so they must grow and shrink together.
 * The edited record is read but not changed: the caller gets a ParameterMove to carry out.
 */
#include "ControllerMap.h"

#include <algorithm>
#include <cstdlib>

namespace sonvirelle {

namespace {

constexpr std::uint8_t ControlChangeStatus = 0xB0;
constexpr int NrpnHighCc = 99;
constexpr int NrpnLowCc = 98;
constexpr int RpnHighCc = 101;
constexpr int RpnLowCc = 100;
constexpr int DataEntryCc = 6;
constexpr int DataEntryLowCc = 38;
constexpr int DataIncrementCc = 96;
constexpr int DataDecrementCc = 97;
constexpr int NullNumber = 127; // 127/127 deselects
constexpr int LowHalfOffset = 32;
constexpr int SevenBitTop = 127;
constexpr int FourteenBitTop = 128 * 128 - 1;
constexpr int ButtonDown = 64;

struct ModeRow {
    ControllerMode Mode;
    std::string_view Name;
};
constexpr std::array<ModeRow, 4> ModeNames{{
    {ControllerMode::Absolute, "absolute"},
    {ControllerMode::RelativeTwos, "relative"},
    {ControllerMode::RelativeOffset64, "relative-offset64"},
    {ControllerMode::FourteenBit, "14-bit"},
}};

struct ActionRow {
    ControllerAction Action;
    std::string_view Name;
};
constexpr std::array<ActionRow, 4> ActionNames{{
    {ControllerAction::NextPerformance, "NextPerformance"},
    {ControllerAction::PreviousPerformance, "PreviousPerformance"},
    {ControllerAction::Compare, "Compare"},
    {ControllerAction::Undo, "Undo"},
}};

// raw of 0..top spread over min..max, rounded to the nearest.
int Scale(int raw, int top, int min, int max) {
    // Half of top is added before the division to round: raw 70 of 127 over 0..10 gives (700 + 63)
    // / 127 = 6. The long long span keeps the product from being computed in int.
    const long long span = max - min;
    return min + static_cast<int>((raw * span + top / 2) / top);
}

bool IsRelative(ControllerMode mode) {
    return mode == ControllerMode::RelativeTwos || mode == ControllerMode::RelativeOffset64;
}

} // namespace

std::string_view ModeName(ControllerMode mode) {
    for (const auto& row : ModeNames) {
        if (row.Mode == mode) {
            return row.Name;
        }
    }
    // A value outside the table falls back to the first name instead of failing.
    return ModeNames[0].Name;
}

std::optional<ControllerMode> ModeFromName(std::string_view name) {
    for (const auto& row : ModeNames) {
        if (row.Name == name) {
            return row.Mode;
        }
    }
    return std::nullopt;
}

std::string_view ActionName(ControllerAction action) {
    for (const auto& row : ActionNames) {
        if (row.Action == action) {
            return row.Name;
        }
    }
    return ActionNames[0].Name;
}

std::optional<ControllerAction> ActionFromName(std::string_view name) {
    for (const auto& row : ActionNames) {
        if (row.Name == name) {
            return row.Action;
        }
    }
    return std::nullopt;
}

std::optional<ParameterTarget> MakeParameterTarget(std::string_view name, int index,
                                                   bool allLayers) {
    const auto param = FindParameter(name);
    if (!param) {
        return std::nullopt;
    }
    const ParameterDescriptor& row = Describe(*param);
    if (allLayers) {
        // Read from layer 1, written to all four.
        return row.scope == Scope::Layer && row.allLayers
                   ? std::optional(ParameterTarget{*param, 1, true})
                   : std::nullopt;
    }
    // Common parameters take index 0 and no other, so a parameter has one form of target for Add
    // and Forget to compare.
    const bool indexed = row.scope != Scope::Common;
    if (indexed ? !row.IsValidIndex(index) : index != 0) {
        return std::nullopt;
    }
    return ParameterTarget{*param, index, false};
}

bool IsValidSource(const ControllerSource& source) {
    return source.Channel >= 1 && source.Channel <= 16 && source.Number >= 0 &&
           source.Number <= (source.Nrpn ? FourteenBitTop : SevenBitTop);
}

void ControllerMap::Add(const ControllerMapping& mapping) {
    // A source drives one target and a target has one source, so a new mapping can push out two
    // old ones. Going backwards keeps the positions still to be visited valid after a Remove.
    for (std::size_t position = List.size(); position-- > 0;) {
        if (List[position].Source == mapping.Source || List[position].Target == mapping.Target) {
            Remove(position);
        }
    }
    List.push_back(mapping);
    States.push_back(Live{.TakenOver = false});
}

void ControllerMap::Remove(std::size_t position) {
    if (position < List.size()) {
        List.erase(List.begin() + static_cast<std::ptrdiff_t>(position));
        States.erase(States.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

void ControllerMap::SetMode(std::size_t position, ControllerMode mode) {
    if (position < List.size()) {
        List[position].Mode = mode;
        // State gathered under the old mode, such as a stored high half, means nothing in the new
        // one.
        States[position] = Live{.TakenOver = false};
    }
}

bool ControllerMap::Forget(const ControllerTarget& target) {
    bool found = false;
    for (std::size_t position = List.size(); position-- > 0;) {
        if (List[position].Target == target) {
            Remove(position);
            found = true;
        }
    }
    return found;
}

void ControllerMap::Clear() {
    List.clear();
    States.clear();
}

std::optional<ControllerSource> ControllerMap::SourceOf(const ControllerTarget& target) const {
    for (const auto& mapping : List) {
        if (mapping.Target == target) {
            return mapping.Source;
        }
    }
    return std::nullopt;
}

void ControllerMap::ArmTakeover() {
    // Pressed stays as it is, so a button held down across this call does not act a second time.
    for (auto& live : States) {
        live.TakenOver = false;
        live.Last.reset();
    }
}

std::optional<ControllerMap::Heard> ControllerMap::Decode(std::span<const std::uint8_t> message) {
    if (message.size() < 3 || (message[0] & 0xF0) != ControlChangeStatus) {
        return std::nullopt;
    }
    const int channel = (message[0] & 0x0F) + 1;
    const int number = message[1] & 0x7F;
    const int value = message[2] & 0x7F;
    NrpnSelection& nrpn = Nrpns[static_cast<std::size_t>(channel - 1)];
    // The selecting messages are consumed, so controllers 98 to 101 are not reported as sources.
    switch (number) {
    case NrpnHighCc:
        nrpn.High = value;
        return std::nullopt;
    case NrpnLowCc:
        nrpn.Low = value;
        return std::nullopt;
    case RpnHighCc:
    case RpnLowCc:
        // A registered parameter is selected: data entry is no longer ours.
        nrpn = NrpnSelection{};
        return std::nullopt;
    default:
        break;
    }
    const bool nullSelected = nrpn.High == NullNumber && nrpn.Low == NullNumber;
    if (nrpn.Selected() && !nullSelected) {
        // After 99 with value 1 and 98 with value 5, data entry arrives as NRPN 1 * 128 + 5 = 133.
        const ControllerSource source{channel, true, nrpn.High * 128 + nrpn.Low};
        switch (number) {
        case DataEntryCc:
            return Heard{source, Part::Value, value};
        case DataEntryLowCc:
            return Heard{source, Part::Low, value};
        case DataIncrementCc:
            return Heard{source, Part::Increment, value};
        case DataDecrementCc:
            return Heard{source, Part::Decrement, value};
        default:
            break;
        }
    }
    // With no NRPN selected, numbers 6, 38, 96 and 97 count as plain controllers too.
    return Heard{{channel, false, number}, Part::Value, value};
}

bool ControllerMap::Matches(const ControllerMapping& mapping, const Heard& heard) const {
    if (mapping.Source == heard.Source) {
        return true;
    }
    // The low half of a 14-bit control change comes on its own number + 32.
    return mapping.Mode == ControllerMode::FourteenBit && !mapping.Source.Nrpn &&
           !heard.Source.Nrpn && mapping.Source.Channel == heard.Source.Channel &&
           mapping.Source.Number < LowHalfOffset &&
           mapping.Source.Number + LowHalfOffset == heard.Source.Number;
}

std::optional<int> ControllerMap::ValueOf(const ControllerMapping& mapping, Live& live,
                                          const Heard& heard, int current) const {
    const auto& target = std::get<ParameterTarget>(mapping.Target);
    const ParameterDescriptor& row = Describe(target.Parameter);
    const int min = row.MinimumValue();
    const int max = row.MaximumValue();
    const auto clamped = [&](int value) { return std::clamp(value, min, max); };
    // Matches lets a plain control change with another number through only as the low half, so a
    // differing source is enough to tell.
    const bool lowHalf =
        heard.Kind == Part::Low || (!heard.Source.Nrpn && heard.Source != mapping.Source);

    // Increment and decrement move by one in whatever mode the mapping has; their data byte is
    // ignored.
    switch (heard.Kind) {
    case Part::Increment:
        return clamped(current + 1);
    case Part::Decrement:
        return clamped(current - 1);
    case Part::Value:
    case Part::Low:
        break;
    }
    switch (mapping.Mode) {
    case ControllerMode::Absolute:
        return lowHalf ? std::nullopt : std::optional(Scale(heard.Raw, SevenBitTop, min, max));
    case ControllerMode::FourteenBit:
        if (!lowHalf) {
            live.High = heard.Raw;
            // The high half takes effect at once with zero low bits, and the low half refines it:
            // over 0..127, a high 127 gives 126 and a following low 127 gives 127.
            return Scale(heard.Raw << 7, FourteenBitTop, min, max);
        }
        if (live.High < 0) {
            return std::nullopt; // a low half with no high half before it says nothing
        }
        return Scale((live.High << 7) | heard.Raw, FourteenBitTop, min, max);
    case ControllerMode::RelativeTwos:
    case ControllerMode::RelativeOffset64: {
        if (lowHalf) {
            return std::nullopt;
        }
        // Two's complement reads 1 as +1 and 127 as -1; with offset 64, 65 is +1 and 63 is -1.
        const int delta = mapping.Mode == ControllerMode::RelativeTwos
                              ? (heard.Raw < 64 ? heard.Raw : heard.Raw - 128)
                              : heard.Raw - 64;
        return delta == 0 ? std::nullopt : std::optional(clamped(current + delta));
    }
    }
    return std::nullopt;
}

ControllerOutcome ControllerMap::Take(std::span<const std::uint8_t> message,
                                      const PerformanceRecord& edited) {
    const auto heard = Decode(message);
    if (!heard) {
        return {};
    }
    // The first match ends the search, even when the message has no effect. Absorbed is returned
    // for a mapped control that moves nothing, {} when no mapping matches.
    for (std::size_t position = 0; position < List.size(); ++position) {
        const ControllerMapping& mapping = List[position];
        if (!Matches(mapping, *heard)) {
            continue;
        }
        Live& live = States[position];
        if (const auto* action = std::get_if<ControllerAction>(&mapping.Target)) {
            // A button or foot switch acts when pressed, not again when let go.
            const bool down = heard->Kind == Part::Increment ||
                              (heard->Kind == Part::Value && heard->Raw >= ButtonDown);
            // Values 127, 127, 0, 127 act twice, on the first and the last. An increment has no
            // release, so it leaves Pressed alone and the next one can act again.
            const bool pressedNow = down && !live.Pressed;
            if (heard->Kind == Part::Value) {
                live.Pressed = down;
            }
            return pressedNow ? ControllerOutcome(*action) : ControllerOutcome(Absorbed{});
        }
        const auto& target = std::get<ParameterTarget>(mapping.Target);
        const ParameterDescriptor& row = Describe(target.Parameter);
        const int current = ReadParameter(edited, row, target.Index);
        const auto value = ValueOf(mapping, live, *heard, current);
        if (!value) {
            return Absorbed{};
        }
        // Steps start from the current value, so they cannot make it jump and need no takeover.
        const bool stepwise = IsRelative(mapping.Mode) || heard->Kind == Part::Increment ||
                              heard->Kind == Part::Decrement;
        if (!live.TakenOver && !stepwise) {
            // Taken over once within one controller step of the value, or past it since the
            // last move.
            const int top =
                mapping.Mode == ControllerMode::FourteenBit ? FourteenBitTop : SevenBitTop;
            const long long distance = std::abs(*value - current);
            // Over 0..127 a 7-bit control may be 1 off; over 0..10 it must hit the value, since 1
            // * 127 exceeds 10.
            const bool near = distance * top <= row.MaximumValue() - row.MinimumValue();
            // Opposite signs, or a zero, mean the value was crossed: with current 50, going from
            // 20 to 60 gives -30 * 10. From 20 to 40 both differences are negative and the control
            // stays absorbed.
            const bool passed = live.Last && (*live.Last - current) * (*value - current) <= 0;
            if (!near && !passed) {
                live.Last = *value;
                return Absorbed{};
            }
            // From here the control moves the value freely until ArmTakeover or SetMode resets it.
            live.TakenOver = true;
            live.Last.reset();
        }
        return ParameterMove{target, *value};
    }
    return {};
}

std::optional<ControllerSource> ControllerMap::Hear(std::span<const std::uint8_t> message) {
    // Decoding updates the NRPN selection here as in Take, so the selecting messages return
    // nothing and the data entry after them reports the NRPN.
    const auto heard = Decode(message);
    return heard ? std::optional(heard->Source) : std::nullopt;
}

} // namespace sonvirelle
