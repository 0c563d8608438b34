#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sonvirelle {

// A performance is 264 bytes of 7-bit values in seven blocks. The same bytes are the bank-file
// record, the bulk-dump data and, by offset, the parameter addresses, so nothing is converted
// anywhere: files, dumps and parameter changes all read and write this layout.

inline constexpr std::size_t PerfSize = 264;
inline constexpr std::size_t LayerSize = 45;
inline constexpr int BankSize = 128;
inline constexpr int LayerCount = 4;
inline constexpr int BlockCount = 7;
inline constexpr std::size_t NameLength = 8;

using PerformanceRecord = std::array<std::uint8_t, PerfSize>;
using LayerBlock = std::array<std::uint8_t, LayerSize>;
using BankContents = std::array<PerformanceRecord, BankSize>;

// Record offset of the Layer block of layer 1..4.
constexpr int LayerOffset(int layer) {
    return 84 + static_cast<int>(LayerSize) * (layer - 1);
}

constexpr bool IsValidLayer(int layer) {
    return layer >= 1 && layer <= LayerCount;
}
constexpr bool IsValidSlot(int perf) {
    return perf >= 0 && perf < BankSize;
}

// One block of the record: where it lies and how many data bytes its bulk dump carries. A user
// bank of the instrument answers with a shorter Effects block (record bytes 52..72 only).
struct BlockLayout {
    int offset;
    int size;
    int userBankReceiveSize;
};

inline constexpr std::array<BlockLayout, BlockCount> Blocks = {{
    {0, 52, 52},              // Common
    {52, 23, 21},             // Effects
    {75, 9, 9},               // Controllers
    {LayerOffset(1), 45, 45}, // Layer 1
    {LayerOffset(2), 45, 45}, // Layer 2
    {LayerOffset(3), 45, 45}, // Layer 3
    {LayerOffset(4), 45, 45}, // Layer 4
}};

constexpr bool IsValidBlock(int block) {
    return block >= 0 && block < BlockCount;
}

// The constant blocks the default performance "InitPerf" is built from.
extern const std::array<std::uint8_t, 52> InitCommonBlock;
extern const std::array<std::uint8_t, 23> InitEffectsBlock;
extern const std::array<std::uint8_t, 9> InitControllersBlock;
extern const LayerBlock DefaultLayer;

// InitPerf: the three common constants and the default layer four times.
PerformanceRecord MakeInitPerf();

// A slot whose first name byte is 0 holds no performance.
constexpr bool IsEmptyPerformance(const PerformanceRecord& record) {
    return record[0] == 0;
}

} // namespace sonvirelle
