/*
 * Checks how LayoutVariKnobs sets six knobs, their labels and a picture row for each of 64
 * variation types. One table gives the expected picture row, ranges and defaults by type, and a
 * second lists the enabled types by knob; the first test compares the window with both, and the
 * two with each other. The remaining tests cover label texts, the change from one range to
 * another, laying out without defaults, type numbers beyond the table, and that no message is
 * sent. Each layout starts from what the one before left in the knobs, so the order of calls
 * inside a test matters.
 */
#include "EffectsWindow.h"

namespace sonvirelle::testing {
namespace {

using VariationLayout = EffectsWindow;

// A knob's range and default position; a disabled knob is marked by Off.
struct Expected {
    // A negative minimum means that range and position are not checked. The ranges in the table
    // start at 0 or above, so -1 cannot be taken for one of them.
    int minimum;
    int maximum;
    int position;
    // Table entries with three numbers get true from here; Off and DryWetOff spell out false.
    bool enabled = true;
};
constexpr Expected Off{-1, -1, -1, false}; // the range is left as it was
// A disabled knob whose range is still fixed: unlike Off, its minimum of 0 passes the test's check
// for a range, so 0..1 at position 0 is compared too.
constexpr Expected DryWetOff{0, 1, 0, false};

struct TypeRow {
    // The row ImageVari has to show. Types can share one, as types 1 to 12 do with row 0.
    int pictureRow;
    // Indexed 0 to 5 in the order of Knob() and Label(); the sixth entry is knob 10.
    Expected knobs[6];
};

// The layout tables of the variation types, written out type by type.
const TypeRow Types[64] = {
    {26, {Off, Off, Off, Off, Off, DryWetOff}},
    {0, {{0, 69, 18}, {0, 10, 10}, {0, 63, 8}, {0, 52, 13}, {34, 60, 49}, {1, 127, 40}}},
    {0, {{0, 69, 25}, {0, 10, 10}, {0, 63, 28}, {0, 52, 6}, {34, 60, 46}, {1, 127, 40}}},
    {0, {{0, 69, 5}, {0, 10, 10}, {0, 63, 16}, {0, 52, 4}, {34, 60, 49}, {1, 127, 40}}},
    {0, {{0, 69, 12}, {0, 10, 10}, {0, 63, 5}, {0, 52, 4}, {34, 60, 38}, {1, 127, 40}}},
    {0, {{0, 69, 9}, {0, 10, 10}, {0, 63, 47}, {0, 52, 5}, {34, 60, 36}, {1, 127, 40}}},
    {0, {{0, 69, 19}, {0, 10, 10}, {0, 63, 16}, {0, 52, 7}, {34, 60, 54}, {1, 127, 40}}},
    {0, {{0, 69, 11}, {0, 10, 10}, {0, 63, 16}, {0, 52, 7}, {34, 60, 51}, {1, 127, 40}}},
    {0, {{0, 69, 25}, {0, 10, 10}, {0, 63, 6}, {0, 52, 8}, {34, 60, 49}, {1, 127, 40}}},
    {0, {{0, 69, 9}, {0, 10, 5}, {0, 63, 11}, {0, 52, 0}, {34, 60, 46}, {1, 127, 40}}},
    {0, {{0, 69, 48}, {0, 10, 6}, {0, 63, 19}, {0, 52, 0}, {34, 60, 44}, {1, 127, 40}}},
    {0, {{0, 69, 59}, {0, 10, 6}, {0, 63, 63}, {0, 52, 0}, {34, 60, 45}, {1, 127, 40}}},
    {0, {{0, 69, 3}, {0, 10, 6}, {0, 63, 3}, {0, 52, 0}, {34, 60, 34}, {1, 127, 40}}},
    {1,
     {{1, 14860, 3333},
      {1, 14860, 1667},
      {1, 14860, 5000},
      {1, 14860, 5000},
      {1, 127, 74},
      {1, 127, 32}}},
    {2,
     {{1, 14860, 2500},
      {1, 14860, 3750},
      {1, 14860, 3752},
      {1, 14860, 3750},
      {1, 127, 87},
      {1, 127, 32}}},
    {3, {{1, 7430, 1700}, {1, 127, 80}, {1, 7430, 1780}, {1, 127, 80}, {1, 10, 10}, {1, 127, 40}}},
    {4, {{1, 7430, 1700}, {1, 7430, 1750}, {1, 127, 111}, {0, 2, 1}, {1, 10, 10}, {1, 127, 32}}},
    {5, {{0, 5, 0}, {0, 44, 19}, {0, 10, 5}, {0, 63, 16}, {1, 127, 64}, {1, 127, 32}}},
    {5, {{0, 5, 2}, {0, 44, 7}, {0, 10, 10}, {0, 63, 16}, {1, 127, 64}, {1, 127, 32}}},
    {5, {{0, 1, 0}, {0, 44, 15}, {0, 10, 6}, {0, 63, 2}, {1, 127, 64}, {1, 127, 32}}},
    {5, {{0, 1, 1}, {0, 44, 19}, {0, 10, 8}, {0, 63, 3}, {1, 127, 64}, {1, 127, 32}}},
    {6, {{0, 127, 63}, {1, 127, 97}, {0, 52, 0}, {34, 60, 48}, Off, {1, 127, 64}}},
    {6, {{0, 127, 55}, {1, 127, 105}, {0, 52, 0}, {34, 60, 50}, Off, {1, 127, 64}}},
    {6, {{0, 127, 43}, {1, 127, 110}, {0, 52, 14}, {34, 60, 53}, Off, {1, 127, 64}}},
    {7, {{0, 127, 6}, {0, 127, 54}, {1, 127, 77}, {0, 127, 106}, Off, {1, 127, 64}}},
    {7, {{0, 127, 8}, {0, 127, 63}, {1, 127, 64}, {0, 127, 30}, Off, {1, 127, 64}}},
    {7, {{0, 127, 4}, {0, 127, 44}, {1, 127, 64}, {0, 127, 110}, Off, {1, 127, 64}}},
    {7, {{0, 127, 9}, {0, 127, 32}, {1, 127, 69}, {0, 127, 104}, Off, {1, 127, 64}}},
    {7, {{0, 127, 12}, {0, 127, 32}, {1, 127, 64}, {0, 127, 0}, Off, {1, 127, 127}}},
    {7, {{0, 127, 28}, {0, 127, 18}, {1, 127, 90}, {0, 127, 2}, Off, {1, 127, 84}}},
    {7, {{0, 127, 4}, {0, 127, 63}, {1, 127, 44}, {0, 127, 2}, Off, {1, 127, 127}}},
    {7, {{0, 127, 8}, {0, 127, 29}, {1, 127, 64}, {0, 127, 0}, Off, {1, 127, 127}}},
    {7, {{0, 127, 14}, {0, 127, 14}, {1, 127, 104}, {0, 127, 2}, Off, {1, 127, 96}}},
    {7, {{0, 127, 32}, {0, 127, 17}, {1, 127, 26}, {0, 127, 2}, Off, {1, 127, 96}}},
    {7, {{0, 127, 4}, {0, 127, 109}, {1, 127, 109}, {0, 127, 2}, Off, {1, 127, 127}}},
    {8, {{0, 127, 12}, {0, 127, 25}, {0, 127, 16}, Off, Off, {1, 127, 127}}},
    {9, {{14, 114, 54}, {0, 127, 0}, {0, 127, 0}, Off, Off, {1, 127, 64}}},
    {10, {{0, 127, 114}, {0, 1, 0}, Off, Off, Off, {1, 127, 64}}},
    {11, {{0, 127, 81}, {0, 127, 35}, Off, Off, Off, {1, 127, 127}}},
    {12, {{0, 127, 16}, {0, 127, 26}, {0, 127, 35}, {1, 127, 70}, Off, DryWetOff}},
    {13, {{0, 127, 83}, {0, 127, 56}, {0, 127, 0}, Off, Off, DryWetOff}},
    {14, {{0, 127, 76}, {0, 127, 80}, {0, 127, 32}, {0, 5, 5}, Off, DryWetOff}},
    {15, {{0, 127, 8}, {0, 127, 111}, {0, 127, 74}, {1, 127, 104}, Off, {1, 127, 64}}},
    {15, {{0, 127, 8}, {0, 127, 111}, {0, 127, 74}, {1, 127, 108}, Off, {1, 127, 64}}},
    {16, {{0, 127, 40}, {4, 40, 20}, {52, 76, 72}, {34, 60, 53}, {0, 127, 48}, {1, 127, 127}}},
    {16, {{0, 127, 40}, {4, 40, 20}, {52, 76, 72}, {34, 60, 53}, {0, 127, 48}, {1, 127, 127}}},
    {16, {{0, 127, 29}, {4, 40, 24}, {52, 76, 68}, {34, 60, 45}, {0, 127, 55}, {1, 127, 127}}},
    {17, {{0, 127, 39}, {0, 3, 1}, {34, 60, 48}, {0, 127, 55}, Off, {1, 127, 127}}},
    {18, {{52, 76, 70}, {14, 54, 34}, {52, 76, 60}, {10, 120, 10}, {52, 76, 70}, DryWetOff}},
    {19, {{4, 40, 28}, {52, 76, 70}, {28, 58, 46}, {52, 76, 70}, Off, DryWetOff}},
    {20, {{0, 127, 70}, {0, 127, 56}, {0, 127, 39}, {10, 120, 25}, Off, {1, 127, 127}}},
    {20, {{0, 127, 40}, {0, 127, 73}, {0, 127, 26}, {10, 120, 29}, Off, {1, 127, 127}}},
    {20, {{0, 127, 48}, {0, 127, 64}, {0, 127, 32}, {10, 120, 23}, Off, {1, 127, 127}}},
    {21, {{0, 127, 36}, {0, 127, 0}, {10, 120, 30}, Off, Off, {1, 127, 127}}},
    {21, {{0, 127, 68}, {0, 127, 18}, {10, 120, 60}, Off, Off, {1, 127, 127}}},
    {21, {{0, 127, 36}, {0, 127, 0}, {10, 120, 30}, Off, Off, {1, 127, 127}}},
    {21, {{0, 127, 45}, {0, 127, 18}, {10, 120, 28}, Off, Off, {1, 127, 127}}},
    {22, {{40, 88, 64}, {0, 127, 0}, {14, 114, 74}, {14, 114, 54}, {1, 127, 64}, {1, 127, 64}}},
    {22, {{40, 88, 65}, {0, 127, 50}, {14, 114, 67}, {14, 114, 61}, {1, 127, 87}, {1, 127, 32}}},
    {23, {{28, 58, 44}, {0, 127, 30}, {0, 127, 48}, Off, Off, DryWetOff}},
    {24, {{0, 19, 6}, {0, 15, 2}, {79, 121, 100}, {0, 7, 4}, {0, 127, 96}, DryWetOff}},
    {25, {{0, 19, 0}, {0, 15, 11}, {55, 97, 82}, {0, 127, 50}, Off, DryWetOff}},
    {26, {Off, Off, Off, Off, Off, DryWetOff}},
    {26, {Off, Off, Off, Off, Off, DryWetOff}},
};

// The types each knob is enabled for, as closed ranges.
const std::vector<std::pair<int, int>> EnabledFor[6] = {
    {{1, 61}},
    {{1, 61}},
    {{1, 36}, {39, 61}},
    {{1, 34}, {39, 39}, {41, 52}, {57, 58}, {60, 61}},
    {{1, 20}, {44, 46}, {48, 48}, {57, 58}, {60, 60}},
    {{1, 38}, {42, 47}, {50, 58}},
};

// Both ends count, so {48, 48} holds just type 48. With {1, 38}, {42, 47} and {50, 58}, type 40
// falls between the first two ranges and gives false.
bool Listed(const std::vector<std::pair<int, int>>& ranges, int type) {
    for (const auto& [first, last] : ranges) {
        if (type >= first && type <= last) {
            return true;
        }
    }
    return false;
}

TEST_F(VariationLayout, EveryTypeGivesEachKnobItsRangeStateDefaultAndPictureRow) {
    // Visited from the last to the first type and back, so every range is reached from others.
    std::vector<int> order;
    for (int type = 63; type >= 0; --type) {
        order.push_back(type);
    }
    // The way back takes the odd types only, so that they follow a different type than before:
    // type 3 comes after 4 on the way down and after 1 on the way up. Together that makes 64 + 32
    // = 96 layouts.
    for (int type = 1; type < 64; type += 2) {
        order.push_back(type);
    }
    for (const int type : order) {
        // With true the knobs go to the type's defaults, so the positions checked below do not
        // depend on what the previous type left.
        Effects->LayoutVariKnobs(type, true);
        const TypeRow& row = Types[type];
        EXPECT_EQ(Get<TVurxImg>("ImageVari").ActRow(), row.pictureRow) << type;
        // Ties VariTypeCodes to the same row that is written out here.
        EXPECT_EQ(Get<TVurxImg>("ImageVari").ActRow(), VariTypeCodes[type].pictureRow) << type;
        for (int knob = 0; knob < 6; ++knob) {
            const Expected& expected = row.knobs[knob];
            const bool enabled = expected.enabled;
            // Compares the two tables of this test with each other and touches no knob, so a slip
            // in just one of them is told apart from a wrong layout.
            EXPECT_EQ(Listed(EnabledFor[knob], type), enabled) << type << " " << knob;
            EXPECT_EQ(Knob(knob).isEnabled(), enabled) << type << " " << knob;
            if (!enabled) {
                EXPECT_EQ(Label(knob), QStringLiteral("--")) << type << " " << knob;
                // Holds for Off as well, whose range is not known here: the position is compared
                // with the knob's own minimum rather than with a number.
                EXPECT_EQ(Knob(knob).Position(), Knob(knob).Minimum()) << type << " " << knob;
            }
            // Off stops here, since its range is whatever an earlier type left. DryWetOff goes on
            // and must have 0..1 at 0.
            if (expected.minimum < 0) {
                continue;
            }
            EXPECT_EQ(Knob(knob).Minimum(), expected.minimum) << type << " " << knob;
            EXPECT_EQ(Knob(knob).Maximum(), expected.maximum) << type << " " << knob;
            EXPECT_EQ(Knob(knob).Position(), expected.position) << type << " " << knob;
        }
    }
}

TEST_F(VariationLayout, KnobsShowTheirDefaultsInTheTypesUnitsAndLists) {
    // The texts belong to the default positions in Types. Type 13 has knob 5 at 74, shown as 74 -
    // 64 = +10, and knob 1 at 3333 tenths of a millisecond, shown as 333ms; type 60 has knob 3 at
    // 100, shown as 100 - 127 = -27dB.
    const struct {
        int type;
        // For index 5 the text gives the distance from 64: 32 is D32>W, 64 is D=W and 127 is
        // D<W63.
        int knob; // 0..5: knobs 1..5 and 10
        const char* label;
    } cases[] = {
        {13, 0, "333ms"},   {13, 4, "+10"},    {13, 5, "D32>W"},  {15, 0, "170.0ms"},
        {15, 4, "1.0"},     {1, 0, "2.1s"},    {1, 1, "10"},      {1, 2, "12.7ms"},
        {1, 3, "90Hz"},     {1, 4, "5.6kHz"},  {1, 5, "D24>W"},   {3, 3, "32Hz"},
        {9, 3, "Thru"},     {60, 0, "7ms"},    {60, 1, "25ms"},   {60, 2, "-27dB"},
        {60, 3, "5.0"},     {60, 4, "96"},     {61, 2, "-45dB"},  {16, 3, "R"},
        {17, 0, "S-H"},     {18, 0, "Rdm"},    {18, 1, "1.2"},    {20, 0, "TypeB"},
        {21, 0, "198.5ms"}, {24, 0, "0.25Hz"}, {24, 3, "17.1ms"}, {24, 2, "+13"},
        {36, 0, "-10"},     {37, 1, "norm"},   {39, 3, "L<H6"},   {41, 3, "L/R"},
        {44, 2, "+8dB"},    {44, 1, "200Hz"},  {47, 1, "Stack"},  {48, 3, "1.0"},
        {50, 2, "720Hz"},   {57, 2, "+10Hz"},  {58, 0, "+1"},     {59, 0, "3.2kHz"},
        {25, 5, "D=W"},     {34, 5, "D<W63"},  {10, 2, "30.0ms"}, {22, 2, "Thru"},
    };
    for (const auto& expected : cases) {
        // Defaults are applied for each case, so the label does not rest on a position left by the
        // case before.
        Effects->LayoutVariKnobs(expected.type, true);
        EXPECT_EQ(Label(expected.knob), QString::fromUtf8(expected.label))
            << expected.type << " " << expected.knob;
    }
}

TEST_F(VariationLayout, NewRangesAreExactWhateverRangeCameBefore) {
    Effects->LayoutVariKnobs(19, true); // knob 1 0..1
    // The whole new range 14..114 lies above the old 0..1. A layout that held the new minimum
    // under the old maximum would end at 1 instead of 14.
    Effects->LayoutVariKnobs(36, true);
    EXPECT_EQ(Knob(0).Minimum(), 14);
    EXPECT_EQ(Knob(0).Maximum(), 114);
    Effects->LayoutVariKnobs(60, true); // knob 3 79..121
    Effects->LayoutVariKnobs(61, true); // knob 3 55..97, below the old minimum's reach
    // Here the two ranges overlap and the new one reaches lower: 55 must not be held at the old
    // minimum of 79.
    EXPECT_EQ(Knob(2).Minimum(), 55);
    EXPECT_EQ(Knob(2).Maximum(), 97);
    Effects->LayoutVariKnobs(13, true); // knob 1 up to 14860
    // The range shrinks from 1..14860 to 0..5, and nothing of the old maximum may remain.
    Effects->LayoutVariKnobs(17, true);
    EXPECT_EQ(Knob(0).Maximum(), 5);
}

TEST_F(VariationLayout, WithoutDefaultsKnobsKeepTheirPositionsMovedIntoTheNewRange) {
    Effects->LayoutVariKnobs(40, true); // knob 10 disabled: 0..1 at 0
    EXPECT_EQ(Knob(5).Maximum(), 1);
    // With false no defaults are applied: the position 0 from type 40 lies below the new minimum
    // and moves up to 1, where the default would have been 64.
    Effects->LayoutVariKnobs(24, false);
    EXPECT_EQ(Knob(5).Minimum(), 1);
    EXPECT_EQ(Knob(5).Maximum(), 127);
    EXPECT_EQ(Knob(5).Position(), 1);
    // A newly set position renews the label without another layout.
    Knob(5).SetPosition(64);
    EXPECT_EQ(Label(5), QStringLiteral("D=W"));

    // Type 24 lets knob 1 go to 127, so 120 is valid there but too high for type 1, which ends at
    // 69. The default of type 1 would be 18.
    Knob(0).SetPosition(120);
    Effects->LayoutVariKnobs(1, false); // knob 1 0..69
    EXPECT_EQ(Knob(0).Position(), 69);
    EXPECT_EQ(Label(0), QStringLiteral("30.0s"));
    // Disabled knobs show the dashes when laid out without defaults too.
    Effects->LayoutVariKnobs(40, false);
    EXPECT_EQ(Label(3), QStringLiteral("--"));
    EXPECT_EQ(Label(5), QStringLiteral("--"));
    Effects->LayoutVariKnobs(39, true);
    // The default here is 70, shown as L<H6; 64 is the middle, where both sides are equal.
    Knob(3).SetPosition(64);
    EXPECT_EQ(Label(3), QStringLiteral("L=H"));
}

TEST_F(VariationLayout, TypesOutsideTheTableTakeTheNearestBound) {
    // -5 is taken as type 0, which has its knobs off and picture row 26.
    Effects->LayoutVariKnobs(-5, true);
    EXPECT_FALSE(Knob(0).isEnabled());
    EXPECT_EQ(Get<TVurxImg>("ImageVari").ActRow(), 26);
    // Type 1 enables knob 1 and gives knob 10 the range 1..127 in between, so the checks after 99
    // cannot pass on what type 0 left.
    Effects->LayoutVariKnobs(1, true);
    Effects->LayoutVariKnobs(99, true);
    EXPECT_FALSE(Knob(0).isEnabled());
    // 99 is taken as type 63, where knob 10 is disabled with the range 0..1.
    EXPECT_EQ(Knob(5).Maximum(), 1);
}

TEST_F(VariationLayout, LayingOutSendsNothing) {
    // Compared with the count at this point rather than with zero, so messages from before the
    // layouts do not matter.
    const std::size_t before = Sent().size();
    for (int type = 0; type < 64; ++type) {
        // Even types are laid out with their defaults and odd ones without, which covers both ways
        // a layout can move the knobs.
        Effects->LayoutVariKnobs(type, type % 2 == 0);
    }
    EXPECT_EQ(Sent().size(), before);
}

} // namespace
} // namespace sonvirelle::testing
