#pragma once

// What the knobs, faders, buttons and foot switches of a controller keyboard do in the editor:
// each mapping ties one controller (a control change or an NRPN on one channel) to a parameter
// of the performance being edited, or to an action. The map turns incoming channel messages
// into parameter values inside the parameter's range, follows NRPN selections and 14-bit pairs
// as they arrive, and holds an absolute knob back after another performance was chosen until it
// passes the value the performance holds (soft takeover), so the sound never jumps.

#include "ParameterCatalogue.h"
#include "PerformanceRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace sonvirelle {

enum class ControllerMode {
    Absolute,         // 0..127 over the parameter's range
    RelativeTwos,     // a step up by 1..63, down by 127..65 (two's complement)
    RelativeOffset64, // a step of value - 64
    FourteenBit,      // CC n is the high 7 bits, CC n + 32 the low; or an NRPN's data entry pair
};

enum class ControllerAction { NextPerformance, PreviousPerformance, Compare, Undo };

// A control change (0..127) or an NRPN (0..16383) on channel 1..16.
struct ControllerSource {
    int Channel = 1;
    bool Nrpn = false;
    int Number = 0;
    bool operator==(const ControllerSource&) const = default;
};

// A parameter of the performance being edited; Index as its setter takes it (a layer 1..4 for
// layer parameters, a slot or knob number for indexed ones, 0 otherwise). AllLayers writes a
// layer parameter that allows it to every layer.
struct ParameterTarget {
    Param Parameter = Param::MasterVolume;
    int Index = 0;
    bool AllLayers = false;
    bool operator==(const ParameterTarget&) const = default;
};

using ControllerTarget = std::variant<ParameterTarget, ControllerAction>;

struct ControllerMapping {
    ControllerSource Source;
    ControllerMode Mode = ControllerMode::Absolute;
    ControllerTarget Target;
    bool operator==(const ControllerMapping&) const = default;
};

// What one incoming message asks for: nothing (no mapping has its controller), nothing though
// mapped (held back for takeover, a button let go, half of a pair), a parameter at a new value,
// or an action.
struct Absorbed {
    bool operator==(const Absorbed&) const = default;
};
struct ParameterMove {
    ParameterTarget Target;
    int Value = 0;
    bool operator==(const ParameterMove&) const = default;
};
using ControllerOutcome = std::variant<std::monostate, Absorbed, ParameterMove, ControllerAction>;

// The names the mappings file and the mapping page use.
std::string_view ModeName(ControllerMode mode);
std::optional<ControllerMode> ModeFromName(std::string_view name);
std::string_view ActionName(ControllerAction action);
std::optional<ControllerAction> ActionFromName(std::string_view name);
// A parameter by its catalogue name and where: layer parameters need a layer 1..4 or all
// layers (where the parameter allows that), indexed ones a valid index, the others index 0.
std::optional<ParameterTarget> MakeParameterTarget(std::string_view name, int index,
                                                   bool allLayers);
bool IsValidSource(const ControllerSource& source);

class ControllerMap {
public:
    const std::vector<ControllerMapping>& Mappings() const { return List; }
    // Adds a mapping, replacing any of the same controller or the same target: a controller
    // does one thing, a control follows one controller. The new mapping waits for takeover.
    void Add(const ControllerMapping& mapping);
    void Remove(std::size_t position);
    void SetMode(std::size_t position, ControllerMode mode);
    // Removes the mappings of a target; false when there was none.
    bool Forget(const ControllerTarget& target);
    void Clear();
    std::optional<ControllerSource> SourceOf(const ControllerTarget& target) const;

    // Another performance is being edited: absolute knobs wait until they pass its values.
    void ArmTakeover();

    // One incoming channel message; `edited` is the performance the parameters are read from.
    ControllerOutcome Take(std::span<const std::uint8_t> message, const PerformanceRecord& edited);

    // While learning: the controller a message moves, once it is complete (an NRPN only with its
    // data), with the message's own effect on the NRPN selection kept. Buttons too: any value.
    std::optional<ControllerSource> Hear(std::span<const std::uint8_t> message);

private:
    static constexpr int ChannelCount = 16;
    enum class Part { Value, Low, Increment, Decrement };
    struct Heard {
        ControllerSource Source;
        Part Kind;
        int Raw;
    };
    struct Live {
        int High = -1;           // the last high half of a 14-bit pair
        std::optional<int> Last; // the last value asked for while not taken over
        bool TakenOver = true;
        bool Pressed = false; // an action's button is down
    };
    struct NrpnSelection {
        int High = -1;
        int Low = -1;
        bool Selected() const { return High >= 0 && Low >= 0; }
    };

    std::optional<Heard> Decode(std::span<const std::uint8_t> message);
    std::optional<int> ValueOf(const ControllerMapping& mapping, Live& live, const Heard& heard,
                               int current) const;
    bool Matches(const ControllerMapping& mapping, const Heard& heard) const;

    std::vector<ControllerMapping> List;
    std::vector<Live> States; // one per mapping
    std::array<NrpnSelection, ChannelCount> Nrpns{};
};

} // namespace sonvirelle
