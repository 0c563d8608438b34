/*
 * Sorts short MIDI messages by their status byte and unpacks them into fixed-size records.
 * DecodeShortMessage first asks ShortMessageClass for the kind, then fills the fields that kind
 * uses and leaves the others 0. SysEx takes a separate way through SysExMessage, which records the
 * length but not the bytes.
 */
#include "TMidiMsg.h"

namespace sonvirelle {

namespace {

constexpr std::uint8_t MidiClock = 0xF8;
constexpr std::uint8_t ActiveSensing = 0xFE;

// Masking the top bit keeps data fields within 0..127, and the bounds check lets a truncated
// message decode.
std::uint8_t DataByte(std::span<const std::uint8_t> message, std::size_t index) {
    return index < message.size() ? static_cast<std::uint8_t>(message[index] & 0x7F) : 0;
}

} // namespace

std::optional<TMidiInFType> ShortMessageClass(std::span<const std::uint8_t> message) {
    if (message.empty()) {
        return std::nullopt;
    }
    const std::uint8_t status = message.front();
    // Clock and active sensing are tested before the range check, which would reject them as 0xF0
    // or above.
    if (status == MidiClock) {
        return TMidiInFType::ftMidiClock;
    }
    if (status == ActiveSensing) {
        return TMidiInFType::ftActiveSensing;
    }
    if (status < 0x80 || status >= 0xF0) {
        return std::nullopt;
    }
    // Status 8x..Ex map in order onto the seven channel message classes.
    return static_cast<TMidiInFType>((status >> 4) - 0x8);
}

TMidiMsg DecodeShortMessage(std::span<const std::uint8_t> message) {
    TMidiMsg record;
    const auto kind = ShortMessageClass(message);
    if (!kind) {
        // This all-zero record has the same Kind as ftNoteOff, so callers need ShortMessageClass
        // to tell them apart.
        return record;
    }
    record.Kind = static_cast<std::uint8_t>(*kind);
    if (*kind == TMidiInFType::ftMidiClock || *kind == TMidiInFType::ftActiveSensing) {
        return record;
    }
    // The low four bits count channels from 0, so 0x9F is channel 16.
    record.Channel = static_cast<std::uint8_t>((message.front() & 0x0F) + 1);
    const std::uint8_t data1 = DataByte(message, 1);
    const std::uint8_t data2 = DataByte(message, 2);
    switch (*kind) {
    case TMidiInFType::ftNoteOff:
        record.Note = data1;
        break;
    case TMidiInFType::ftNoteOnOff:
        record.Note = data1;
        record.Velocity = data2;
        break;
    case TMidiInFType::ftPolyPressure:
        record.PolyKey = data1;
        break;
    case TMidiInFType::ftControlChange:
        record.Controller = data1;
        record.ControlValue = data2;
        break;
    case TMidiInFType::ftProgramChange:
        record.Program = data1;
        break;
    case TMidiInFType::ftAfterTouch:
        record.Pressure = data1;
        break;
    case TMidiInFType::ftPitchBend:
        // MIDI sends the low seven bits first: E0 00 40 gives BendLSB 0 and BendMSB 64, the centre
        // position.
        record.BendLSB = data1;
        record.BendMSB = data2;
        break;
    default:
        break;
    }
    return record;
}

TMidiMsg SysExMessage(std::uint32_t length) {
    TMidiMsg record;
    record.Kind = static_cast<std::uint8_t>(TMidiInFType::ftSysEx);
    record.SysExLength = length;
    return record;
}

} // namespace sonvirelle
