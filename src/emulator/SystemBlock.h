#pragma once

#include "TSystemSetup.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace sonvirelle {

// The instrument's system block: 26 one-byte settings at addresses 50 00 00..19. The editor only
// reads and writes the controller assignments; the other bytes are kept as they are received.
inline constexpr std::size_t SystemBlockSize = TSystemSetup::SystemBlockLength - BulkDumpOverhead;
using SystemBlock = std::array<std::uint8_t, SystemBlockSize>;

// Controller numbers of knobs 1..8 after a reset.
inline constexpr std::array<std::uint8_t, TSystemSetup::KnobCount> ResetKnobControlNumbers = {
    73, 80, 72, 17, 81, 74, 71, 18};

// The block as the instrument holds it after a reset: the controller numbers at their reset
// values, everything else 0.
constexpr SystemBlock MakeResetSystemBlock() {
    using Setup = TSystemSetup;
    SystemBlock block{};
    block[Setup::MWControlAddress] = 1;
    block[Setup::FootCtrlAddress] = 16;
    block[Setup::FootVolAddress] = 11;
    for (int knob = 1; knob <= Setup::KnobCount; ++knob) {
        block[Setup::KnobAddress(knob)] =
            ResetKnobControlNumbers[static_cast<std::size_t>(knob - 1)];
    }
    block[Setup::FootSwAddress] = 64;
    block[Setup::SceneMorphAddress] = 0;
    return block;
}

} // namespace sonvirelle
