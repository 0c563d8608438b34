/*
 * Exercises the operations that derive new performances from existing ones (randomize, morph,
 * cross, nudge and climb) and checks the properties their results must share. Four fixed records,
 * A to D, serve as sources, and a table of named operations lets the general tests run the same
 * checks over each entry. A result is compared parameter by parameter with its sources, and is
 * also sent through a fake link into an emulated instrument, to show that its bytes survive the
 * trip. Seeds are fixed, so a statistical check gives the same outcome on each run.
 */
#include "Climb.h"
#include "Cross.h"
#include "FakeMidiLink.h"
#include "Morph.h"
#include "Mutation.h"
#include "TPerfBank.h"
#include "Zq4nEmulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace sonvirelle {
namespace {

using testing::Bytes;
using testing::FakeMidiLink;

// Index 0 is the default for parameters that exist once; a layer parameter needs its layer,
// counted from 1.
int Value(const PerformanceRecord& record, Param param, int index = 0) {
    return ReadParameter(record, Describe(param), index);
}
void Put(PerformanceRecord& record, Param param, int index, int value) {
    WriteParameter(record, Describe(param), index, value);
}

// A valid performance far from InitPerf: every explorable value somewhere else in its band,
// different per layer and per variant, its own name and spare bytes.
PerformanceRecord Varied(int variant, const char* name) {
    // Starting from the init performance leaves valid contents wherever the loop below writes
    // nothing.
    PerformanceRecord record = MakeInitPerf();
    int n = variant * 31;
    // The counter advances before the skip, so a skipped slot still shifts the values after it.
    // The first slot sees n = 17 for variant 0 and n = 48 for variant 1, which sets the records
    // apart.
    for (const ParameterSlot& slot : EveryParameterSlot()) {
        n += 17;
        // Fixed parameters keep their init value here, and voice banks are filled in further down
        // from a small known set.
        if (KindOf(slot.param) == ParamKind::Fixed || slot.param == Param::VoiceBank) {
            continue;
        }
        const ValueBand band = ExploreBand(slot.param);
        const std::span<const int> choices = ChoiceValues(slot.param);
        // Without a choice list the value wraps inside the band: for 0..127, n = 200 gives 72. The
        // cap of 300 keeps a wide band's values at its lower end. With a list, n picks an entry by
        // remainder, so a list of five and n = 48 gives entry 3.
        const int value = choices.empty() ? band.Min + n % (std::min(band.Max, 300) - band.Min + 1)
                                          : choices[static_cast<std::size_t>(n) % choices.size()];
        Put(record, slot.param, slot.index, value);
    }
    // A variation type with knobs in its ranges (Chorus 1: 0..127 each, dry/wet 1..127).
    Put(record, Param::VariationType, 0, variant == 2 ? 5 * 128 : 65 * 128);
    // A, B, C and D get 10, 30, 50 and 70. The morph test relies on these numbers, and on C alone
    // having the other variation type.
    for (Param knob : {Param::VariationParam1, Param::VariationParam2, Param::VariationParam3,
                       Param::VariationParam4, Param::VariationParam5, Param::VariationParam10}) {
        Put(record, knob, 0, 10 + 20 * variant);
    }
    for (int layer = 1; layer <= LayerCount; ++layer) {
        // For A, layers 1, 2 and 3 get 136, 264 and 8; B starts with 264. The remainder keeps the
        // banks to 8, 136 and 264, so a bank from outside this set is recognisable in a result.
        Put(record, Param::VoiceBank, layer, (variant + layer) % 3 * 128 + 8);
    }
    // This and the next line come after the loop and override what it may have put there: the
    // category runs from 3 for A to 6 for D, and layer 2's switch is 0 for A and C, 1 for B and D.
    Put(record, Param::Category, 0, 3 + variant);
    Put(record, Param::LayerSwitch, 2, variant % 2);
    // Copies exactly NameLength characters without looking for a terminator, so the caller must
    // pass a name padded with spaces to that length.
    std::copy(name, name + NameLength, record.begin());
    record[70] = static_cast<std::uint8_t>(variant);
    record[80] = static_cast<std::uint8_t>(variant + 1);
    return record;
}

const PerformanceRecord A = Varied(0, "Alpha   ");
const PerformanceRecord B = Varied(1, "Bravo   ");
const PerformanceRecord C = Varied(2, "Charlie ");
const PerformanceRecord D = Varied(3, "Delta   ");

// The bytes that are no parameter: the name and the two spare bytes.
bool SameNonParameterBytes(const PerformanceRecord& x, const PerformanceRecord& y) {
    // Parameter comparisons cannot see these bytes, so a result that took its name from the wrong
    // source would pass them unnoticed.
    return std::equal(x.begin(), x.begin() + NameLength, y.begin()) && x[70] == y[70] &&
           x[80] == y[80];
}

// Sends the record as the seven dumps and gives what the instrument then holds, after checking
// every frame is intact.
PerformanceRecord ThroughTheWire(const PerformanceRecord& record) {
    FakeMidiLink link;
    BankWorkspace workspace;
    TPerfBank bank(&link, workspace);
    // The record goes into slot 0 of a fresh workspace and is dumped from there. The link only
    // collects the frames, which the emulator then takes in the order they were sent.
    bank.CopyIn(0, record);
    bank.SendPerformance(0, 1, 0, 0);
    Zq4nEmulator instrument;
    EXPECT_EQ(link.Sent.size(), std::size_t{BlockCount});
    for (const Bytes& frame : link.Sent) {
        EXPECT_TRUE(BulkDumpIntact(frame));
        instrument.Receive(frame);
    }
    return instrument.EditBuffer();
}

// The instrument holding source, then sent only the parameters in which result differs, as the
// editor sends a result: what it then holds.
PerformanceRecord ThroughParameterChanges(const PerformanceRecord& source,
                                          const PerformanceRecord& result) {
    FakeMidiLink link;
    BankWorkspace workspace;
    TPerfBank bank(&link, workspace);
    bank.CopyIn(0, source);
    // The source must be dumped before the result replaces it in slot 0. Otherwise the dump would
    // already carry the result, and the parameter messages would prove nothing.
    bank.SendPerformance(0, 1, 0, 0);
    bank.CopyIn(0, result);
    for (const ParameterSlot& slot : EveryParameterSlot()) {
        // Slots that read the same are not sent, and bytes outside the parameters never are. The
        // result must therefore share those bytes with the source, or the final comparison fails.
        if (Value(source, slot.param, slot.index) != Value(result, slot.param, slot.index)) {
            bank.SendParameter(slot.param, 0, slot.index);
        }
    }
    Zq4nEmulator instrument;
    for (const Bytes& frame : link.Sent) {
        instrument.Receive(frame);
    }
    return instrument.EditBuffer();
}

using Operation = std::function<PerformanceRecord(std::uint64_t seed)>;
// One row of the table: a label for failure messages, the operation as a function of the seed, and
// the record it started from. Operations without randomness ignore the seed. A null source turns
// off the checks against a single origin.
struct Named {
    const char* name;
    Operation run;
    const PerformanceRecord* source; // where fixed values and the name must come from
};

ExploreLocks NoLocks() {
    return {};
}

// Both arrays hold copies made at start-up. Objects in one source file are initialised in order of
// definition, so these must stay below A to D or they would copy records not yet filled.
const std::array<PerformanceRecord, 4> Corners = {A, B, C, D};
const std::array<PerformanceRecord, 3> Favourites = {A, B, C};

const std::vector<Named>& Operations() {
    static const std::vector<Named> operations = {
        {"randomize 20",
         [](auto seed) {
             // The fields in order are the amount in percent, the seed, the locks and a list of
             // voice banks to jump to, empty here.
             return Mutate(A, {20, seed, NoLocks(), {}});
         },
         &A},
        {"randomize 100",
         [](auto seed) {
             return Mutate(A, {100, seed, NoLocks(), {}});
         },
         &A},
        {"morph pair", [](auto) { return MorphPair(A, B, 0.37); }, &A},
        {"morph corners", [](auto) { return MorphCorners(Corners, 0.2, 0.3); }, &A},
        {"cross", [](auto seed) { return CrossOf(Favourites, {.Seed = seed}); }, &A},
        {"cross sections",
         [](auto seed) { return CrossOf(Favourites, {.BySection = true, .Seed = seed}); }, &A},
        {"nudge toward", [](auto) { return Nudge(A, B, 0.3); }, &A},
        {"nudge away", [](auto) { return Nudge(A, B, -0.8); }, &A},
        {"climb first",
         [](auto seed) { return FirstRound(A, {.Candidates = 5, .Seed = seed}).back(); }, &A},
        {"climb next",
         [](auto seed) {
             // Two favourites out of eight candidates are kept at the front, so the last one is
             // newly bred. It may descend from either, hence the null source.
             return NextRound(std::span(Favourites).first(2), {.Candidates = 8, .Seed = seed})
                 .back();
         },
         nullptr},
    };
    return operations;
}

// Every result is a performance the instrument can take: every value one exploring may give,
// the variation knobs those of a source of the same variation type, fixed values, the name and
// the spare bytes from the source; the seven dumps carry it whole, and so do the parameter
// changes of what differs from the source.
TEST(Explore, EveryResultIsAValidPerformanceThatTravelsWhole) {
    for (const Named& operation : Operations()) {
        for (std::uint64_t seed : {1u, 2u, 77u}) {
            SCOPED_TRACE(std::string(operation.name) + " seed " + std::to_string(seed));
            const PerformanceRecord result = operation.run(seed);
            for (const ParameterSlot& slot : EveryParameterSlot()) {
                const int value = Value(result, slot.param, slot.index);
                // Voice banks and variation knobs are left out because their valid values depend
                // on the performance and not on a general band. The knobs get their own check
                // below.
                if (slot.param != Param::VoiceBank && !FollowsVariationType(slot.param)) {
                    ASSERT_TRUE(IsExploreValue(slot.param, value) ||
                                KindOf(slot.param) == ParamKind::Fixed)
                        << Describe(slot.param).name << " " << slot.index << " = " << value;
                }
                if (FollowsVariationType(slot.param)) {
                    // Between the knob settings of the sources that have this variation type.
                    int low = 1 << 14;
                    // Starting with low at 16384 and high at -1 makes the assertion fail if no
                    // corner has the result's type. With A's type, knob 2 may lie from 10 to 70,
                    // the span of A, B and D; with C's type it must be exactly 50.
                    int high = -1;
                    for (const PerformanceRecord& source : Corners) {
                        if (Value(source, Param::VariationType) ==
                            Value(result, Param::VariationType)) {
                            low = std::min(low, Value(source, slot.param));
                            high = std::max(high, Value(source, slot.param));
                        }
                    }
                    ASSERT_TRUE(value >= low && value <= high) << Describe(slot.param).name;
                }
                if (operation.source != nullptr && KindOf(slot.param) == ParamKind::Fixed) {
                    ASSERT_EQ(value, Value(*operation.source, slot.param, slot.index))
                        << Describe(slot.param).name;
                }
            }
            if (operation.source != nullptr) {
                // Checked before the parameter messages, which cannot repair a difference in these
                // bytes.
                EXPECT_TRUE(SameNonParameterBytes(result, *operation.source));
                EXPECT_EQ(ThroughParameterChanges(*operation.source, result), result);
            }
            EXPECT_EQ(ThroughTheWire(result), result);
        }
    }
}

TEST(Explore, TheSameSeedGivesTheSameResultAndAnotherSeedAnother) {
    for (const Named& operation : Operations()) {
        SCOPED_TRACE(operation.name);
        // Holds for the whole table, including operations that ignore the seed. Differing results
        // are asked only of those that draw at random.
        EXPECT_EQ(operation.run(5), operation.run(5));
    }
    EXPECT_NE(Mutate(A, {20, 5, {}, {}}), Mutate(A, {20, 6, {}, {}}));
    EXPECT_NE(CrossOf(Favourites, {.Seed = 5}), CrossOf(Favourites, {.Seed = 6}));
    EXPECT_NE(NextRound(Favourites, {.Seed = 5}), NextRound(Favourites, {.Seed = 6}));
}

TEST(Explore, NothingMovesWithoutAnAmountOrAStep) {
    EXPECT_EQ(Mutate(A, {0, 9, {}, {}}), A);
    EXPECT_EQ(Nudge(A, B, 0), A);
    EXPECT_EQ(CrossOf(std::span(&A, 1), {}), A);
    // With a bias of 1 everything comes from the first parent; with 0 and two parents, as used
    // further down, the second one supplies what is not fixed.
    EXPECT_EQ(CrossOf(Favourites, {.Bias = 1}), A);
    // No parents at all is not an error: the init performance comes back.
    EXPECT_EQ(CrossOf({}, {}), MakeInitPerf());
}

// A locked parameter or section stays whatever the operation; locking one changes nothing else.
TEST(Explore, LockedValuesNeverChangeAndALockChangesNothingElse) {
    ExploreLocks locks;
    locks.Parameters = {Param::FilterCutoff, Param::ReverbType, Param::VoiceNumber};
    locks.Sections[static_cast<std::size_t>(Section::Layer3)] = true;
    locks.Sections[static_cast<std::size_t>(Section::Arpeggio)] = true;
    // A is the first or only source of each result, so a locked value must equal A's. The settings
    // push hard the other way: full amounts, a full nudge and a bias of 0 would otherwise move it.
    // The indices 2 and 7 pick bred candidates, past the favourites kept at the front; the second
    // needs a default count of at least eight.
    const std::vector<std::pair<const char*, PerformanceRecord>> results = {
        {"randomize", Mutate(A, {100, 3, locks, {}})},
        {"cross", CrossOf(std::array{A, B}, {.Bias = 0, .Seed = 3, .Locks = locks})},
        {"nudge", Nudge(A, B, 1, locks)},
        {"climb", FirstRound(A, {.Candidates = 3, .AmountPercent = 100, .Locks = locks})[2]},
        {"climb next", NextRound(std::array{A, B}, {.AmountPercent = 100, .Locks = locks})[7]},
    };
    for (const auto& [name, result] : results) {
        for (const ParameterSlot& slot : EveryParameterSlot()) {
            if (locks.Kept(slot.param, slot.index)) {
                ASSERT_EQ(Value(result, slot.param, slot.index), Value(A, slot.param, slot.index))
                    << name << " " << Describe(slot.param).name << " " << slot.index;
            }
        }
    }
    // The voice number travels with its bank: locked, the bank stays too.
    const PerformanceRecord crossed = CrossOf(std::array{A, B}, {.Bias = 0, .Locks = locks});
    for (int layer = 1; layer <= LayerCount; ++layer) {
        // Only the number is in the locked list. Without the coupling, a bias of 0 would give
        // layer 1 B's bank 264 instead of A's 136.
        EXPECT_EQ(Value(crossed, Param::VoiceBank, layer), Value(A, Param::VoiceBank, layer));
    }
    // Each parameter draws on its own: the lock leaves every other value as it was.
    ExploreLocks one;
    one.Parameters = {Param::LFOSpeed};
    const PerformanceRecord free = Mutate(A, {60, 11, {}, {}});
    // The expected record is the unlocked result with A's LFO speeds put back. If a locked
    // parameter used up fewer random draws and so shifted those after it, other values would
    // differ and this would fail.
    PerformanceRecord expected = free;
    for (int layer = 1; layer <= LayerCount; ++layer) {
        Put(expected, Param::LFOSpeed, layer, Value(A, Param::LFOSpeed, layer));
    }
    EXPECT_EQ(Mutate(A, {60, 11, one, {}}), expected);
}

// The amount bounds the step of continuous values and the share of choices that jump; at 100 %
// the whole band is reachable.
TEST(Explore, TheAmountBoundsHowFarRandomizeGoes) {
    int jumps = 0;
    int choices = 0;
    int lowest = 127;
    int highest = 0;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        const PerformanceRecord near = Mutate(A, {10, seed, {}, {}});
        for (const ParameterSlot& slot : EveryParameterSlot()) {
            const int before = Value(A, slot.param, slot.index);
            const int after = Value(near, slot.param, slot.index);
            const ValueBand band = ExploreBand(slot.param);
            if (KindOf(slot.param) == ParamKind::Continuous && !FollowsVariationType(slot.param)) {
                // A band of 0..127 allows 127 / 10 + 1 = 13 steps at 10 %; the extra one leaves
                // room for rounding. Variation knobs are excluded, since they can change as a set
                // when the type jumps.
                ASSERT_LE(std::abs(after - before), (band.Max - band.Min) / 10 + 1)
                    << Describe(slot.param).name;
            } else if (KindOf(slot.param) == ParamKind::Choice &&
                       slot.param != Param::VariationType && slot.param != Param::VoiceBank) {
                ++choices;
                jumps += after != before ? 1 : 0;
            }
        }
        const int cutoff = Value(Mutate(A, {100, seed, {}, {}}), Param::FilterCutoff, 2);
        lowest = std::min(lowest, cutoff);
        highest = std::max(highest, cutoff);
    }
    // At 10 % about one choice in ten should differ, and 7 to 13 in a hundred pass. The cast
    // matters: integer division would give 0.
    EXPECT_NEAR(static_cast<double>(jumps) / choices, 0.10, 0.03);
    // Reaching within four steps of both ends over 300 seeds shows that full amount is not held
    // near A's own cutoff.
    EXPECT_LE(lowest, ExploreBand(Param::FilterCutoff).Min + 4);
    EXPECT_GE(highest, ExploreBand(Param::FilterCutoff).Max - 4);
}

