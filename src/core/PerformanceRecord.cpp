/*
 * Holds the constant bytes of the default performance and assembles them into a full record. The
 * longer blocks are joined at compile time from literal bytes and runs of one value. MakeInitPerf
 * then copies the three common blocks and four copies of one layer to the offsets given by the
 * layout in the header. Together they fill the record exactly: 52 + 23 + 9 + 4 x 45 = 264.
 */
#include "PerformanceRecord.h"

#include <algorithm>

namespace sonvirelle {

namespace {

// 64, the middle of the 7-bit range.
constexpr std::uint8_t Mid = 0x40;

template <std::size_t N> constexpr std::array<std::uint8_t, N> Filled(std::uint8_t value) {
    std::array<std::uint8_t, N> bytes{};
    bytes.fill(value);
    return bytes;
}

// The result's length is part of its type, so a byte too many or too few in a part stops the
// build: the common block needs 10 + 24 + 18 = 52. Being constexpr, it also lets the blocks be
// initialised before any dynamic initialisation runs.
template <std::size_t A, std::size_t B, std::size_t C>
constexpr std::array<std::uint8_t, A + B + C> Join(const std::array<std::uint8_t, A>& a,
                                                   const std::array<std::uint8_t, B>& b,
                                                   const std::array<std::uint8_t, C>& c) {
    std::array<std::uint8_t, A + B + C> joined{};
    std::copy(a.begin(), a.end(), joined.begin());
    std::copy(b.begin(), b.end(), joined.begin() + A);
    std::copy(c.begin(), c.end(), joined.begin() + A + B);
    return joined;
}

} // namespace

// "InitPerf", category 0, volume 100; three rows of eight knob values at 64; the Assign 2 slots
// pointing at layers 1..4; depths 64; Assign 1 type 0; tempo 101; arpeggio type 9, subdivision 7.
const std::array<std::uint8_t, 52> InitCommonBlock =
    Join(std::array<std::uint8_t, 10>{0x49, 0x6E, 0x69, 0x74, 0x50, 0x65, 0x72, 0x66, 0x00, 0x64},
         Filled<24>(Mid),
         std::array<std::uint8_t, 18>{0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x40, 0x40,
                                      0x40, 0x40, 0x00, 0x00, 0x65, 0x09, 0x07, 0x00});

// Opens with the three effect types as high and low 7 bits: 0x41, 0x00 is 65 x 128 = 8320, the
// ChorusType fallback in the catalogue. The twelve zeros are the six two-byte variation
// parameters.
const std::array<std::uint8_t, 23> InitEffectsBlock =
    Join(std::array<std::uint8_t, 6>{0x01, 0x00, 0x41, 0x00, 0x05, 0x00}, Filled<12>(0x00),
         std::array<std::uint8_t, 5>{0x40, 0x40, 0x00, 0x28, 0x00});

const std::array<std::uint8_t, 9> InitControllersBlock = {0x40, 0x0A, 0x00, 0x42, 0x40,
                                                          0x00, 0x00, 0x00, 0x00};

// Byte order follows OffsetInLayer in the catalogue. Detune is stored as nibbles, so 0x08, 0x00 at
// offset 5 means 128; the last two bytes are the EQ frequencies, 12 and 54.
const LayerBlock DefaultLayer = Join(
    std::array<std::uint8_t, 32>{0x00, 0x00, 0x00, 0x01, 0x40, 0x08, 0x00, 0x64, 0x40, 0x40, 0x40,
                                 0x00, 0x7F, 0x00, 0x28, 0x7F, 0x02, 0x40, 0x40, 0x40, 0x40, 0x40,
                                 0x01, 0x40, 0x40, 0x40, 0x40, 0x01, 0x7F, 0x40, 0x40, 0x03},
    Filled<11>(Mid), std::array<std::uint8_t, 2>{0x0C, 0x36});

PerformanceRecord MakeInitPerf() {
    PerformanceRecord record{};
    std::copy(InitCommonBlock.begin(), InitCommonBlock.end(), record.begin() + Blocks[0].offset);
    std::copy(InitEffectsBlock.begin(), InitEffectsBlock.end(), record.begin() + Blocks[1].offset);
    std::copy(InitControllersBlock.begin(), InitControllersBlock.end(),
              record.begin() + Blocks[2].offset);
    // Counts from 1 because LayerOffset does; layer 0 would give 39 and overwrite common bytes.
    // Layer 4 starts at 219 and ends with the record.
    for (int layer = 1; layer <= LayerCount; ++layer) {
        std::copy(DefaultLayer.begin(), DefaultLayer.end(), record.begin() + LayerOffset(layer));
    }
    return record;
}

} // namespace sonvirelle
