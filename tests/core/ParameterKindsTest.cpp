/*
 * Checks the rules that exploring follows when it changes parameters: which are fixed, which
 * values a band or choice list allows, which section a parameter belongs to and what a lock holds
 * back. The tests walk the catalogue and the full list of parameter slots, so a new parameter is
 * checked without being added here, except in the final slot count. Values come from a default
 * record through ReadParameter, and the last test shows that WriteParameter puts them back in the
 * same form.
 */
#include "ParameterKinds.h"
#include "ExploreLocks.h"

#include <gtest/gtest.h>

#include <set>

namespace sonvirelle {
namespace {

// Every row of the catalogue says what exploring may do with it, and its band lies inside what
// the record can hold and holds the default performance's value.
TEST(ParameterKinds, EveryParameterHasAKindAndABandInsideItsRangeThatHoldsItsDefault) {
    const PerformanceRecord init = MakeInitPerf();
    for (const ParameterDescriptor& row : ParameterCatalogue()) {
        SCOPED_TRACE(std::string(row.name));
        const ValueBand band = ExploreBand(row.param);
        // The band of this packing counts layers from 0, as the record stores them, so the limits
        // are 0 and LayerCount - 1 instead of the row's own minimum and maximum.
        const int lowest = row.packing == Packing::Assign2Layer ? 0 : row.MinimumValue();
        const int highest =
            row.packing == Packing::Assign2Layer ? LayerCount - 1 : row.MaximumValue();
        EXPECT_LE(lowest, band.Min);
        EXPECT_LE(band.Min, band.Max);
        EXPECT_LE(band.Max, highest);
        // Parameters without a choice list skip this loop. One that has a list must be of the
        // Choice kind, and its band must span every listed value.
        for (int value : ChoiceValues(row.param)) {
            EXPECT_EQ(KindOf(row.param), ParamKind::Choice);
            EXPECT_TRUE(band.Holds(value)) << value;
        }
        const int index = row.scope == Scope::Common ? 0 : 1;
        // VoiceBank is exempt: its default need not be a value exploring would pick. ArpTempo is
        // left to the checks after the loop, which also pin its number: bytes 0 and 101 read as 0
        // * 128 + 101.
        if (row.param != Param::VoiceBank && row.param != Param::ArpTempo) {
            EXPECT_TRUE(IsExploreValue(row.param, ReadParameter(init, row, index)));
        }
    }
    EXPECT_EQ(ReadParameter(init, Describe(Param::ArpTempo), 0), 101);
    EXPECT_TRUE(IsExploreValue(Param::ArpTempo, 101));
}

// What would make a performance silent, unplayable or remapped is fixed or held to a band.
TEST(ParameterKinds, FixedAndBandsKeepThePerformanceAudibleAndPlayable) {
    for (Param param : {Param::Category, Param::LayerSwitch, Param::Assign1Type,
                        Param::Assign2Layer, Param::Assign2Type, Param::PitchBendRange}) {
        EXPECT_EQ(KindOf(param), ParamKind::Fixed) << Describe(param).name;
    }
    EXPECT_GE(ExploreBand(Param::MasterVolume).Min, 64);
    EXPECT_GE(ExploreBand(Param::LayerVolume).Min, 48);
    EXPECT_GT(ExploreBand(Param::FilterCutoff).Min, 0);
    EXPECT_GT(ExploreBand(Param::VelSenseOffset).Min, 0);
    // Whatever the limits become, the keys around middle C (60) and middle velocities play.
    EXPECT_LE(ExploreBand(Param::NoteLimitLow).Max, 48);
    // With the low limit at most 48 and the high limit at least 72, no two picks can cross, and
    // keys 48 to 72 sound whatever is chosen. The velocity limits below do the same for 32 to 96.
    EXPECT_GE(ExploreBand(Param::NoteLimitHigh).Min, 72);
    EXPECT_LE(ExploreBand(Param::VelLimitLow).Max, 32);
    EXPECT_GE(ExploreBand(Param::VelLimitHigh).Min, 96);
    // Effect types only take codes the instrument has.
    EXPECT_EQ(ChoiceValues(Param::ReverbType).size(), 13u);
    // Both halves fit in seven bits, yet the code is refused: a choice is tested against its list,
    // not against the range of its bytes.
    EXPECT_FALSE(IsExploreValue(Param::ReverbType, 3 * 128 + 7));
    EXPECT_FALSE(IsExploreValue(Param::VariationSend, 64));
    EXPECT_FALSE(IsExploreValue(Param::ArpSwitches, 3));
}

// The index matters only for layer parameters, where it becomes part of the section name, as in
// layer3 for LayerVolume with index 3.
TEST(ParameterKinds, SectionsFollowTheBlocksAndTheLayers) {
    struct Case {
        Param param;
        int index;
        const char* section;
    };
    const Case cases[] = {
        {Param::Category, 0, "common"},          {Param::SceneKnob, 16, "common"},
        {Param::Assign2Depth, 4, "common"},      {Param::MWPitchMod, 0, "common"},
        {Param::PortaTime, 0, "common"},         {Param::ArpTempo, 0, "arpeggio"},
        {Param::ArpSwitches, 0, "arpeggio"},     {Param::ReverbType, 0, "effects"},
        {Param::VariationParam10, 0, "effects"}, {Param::VariationToChorus, 0, "effects"},
        {Param::FCVariDepth, 0, "effects"},      {Param::VoiceBank, 1, "layer1"},
        {Param::LayerVolume, 3, "layer3"},       {Param::EQTrebleFreq, 4, "layer4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SectionName(SectionOf(c.param, c.index)), c.section) << Describe(c.param).name;
        // The name must lead back to the same section, since locks are stored by that name.
        EXPECT_EQ(FindSection(c.section), SectionOf(c.param, c.index));
    }
    // Section names match exactly, including case, and stop at the last layer.
    EXPECT_EQ(FindSection("layer5"), std::nullopt);
    EXPECT_EQ(FindSection("Common"), std::nullopt);
}

// Locks travel by name (settings, command line) and come back as they were.
TEST(ParameterKinds, LocksGoByNameAndComeBack) {
    ExploreLocks locks;
    // Parameter names ignore case but section names do not, which is why lfospeed is accepted here
    // and Layer2 refused below. Adding LFOSpeed a second time still succeeds.
    for (const char* name : {"lfospeed", "layer2", "effects", "LFOSpeed", "VoiceBank"}) {
        EXPECT_TRUE(locks.Add(name)) << name;
    }
    for (const char* name : {"", "layer0", "PerfName", "Layer2", "LFO Speed"}) {
        EXPECT_FALSE(locks.Add(name)) << name;
    }
    // Five accepted names leave four. Sections come before parameters whatever the order of
    // adding, and lfospeed comes back in the catalogue's spelling.
    EXPECT_EQ(locks.Names(),
              (std::vector<std::string>{"effects", "layer2", "LFOSpeed", "VoiceBank"}));
    ExploreLocks again;
    for (const std::string& name : locks.Names()) {
        again.Add(name);
    }
    EXPECT_EQ(again.Names(), locks.Names());
    EXPECT_TRUE(again.Locked(Param::LFOSpeed, 3));
    // Pan was never named; it is locked on layer 2 through that layer's section and stays free on
    // layer 1.
    EXPECT_TRUE(again.Locked(Param::Pan, 2));
    EXPECT_FALSE(again.Locked(Param::Pan, 1));
    EXPECT_TRUE(again.Locked(Param::ChorusType, 0));
    EXPECT_FALSE(again.Locked(Param::Category, 0));
    // Kept is wider than Locked: Category has no lock, but its kind is Fixed, so exploring must
    // leave it alone all the same.
    EXPECT_TRUE(again.Kept(Param::Category, 0));
}

// WriteParameter is ReadParameter's inverse at both ends of every band, and touches only the
// parameter's own bytes.
TEST(ParameterKinds, WriteParameterPacksWhatReadParameterUnpacks) {
    std::set<std::pair<int, int>> seen;
    for (const ParameterSlot& slot : EveryParameterSlot()) {
        // A pair of parameter and index that turned up twice would make insert report false.
        // Together with the count at the end, this rules out a duplicate hiding a missing slot.
        EXPECT_TRUE(seen.insert({static_cast<int>(slot.param), slot.index}).second);
        const ParameterDescriptor& row = Describe(slot.param);
        const ValueBand band = ExploreBand(slot.param);
        for (int value : {band.Min, band.Max}) {
            PerformanceRecord record = MakeInitPerf();
            const PerformanceRecord before = record;
            // Takes the value on ReadParameter's scale, so Assign2Layer counts from 0 here, unlike
            // in SetParam, which counts from 1.
            WriteParameter(record, row, slot.index, value);
            EXPECT_EQ(ReadParameter(record, row, slot.index), value) << row.name;
            const int at = row.RecordOffset(slot.index);
            for (int i = 0; i < static_cast<int>(PerfSize); ++i) {
                // The parameter's own bytes run from at up to, but not including, at +
                // ByteWidth(); a two-byte value at 52 leaves 51 and 54 to be compared.
                if (i < at || i >= at + row.ByteWidth()) {
                    ASSERT_EQ(record[static_cast<std::size_t>(i)],
                              before[static_cast<std::size_t>(i)])
                        << row.name << " byte " << i;
                }
            }
        }
    }
    // 4 layers x 43 layer parameters, 28 common, 8 knob values, 4 x 3 Assign 2, 16 scene knobs.
    EXPECT_EQ(EveryParameterSlot().size(), std::size_t{4 * 43 + 28 + 8 + 12 + 16});
}

} // namespace
} // namespace sonvirelle