// A voice bank jumps only to a bank the performance uses, or one of those given.
TEST(Explore, VoiceBanksJumpOnlyToKnownBanks) {
    std::set<int> used;
    for (int layer = 1; layer <= LayerCount; ++layer) {
        used.insert(Value(A, Param::VoiceBank, layer));
    }
    const std::vector<int> given = {5 * 128, 6 * 128 + 1};
    std::set<int> reached;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        const PerformanceRecord own = Mutate(A, {100, seed, {}, {}});
        const PerformanceRecord listed = Mutate(A, {100, seed, {}, given});
        for (int layer = 1; layer <= LayerCount; ++layer) {
            EXPECT_TRUE(used.contains(Value(own, Param::VoiceBank, layer)));
            reached.insert(Value(listed, Param::VoiceBank, layer));
        }
    }
    // Equality asks for two things: both given banks turn up, and no layer keeps its old bank at
    // 100 %. The given values, 640 and 769, are not among A's banks, so a leftover would show.
    EXPECT_EQ(reached, std::set<int>(given.begin(), given.end()));
}

TEST(Explore, MorphGivesTheCornersExactlyAndBlendsBetween) {
    // Corners with values outside their band (MIDI clock tempo, random pan) come back too.
    PerformanceRecord clocked = A;
    Put(clocked, Param::ArpTempo, 0, 0);
    Put(clocked, Param::Pan, 1, 0);
    // Detune 32 as a damaged file may hold it (low nibble byte above 15): its bytes stay.
    clocked[static_cast<std::size_t>(LayerOffset(2) + 5)] = 0;
    // A well-formed pair for 32 would be 2 and 0. A morph that read the value and wrote it back
    // would normalise the bytes, and the whole-record comparisons at the corner would fail.
    clocked[static_cast<std::size_t>(LayerOffset(2) + 6)] = 32;
    EXPECT_EQ(MorphPair(clocked, B, 0), clocked);
    EXPECT_EQ(MorphPair(clocked, B, 1), B);
    // Positions outside 0..1 are clamped to the nearer end, with no extrapolation.
    EXPECT_EQ(MorphPair(clocked, B, -3), clocked);
    EXPECT_EQ(MorphPair(clocked, B, 7), B);
    const std::array<PerformanceRecord, 4> corners = {clocked, B, C, D};
    EXPECT_EQ(MorphCorners(corners, 0, 0), clocked);
    // The first coordinate moves from A's side to B's, the second from the A and B edge to the C
    // and D edge.
    EXPECT_EQ(MorphCorners(corners, 1, 0), B);
    EXPECT_EQ(MorphCorners(corners, 0, 1), C);
    EXPECT_EQ(MorphCorners(corners, 1, 1), D);

    const PerformanceRecord middle = MorphPair(clocked, B, 0.25);
    const auto mean = [](int a, int b) {
        // Rounds once, after weighting: 10 and 30 give 7.5 + 7.5 = 15.
        return static_cast<int>(std::lround(0.75 * a + 0.25 * b));
    };
    EXPECT_EQ(Value(middle, Param::FilterCutoff, 3),
              mean(Value(A, Param::FilterCutoff, 3), Value(B, Param::FilterCutoff, 3)));
    EXPECT_EQ(Value(middle, Param::Detune, 1),
              mean(Value(A, Param::Detune, 1), Value(B, Param::Detune, 1)));
    EXPECT_EQ(Value(middle, Param::ArpTempo), 0); // nearest corner's clock
    EXPECT_EQ(Value(middle, Param::ArpType), Value(A, Param::ArpType));
    EXPECT_EQ(Value(MorphPair(clocked, B, 0.75), Param::ArpType), Value(B, Param::ArpType));
    // Same variation type: the knobs blend; another type: the nearest corner's whole program.
    EXPECT_EQ(Value(middle, Param::VariationParam2), mean(10, 30));
    EXPECT_EQ(Value(MorphPair(A, C, 0.4), Param::VariationParam2), 10);
    EXPECT_EQ(Value(MorphPair(A, C, 0.6), Param::VariationType), 5 * 128);
    EXPECT_EQ(Value(MorphPair(A, C, 0.6), Param::VariationParam2), 50);
    // The pad's centre is the mean of the four.
    const PerformanceRecord centre = MorphCorners(Corners, 0.5, 0.5);
    int sum = 0;
    for (const PerformanceRecord& corner : Corners) {
        sum += Value(corner, Param::AEGRelease, 2);
    }
    // Dividing by 4.0 keeps the fraction for rounding, so a sum of 10 gives 2.5 and then 3, where
    // integer division would give 2.
    EXPECT_EQ(Value(centre, Param::AEGRelease, 2), static_cast<int>(std::lround(sum / 4.0)));
}

