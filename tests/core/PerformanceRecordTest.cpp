/*
 * Pins the byte layout of a performance record and the contents of the default one. Other code
 * finds fields by these offsets, so a moved block or a changed default fails here with its byte
 * number.
 */
#include "PerformanceRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace sonvirelle {
namespace {

TEST(PerformanceRecord, LayerBlocksFollowTheControllers) {
    // The common part takes bytes 0 to 83 and each layer 45 bytes, so layer n starts at 84 + 45 *
    // (n - 1). The last check shows that layer 4 ends exactly where the record does.
    EXPECT_EQ(LayerOffset(1), 84);
    EXPECT_EQ(LayerOffset(2), 129);
    EXPECT_EQ(LayerOffset(3), 174);
    EXPECT_EQ(LayerOffset(4), 219);
    EXPECT_EQ(LayerOffset(4) + static_cast<int>(LayerSize), static_cast<int>(PerfSize));
}

TEST(PerformanceRecord, BlocksTileTheRecordWithoutGaps) {
    int next = 0;
    for (const BlockLayout& block : Blocks) {
        // Each block must start where the one before it ended; a gap or an overlap shows at the
        // first block that is out of place.
        EXPECT_EQ(block.offset, next);
        next += block.size;
    }
    EXPECT_EQ(next, static_cast<int>(PerfSize));
    EXPECT_EQ(Blocks[1].userBankReceiveSize, 21);
}

struct InitField {
    int offset;
    int value;
};

// Field values of the default performance, read from the record layout table.
TEST(PerformanceRecord, InitPerfHoldsTheDefaultOfEveryField) {
    const PerformanceRecord record = MakeInitPerf();
    EXPECT_EQ(std::string(record.begin(), record.begin() + 8), "InitPerf");
    // Runs of equal fields are sampled at their ends, such as 10 and 25 for the scene knobs.
    // Two-byte values appear as halves: 65 and 0 at byte 54 make 65 * 128 = 8320.
    const InitField common[] = {
        {8, 0},   {9, 100}, {10, 64}, {25, 64}, {33, 64}, {34, 0},  {35, 0},   {36, 1}, {38, 2},
        {40, 3},  {41, 0},  {42, 64}, {45, 64}, {46, 0},  {47, 0},  {48, 101}, {49, 9}, {50, 7},
        {51, 0},  {52, 1},  {53, 0},  {54, 65}, {55, 0},  {56, 5},  {57, 0},   {58, 0}, {69, 0},
        {70, 64}, {71, 64}, {72, 0},  {73, 40}, {74, 0},  {75, 64}, {76, 10},  {77, 0}, {78, 66},
        {79, 64}, {80, 0},  {81, 0},  {82, 0},  {83, 0},
    };
    for (const InitField& field : common) {
        EXPECT_EQ(record[field.offset], field.value) << "record byte " << field.offset;
    }
    // Offsets count from the start of a layer. Bytes 5 and 6 are nibbles: 8 * 16 + 0 = 128.
    const InitField layer[] = {
        {0, 0},   {1, 0},   {2, 0},   {3, 1},   {4, 64},   {5, 8},   {6, 0},    {7, 100},
        {8, 64},  {9, 64},  {10, 64}, {11, 0},  {12, 127}, {13, 0},  {14, 40},  {15, 127},
        {16, 2},  {17, 64}, {21, 64}, {22, 1},  {23, 64},  {27, 1},  {28, 127}, {29, 64},
        {30, 64}, {31, 3},  {32, 64}, {40, 64}, {41, 64},  {42, 64}, {43, 12},  {44, 54},
    };
    // All four layers must hold the same defaults.
    for (int n = 1; n <= LayerCount; ++n) {
        for (const InitField& field : layer) {
            EXPECT_EQ(record[LayerOffset(n) + field.offset], field.value)
                << "layer " << n << " byte " << field.offset;
        }
    }
}

} // namespace
} // namespace sonvirelle
