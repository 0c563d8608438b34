#pragma once

#include "ParameterCatalogue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sonvirelle {

// What passes between the editor and the instrument, as one line a musician can read: the
// instrument's SysEx with the parameter names and the display values the editor shows, ordinary
// channel and system messages, and anything else as hex. Nothing here trusts the bytes: a frame
// that is short, has a wrong count or check byte, or names an address the instrument does not
// have decodes to a line that says so.

// The classes a monitor filters by. Telling them apart reads four bytes at most.
enum class MessageKind {
    ParameterChange, // performance or system parameter change
    Dump,            // bulk dump of a performance block, the name or the system block
    Request,         // dump request
    Channel,         // note, controller, program, pressure, pitch bend
    Other,           // system and real-time messages, foreign SysEx, stray bytes
};

MessageKind ClassifyMessage(std::span<const std::uint8_t> message);

struct DecodedMessage {
    MessageKind Kind = MessageKind::Other;
    bool Malformed = false;
    std::string Line;
};

// A parameter's value as the editor's controls show it, where they show it another way than
// the catalogue's display value ("+42" on a knob whose record holds 106); nothing elsewhere.
// The index is the layer, knob, slot or scene knob, 0 where there is none.
using ControlValueText =
    std::function<std::optional<std::string>(Param param, int index, int value)>;

// One complete message, as a MIDI system hands it over (a SysEx from F0 to F7). The bytes a line
// shows are those of HexPreview: a line costs the same to build and to paint however long the
// message was. With `onControl` a parameter change says its value as the control does, the
// stored number in brackets.
DecodedMessage DecodeMessage(std::span<const std::uint8_t> message,
                             const ControlValueText& onControl = {});

// "F0 43 10 63 ..." (upper case, one blank between bytes).
std::string HexText(std::span<const std::uint8_t> bytes);

// At most this many bytes of a message are written out in a line. Every frame of the instrument
// fits; a foreign firmware or sample dump may be megabytes.
inline constexpr std::size_t ShownMessageBytes = 64;

// HexText of the first bytes, and the length after them when there are more:
// "F0 7E 01 ... (1048576 bytes)".
std::string HexPreview(std::span<const std::uint8_t> bytes, std::size_t shown = ShownMessageBytes);

// The bytes of hex text; pairs of digits may be separated by blanks, commas or nothing, and may
// carry a "0x" prefix. Nothing when anything else is in the text or a digit is left over.
std::optional<std::vector<std::uint8_t>> ParseHexText(std::string_view text);

} // namespace sonvirelle