TEST(Explore, CrossTakesEachUnitFromOneParent) {
    const PerformanceRecord second = CrossOf(std::array{A, B}, {.Bias = 0});
    for (const ParameterSlot& slot : EveryParameterSlot()) {
        // Fixed parameters stay with the first parent even when the bias hands everything else to
        // the second.
        const PerformanceRecord& expected = KindOf(slot.param) == ParamKind::Fixed ? A : B;
        EXPECT_EQ(Value(second, slot.param, slot.index), Value(expected, slot.param, slot.index));
    }
    // By section, each layer comes whole from one parent; over seeds both parents give some.
    std::set<int> parentsSeen;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const PerformanceRecord child =
            CrossOf(std::array{A, B}, {.BySection = true, .Seed = seed});
        // One layer 2 value identifies the parent, and the loop then holds the rest of the layer
        // to it. This needs A and B to differ in that value; if they were equal, each child would
        // count as A's.
        const bool fromA = Value(child, Param::LFOSpeed, 2) == Value(A, Param::LFOSpeed, 2);
        const PerformanceRecord& parent = fromA ? A : B;
        parentsSeen.insert(fromA ? 0 : 1);
        for (const ParameterSlot& slot : EveryParameterSlot()) {
            if (SectionOf(slot.param, slot.index) == Section::Layer2 &&
                KindOf(slot.param) != ParamKind::Fixed) {
                ASSERT_EQ(Value(child, slot.param, slot.index),
                          Value(parent, slot.param, slot.index));
            }
        }
    }
    EXPECT_EQ(parentsSeen.size(), 2u);
}

