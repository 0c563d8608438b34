/*
 * Checks the display texts that stand for parameter values, where the index into a table is the
 * value itself. Tables are reached through functions returning a ValueTable reference, so the
 * tests hold function pointers and loop over them. Lengths are checked first, then single entries
 * at the ends and in the middle, then the order of numeric lists. The remaining tests cover the
 * lookups from type values to table indexes and the joined text of a list.
 */
#include "ValueTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sonvirelle {
namespace {

// Holds the function and not the table, so the table is fetched when the loop calls it; the name
// is there for the failure message.
struct Sized {
    const char* name;
    const ValueTable& (*table)();
    std::size_t size;
};

TEST(ValueTables, EveryTableHasItsFullLength) {
    const Sized tables[] = {
        {"Assign1Targets", Assign1Targets, 30},
        {"Assign2Targets", Assign2Targets, 30},
        {"ArpTypes", ArpTypes, 40},
        {"ArpDivisions", ArpDivisions, 10},
        {"Categories", Categories, 23},
        {"ReverbTypes", ReverbTypes, 13},
        {"ChorusTypes", ChorusTypes, 15},
        {"VariationTypes", VariationTypes, 64},
        {"NoteNames", NoteNames, 128},
        {"EqFrequencies", EqFrequencies, 61},
        {"PanPositions", PanPositions, 127},
        {"VariDryWet", VariDryWet, 127},
        {"VariLowHigh", VariLowHigh, 127},
        {"VariRevTimes", VariRevTimes, 70},
        {"VariDelays64", VariDelays64, 64},
        {"VariRoomSizes", VariRoomSizes, 45},
        {"VariDelays128", VariDelays128, 128},
        {"VariLfoFreqs", VariLfoFreqs, 128},
        {"VariModDelays", VariModDelays, 128},
        {"VariWahFreqs", VariWahFreqs, 128},
        {"VariAttackTimes", VariAttackTimes, 20},
        {"VariReleaseTimes", VariReleaseTimes, 16},
        {"VariRatios", VariRatios, 8},
    };
    for (const Sized& t : tables) {
        EXPECT_EQ(t.table().size(), t.size) << t.name;
    }
}

// Notes rise by twelve per octave from C-2 at 0: 60 is 5 * 12, which gives C3, and 127 is 10 * 12
// + 7, which gives G8. Pan has its centre at index 63, with 63 steps on either side.
TEST(ValueTables, EntriesSitAtTheirValues) {
    const struct {
        const ValueTable& (*table)();
        std::size_t index;
        const char* entry;
    } cases[] = {
        {NoteNames, 0, "C-2"},
        {NoteNames, 1, "C#-2"},
        {NoteNames, 12, "C-1"},
        {NoteNames, 24, "C0"},
        {NoteNames, 60, "C3"},
        {NoteNames, 127, "G8"},
        {EqFrequencies, 0, "Thru"},
        {EqFrequencies, 4, "32"},
        {EqFrequencies, 28, "500"},
        {EqFrequencies, 34, "1.0k"},
        {EqFrequencies, 40, "2.0k"},
        {EqFrequencies, 58, "16.0k"},
        {EqFrequencies, 60, "Thru"},
        {PanPositions, 0, "L63"},
        {PanPositions, 63, "CTR"},
        {PanPositions, 126, "R63"},
        {VariationTypes, 0, "Off"},
        {VariationTypes, 12, "Basement"},
        {VariationTypes, 13, "Delay L-C-R"},
        {VariationTypes, 36, "Ensemble Detune"},
        {VariationTypes, 62, "Voice Cancel"},
        {VariationTypes, 63, "Thru"},
        {VariDryWet, 0, "D63>W"},
        {VariDryWet, 63, "D=W"},
        {VariDryWet, 126, "D<W63"},
        {VariLowHigh, 64, "L<H1"},
        {Categories, 22, "Sq Sequence"},
        {ArpTypes, 39, "MuteLine"},
        {Assign2Targets, 29, "PEG Release Lvl"},
    };
    for (const auto& c : cases) {
        // Stops the test before an index beyond the table is used, as reading past the end would
        // be undefined.
        ASSERT_LT(c.index, c.table().size());
        EXPECT_EQ(c.table()[c.index], c.entry);
    }
}

TEST(ValueTables, CategoryCodesAreTheFirstTwoCharacters) {
    EXPECT_EQ(CategoryCode(0), "--");
    EXPECT_EQ(CategoryCode(1), "Pf");
    EXPECT_EQ(CategoryCode(22), "Sq");
    // The table has 23 entries, so 22 is the last valid value and 23 the first one to get the
    // fallback.
    EXPECT_EQ(CategoryCode(23), "--") << "a value no table names shows as no category";
}

// The numeric display lists rise steadily; a misprinted entry would show a wrong time or rate.
TEST(ValueTables, NumericVariationListsRise) {
    const ValueTable& (*lists[])() = {VariRevTimes,    VariDelays64,     VariRoomSizes,
                                      VariDelays128,   VariLfoFreqs,     VariModDelays,
                                      VariAttackTimes, VariReleaseTimes, VariRatios};
    for (auto list : lists) {
        const ValueTable& entries = list();
        for (std::size_t i = 1; i < entries.size(); ++i) {
            // stod reads the leading number and ignores text after it, and throws if there is
            // none. EqFrequencies could not be checked this way: "Thru" has no number, and "1.0k"
            // would read as 1, below the 500 before it. Equal neighbours fail too.
            EXPECT_LT(std::stod(entries[i - 1]), std::stod(entries[i]))
                << "entry " << i << " of a list starting " << entries[0];
        }
    }
}

TEST(ValueTables, TypeValuesLookUpTheirFirstEntry) {
    // Type values combine two seven-bit parts as high * 128 + low: 640 is 5 * 128 and finds entry
    // 13, and 1153 is 9 * 128 + 1 and finds entry 18. A value that no entry has, such as 5 or
    // 99999, gives index 0, so 0 does not tell an unknown value from a known first entry.
    const struct {
        int (*lookup)(int);
        int value;
        int index;
    } cases[] = {
        {ReverbTypeIndex, 128, 1},  {ReverbTypeIndex, 19 * 128, 12}, {ReverbTypeIndex, 5, 0},
        {ChorusTypeIndex, 8320, 1}, {ChorusTypeIndex, 72 * 128, 14}, {ChorusTypeIndex, 1, 0},
        {VariTypeIndex, 640, 13},   {VariTypeIndex, 1153, 18},       {VariTypeIndex, 8192, 63},
        {VariTypeIndex, 10504, 54}, {VariTypeIndex, 0, 0},           {VariTypeIndex, 99999, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.lookup(c.value), c.index) << "value " << c.value;
    }
    // Entries 0 and 63 share row 26, so a picture row cannot be turned back into a single type.
    EXPECT_EQ(VariTypeCodes[0].pictureRow, 26);
    EXPECT_EQ(VariTypeCodes[13].pictureRow, 1);
    EXPECT_EQ(VariTypeCodes[63].pictureRow, 26);
}

TEST(ValueTables, MapListsJoinEntriesWithCommas) {
    // Entries are joined as they stand, with no space after the comma and no comma at the end.
    EXPECT_EQ(MapListText(VariRatios()), "1.0,1.5,2.0,3.0,5.0,7.0,10.0,20.0");
}

} // namespace
} // namespace sonvirelle
