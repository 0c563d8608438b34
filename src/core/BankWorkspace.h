#pragma once

#include "PerformanceRecord.h"
#include "SysExFrames.h"

namespace sonvirelle {

// The working record and the frame buffer that both banks of the editor share. Every parameter
// access, send and single-performance transfer runs through ActivePerf, and every frame is built
// in SysExBuffer; a bulk receive gathers its seven blocks in ActivePerf. Because both banks use
// the same two buffers, bank operations must never interleave. The window owns one workspace and
// hands it to both banks.
struct BankWorkspace {
    PerformanceRecord ActivePerf{};
    SysExBufferArray SysExBuffer{};
};

} // namespace sonvirelle