TEST(Explore, NudgeStepsTowardOrAwayInsideTheBand) {
    const PerformanceRecord toward = Nudge(A, B, 1);
    for (const ParameterSlot& slot : EveryParameterSlot()) {
        const PerformanceRecord& expected = KindOf(slot.param) == ParamKind::Fixed ? A : B;
        EXPECT_EQ(Value(toward, slot.param, slot.index), Value(expected, slot.param, slot.index))
            << Describe(slot.param).name;
    }
    const PerformanceRecord away = Nudge(A, B, -0.5);
    for (const ParameterSlot& slot : EveryParameterSlot()) {
        if (KindOf(slot.param) == ParamKind::Continuous && !FollowsVariationType(slot.param)) {
            const int a = Value(A, slot.param, slot.index);
            const int b = Value(B, slot.param, slot.index);
            const int moved = Value(away, slot.param, slot.index);
            // Equality is allowed because a value already at the end of its band cannot move
            // further away: 127 against 100 stays at 127.
            EXPECT_GE(std::abs(moved - b), std::abs(a - b)) << Describe(slot.param).name;
            EXPECT_TRUE(ExploreBand(slot.param).Holds(moved));
        } else {
            // Moving away has no meaning for choices, and variation knobs belong to their type, so
            // both keep A's value.
            EXPECT_EQ(Value(away, slot.param, slot.index), Value(A, slot.param, slot.index));
        }
    }
}

