#pragma once

#include <cstddef>
#include <cstdint>

namespace sonvirelle {

// The bytes a message with this status byte has, itself included (1 for SysEx: its end is F7).
constexpr std::size_t MidiMessageSize(std::uint8_t status) {
    switch (status >> 4) {
    case 0xC:
    case 0xD:
        return 2;
    case 0xF:
        return status == 0xF2 ? 3 : (status == 0xF1 || status == 0xF3) ? 2 : 1;
    default:
        return 3;
    }
}

} // namespace sonvirelle
