#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

namespace sonvirelle {

// The classes of incoming messages, in the order of their ordinals.
enum class TMidiInFType : std::uint8_t {
    ftNoteOff,
    ftNoteOnOff,
    ftPolyPressure,
    ftControlChange,
    ftProgramChange,
    ftAfterTouch,
    ftPitchBend,
    ftMidiClock,
    ftActiveSensing,
    ftSysEx,
};

// A set of message classes, member n in bit n.
class TMidiInFilterTypes {
public:
    constexpr TMidiInFilterTypes() = default;
    constexpr TMidiInFilterTypes(std::initializer_list<TMidiInFType> members) {
        for (TMidiInFType member : members) {
            Bits = static_cast<std::uint16_t>(Bits | Bit(member));
        }
    }
    constexpr bool Contains(TMidiInFType member) const { return (Bits & Bit(member)) != 0; }
    constexpr std::uint16_t ToBits() const { return Bits; }
    friend constexpr bool operator==(TMidiInFilterTypes, TMidiInFilterTypes) = default;

private:
    static constexpr std::uint16_t Bit(TMidiInFType member) {
        return static_cast<std::uint16_t>(1u << static_cast<unsigned>(member));
    }
    std::uint16_t Bits = 0;
};

// One incoming message as the receivers see it. Fields the message kind does not use are 0.
struct TMidiMsg {
    std::uint8_t Kind = 0;    // ordinal of TMidiInFType
    std::uint8_t Channel = 0; // 1..16, channel messages only
    std::uint8_t Note = 0;
    std::uint8_t Velocity = 0;
    std::uint8_t PolyKey = 0;
    std::uint8_t Controller = 0;
    std::uint8_t ControlValue = 0;
    std::uint8_t Program = 0;
    std::uint8_t Pressure = 0;
    std::uint8_t BendMSB = 0;
    std::uint8_t BendLSB = 0;
    std::uint8_t Reserved = 0;
    std::uint32_t SysExLength = 0;

    friend bool operator==(const TMidiMsg&, const TMidiMsg&) = default;
};
static_assert(sizeof(TMidiMsg) == 16, "TMidiMsg is a 16-byte record");

// The class of a channel, clock or active-sensing message; nothing for SysEx, for the other
// system messages (which the port does not pass on) and for a lone data byte.
std::optional<TMidiInFType> ShortMessageClass(std::span<const std::uint8_t> message);

// The record of a short message whose class ShortMessageClass found; missing data bytes read 0.
TMidiMsg DecodeShortMessage(std::span<const std::uint8_t> message);

TMidiMsg SysExMessage(std::uint32_t length);

} // namespace sonvirelle