TEST(Explore, AClimbRoundKeepsItsFavouritesAndBreedsNewCandidates) {
    const std::vector<PerformanceRecord> first = FirstRound(A, {.Candidates = 32});
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(std::count(first.begin(), first.end(), A), 0);
    // The number of candidates is limited to 1..127, so 0 still gives one and 500 gives 127.
    EXPECT_EQ(FirstRound(A, {.Candidates = 0}).size(), 1u);
    EXPECT_EQ(FirstRound(A, {.Candidates = 500}).size(), 127u);

    for (std::size_t count = 1; count <= 4; ++count) {
        const std::array<PerformanceRecord, 4> favourites = {first[3], first[9], first[20], B};
        const std::vector<PerformanceRecord> next =
            NextRound(std::span(favourites).first(count), {.Candidates = 16, .Seed = 4});
        ASSERT_EQ(next.size(), 16u);
        // Favourites beyond the limit are not kept, so the expected count has to be capped in the
        // same way.
        const std::size_t kept = std::min<std::size_t>(count, MaxClimbFavourites);
        for (std::size_t i = 0; i < kept; ++i) {
            EXPECT_EQ(next[i], favourites[i]);
        }
        for (std::size_t i = kept; i < next.size(); ++i) {
            // Compared with all four records, including those not passed in this round, so a new
            // candidate may not be a plain copy of B either.
            EXPECT_EQ(std::count(favourites.begin(), favourites.end(), next[i]), 0);
        }
    }
    EXPECT_TRUE(NextRound({}, {}).empty());
    // Fewer candidates than favourites still keeps every favourite.
    EXPECT_EQ(NextRound(Favourites, {.Candidates = 1}).size(), 3u);
}

} // namespace
} // namespace sonvirelle
