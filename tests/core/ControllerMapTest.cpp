#include "ControllerMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sonvirelle {
namespace {

using Message = std::vector<std::uint8_t>;

Message Cc(int channel, int number, int value) {
    return {static_cast<std::uint8_t>(0xB0 + channel - 1), static_cast<std::uint8_t>(number),
            static_cast<std::uint8_t>(value)};
}

// A record whose parameters hold what a test sets, byte for byte as the bank keeps them.
struct Edited {
    PerformanceRecord Record{};
    void Set(Param param, int index, int value) {
        const ParameterDescriptor& row = Describe(param);
        const auto offset = static_cast<std::size_t>(row.RecordOffset(index));
        if (row.packing == Packing::Pair) {
            Record[offset] = static_cast<std::uint8_t>(value >> 7);
            Record[offset + 1] = static_cast<std::uint8_t>(value & 0x7F);
        } else {
            Record[offset] = static_cast<std::uint8_t>(value);
        }
    }
};

const ParameterTarget Cutoff2{Param::FilterCutoff, 2, false};
const ParameterTarget Tempo{Param::ArpTempo, 0, false};
const ParameterTarget Volume{Param::MasterVolume, 0, false};

ControllerMapping Mapping(ControllerSource source, ControllerMode mode, ControllerTarget target) {
    return {source, mode, target};
}

struct MoveCase {
    std::string name;
    ControllerMapping mapping;
    int current; // the target's value before the messages
    std::vector<Message> messages;
    std::vector<std::optional<int>> values; // what each message asks for (none: nothing)
};

class ControllerMapMoves : public ::testing::TestWithParam<MoveCase> {};

// Every mode with its edges; the map is taken over from the start (a mapping just added waits,
// so each case first catches the knob at the current value where it is absolute).
TEST_P(ControllerMapMoves, TurnMessagesIntoValuesInsideTheRange) {
    const MoveCase& test = GetParam();
    ControllerMap map;
    map.Add(test.mapping);
    const auto& target = std::get<ParameterTarget>(test.mapping.Target);
    Edited edited;
    edited.Set(target.Parameter, target.Index, test.current);
    map.Take(Cc(16, 99, 127), edited.Record); // nothing on an unmapped channel
    for (std::size_t step = 0; step < test.messages.size(); ++step) {
        const ControllerOutcome outcome = map.Take(test.messages[step], edited.Record);
        const auto* move = std::get_if<ParameterMove>(&outcome);
        SCOPED_TRACE("message " + std::to_string(step));
        ASSERT_EQ(move != nullptr, test.values[step].has_value());
        if (move != nullptr) {
            EXPECT_EQ(move->Target, target);
            EXPECT_EQ(move->Value, *test.values[step]);
            edited.Set(target.Parameter, target.Index, move->Value);
        }
    }
}

const ControllerSource Cc74{1, false, 74};
const ControllerSource Cc3{3, false, 3};
const ControllerSource Nrpn{1, true, 5 * 128 + 9};

INSTANTIATE_TEST_SUITE_P(
    Modes, ControllerMapMoves,
    ::testing::Values(
        // 0..127 over 0..127; another channel or controller says nothing.
        MoveCase{"Absolute",
                 Mapping(Cc74, ControllerMode::Absolute, Cutoff2),
                 64,
                 {Cc(1, 74, 64), Cc(1, 74, 0), Cc(1, 74, 127), Cc(2, 74, 5), Cc(1, 75, 5)},
                 {64, 0, 127, std::nullopt, std::nullopt}},
        // 0..127 spread over 0..16383: the top reaches the top.
        MoveCase{"AbsoluteOverAWideRange",
                 Mapping(Cc74, ControllerMode::Absolute, Tempo),
                 0,
                 {Cc(1, 74, 0), Cc(1, 74, 127), Cc(1, 74, 64)},
                 {0, 16383, 8256}},
        // Two's complement: 1..63 up, 127..65 down, clamped at the range's ends; 0 no step.
        MoveCase{"RelativeTwosComplementWrapsAndClamps",
                 Mapping(Cc74, ControllerMode::RelativeTwos, Cutoff2),
                 120,
                 {Cc(1, 74, 3), Cc(1, 74, 10), Cc(1, 74, 127), Cc(1, 74, 65), Cc(1, 74, 0),
                  Cc(1, 74, 64)},
                 {123, 127, 126, 63, std::nullopt, 0}},
        // Offset 64: 65 is one up, 63 one down.
        MoveCase{"RelativeOffset64",
                 Mapping(Cc74, ControllerMode::RelativeOffset64, Cutoff2),
                 2,
                 {Cc(1, 74, 65), Cc(1, 74, 63), Cc(1, 74, 0), Cc(1, 74, 127), Cc(1, 74, 64)},
                 {3, 2, 0, 63, std::nullopt}},
        // CC 3 the high half, CC 35 the low; a low half alone says nothing; the high half
        // alone moves at once, its low half then refines it.
        MoveCase{"FourteenBitHalfPairs",
                 Mapping(Cc3, ControllerMode::FourteenBit, Tempo),
                 0,
                 {Cc(3, 35, 100), Cc(3, 3, 0), Cc(3, 3, 64), Cc(3, 35, 1), Cc(3, 35, 127),
                  Cc(3, 3, 127), Cc(3, 35, 127), Cc(4, 35, 1)},
                 {std::nullopt, 0, 8192, 8193, 8319, 16256, 16383, std::nullopt}},
        // 14-bit over a 7-bit parameter: the high half decides.
        MoveCase{"FourteenBitOverAByte",
                 Mapping(Cc3, ControllerMode::FourteenBit, Cutoff2),
                 64,
                 {Cc(3, 3, 64), Cc(3, 35, 0), Cc(3, 3, 127), Cc(3, 35, 127)},
                 {64, 64, 126, 127}},
        // NRPN 5/9: selected by 99 and 98, its data entry the value; an RPN selection or the
        // null number take data entry away again.
        MoveCase{"NrpnSequence",
                 Mapping(Nrpn, ControllerMode::Absolute, Cutoff2),
                 10,
                 {Cc(1, 6, 10), Cc(1, 99, 5), Cc(1, 98, 9), Cc(1, 6, 10), Cc(1, 6, 90),
                  Cc(1, 96, 1), Cc(1, 97, 1), Cc(1, 97, 1), Cc(1, 101, 0), Cc(1, 6, 20),
                  Cc(1, 99, 5), Cc(1, 98, 9), Cc(1, 6, 30), Cc(1, 99, 127), Cc(1, 98, 127),
                  Cc(1, 6, 40), Cc(1, 99, 5), Cc(1, 98, 8), Cc(1, 6, 50)},
                 {std::nullopt, std::nullopt, std::nullopt, 10, 90, 91, 90, 89, std::nullopt,
                  std::nullopt, std::nullopt, std::nullopt, 30, std::nullopt, std::nullopt,
                  std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        MoveCase{"NrpnFourteenBit",
                 Mapping(Nrpn, ControllerMode::FourteenBit, Tempo),
                 128,
                 {Cc(1, 99, 5), Cc(1, 98, 9), Cc(1, 38, 5), Cc(1, 6, 1), Cc(1, 38, 2)},
                 {std::nullopt, std::nullopt, std::nullopt, 128, 130}}),
    [](const auto& info) { return info.param.name; });

TEST(ControllerMap, SoftTakeoverWaitsUntilTheKnobPassesTheValue) {
    ControllerMap map;
    map.Add(Mapping(Cc74, ControllerMode::Absolute, Cutoff2));
    Edited edited;
    edited.Set(Param::FilterCutoff, 2, 80);
    // Newly mapped: the knob at 20 does not pull the sound down to it.
    EXPECT_TRUE(std::holds_alternative<Absorbed>(map.Take(Cc(1, 74, 20), edited.Record)));
    EXPECT_TRUE(std::holds_alternative<Absorbed>(map.Take(Cc(1, 74, 70), edited.Record)));
    // From 70 to 85 it passes 80: taken over, and from then on it follows.
    EXPECT_EQ(map.Take(Cc(1, 74, 85), edited.Record),
              ControllerOutcome(ParameterMove{Cutoff2, 85}));
    EXPECT_EQ(map.Take(Cc(1, 74, 10), edited.Record),
              ControllerOutcome(ParameterMove{Cutoff2, 10}));

    // Another performance: held again, from above this time; reaching the value exactly takes.
    edited.Set(Param::FilterCutoff, 2, 40);
    map.ArmTakeover();
    EXPECT_TRUE(std::holds_alternative<Absorbed>(map.Take(Cc(1, 74, 90), edited.Record)));
    EXPECT_EQ(map.Take(Cc(1, 74, 40), edited.Record),
              ControllerOutcome(ParameterMove{Cutoff2, 40}));

    // A relative encoder needs no takeover: it steps from where the value is.
    map.Add(Mapping(Cc3, ControllerMode::RelativeTwos, Volume));
    edited.Set(Param::MasterVolume, 0, 100);
    map.ArmTakeover();
    EXPECT_EQ(map.Take(Cc(3, 3, 1), edited.Record), ControllerOutcome(ParameterMove{Volume, 101}));
}

TEST(ControllerMap, ButtonsActWhenPressedOnly) {
    ControllerMap map;
    map.Add(Mapping({1, false, 64}, ControllerMode::Absolute, ControllerAction::NextPerformance));
    map.Add(Mapping(Nrpn, ControllerMode::Absolute, ControllerAction::Undo));
    const PerformanceRecord record{};
    const ControllerOutcome next = ControllerAction::NextPerformance;
    EXPECT_EQ(map.Take(Cc(1, 64, 127), record), next);
    EXPECT_EQ(map.Take(Cc(1, 64, 127), record), ControllerOutcome(Absorbed{})); // still held
    EXPECT_EQ(map.Take(Cc(1, 64, 0), record), ControllerOutcome(Absorbed{}));
    EXPECT_EQ(map.Take(Cc(1, 65, 0), record), ControllerOutcome{}) << "not mapped";
    EXPECT_EQ(map.Take(Cc(1, 64, 100), record), next);
    map.Take(Cc(1, 99, 5), record);
    map.Take(Cc(1, 98, 9), record);
    EXPECT_EQ(map.Take(Cc(1, 6, 127), record), ControllerOutcome(ControllerAction::Undo));
}

TEST(ControllerMap, AControllerDoesOneThingAndAControlFollowsOne) {
    ControllerMap map;
    map.Add(Mapping(Cc74, ControllerMode::Absolute, Cutoff2));
    map.Add(Mapping(Cc3, ControllerMode::Absolute, Volume));
    map.Add(Mapping(Cc74, ControllerMode::Absolute, Tempo));            // Cutoff2 loses CC 74
    map.Add(Mapping({1, false, 20}, ControllerMode::Absolute, Volume)); // CC 3 lets go
    ASSERT_EQ(map.Mappings().size(), 2u);
    EXPECT_EQ(map.SourceOf(Tempo), Cc74);
    EXPECT_EQ(map.SourceOf(Volume), (ControllerSource{1, false, 20}));
    EXPECT_FALSE(map.SourceOf(Cutoff2));
    EXPECT_TRUE(map.Forget(Tempo));
    EXPECT_FALSE(map.Forget(Tempo));
    EXPECT_EQ(map.Mappings().size(), 1u);
}

TEST(ControllerMap, HearsTheControllerOfAnyMessageForLearning) {
    ControllerMap map;
    EXPECT_EQ(map.Hear(Cc(2, 74, 0)), (ControllerSource{2, false, 74}));
    EXPECT_FALSE(map.Hear(Cc(1, 99, 5)));
    EXPECT_FALSE(map.Hear(Cc(1, 98, 9)));
    EXPECT_EQ(map.Hear(Cc(1, 6, 64)), Nrpn);
    EXPECT_FALSE(map.Hear(Message{0x90, 60, 100})); // a note is played, not learned
    EXPECT_FALSE(map.Hear(Message{0xB0, 74}));      // cut short
}

TEST(ControllerMap, TargetsAndNamesAreCheckedAgainstTheCatalogue) {
    struct Case {
        const char* name;
        int index;
        bool all;
        std::optional<ParameterTarget> expected;
    };
    const Case cases[] = {
        {"FilterCutoff", 3, false, ParameterTarget{Param::FilterCutoff, 3, false}},
        {"FilterCutoff", 0, true, ParameterTarget{Param::FilterCutoff, 1, true}},
        {"FilterCutoff", 5, false, std::nullopt}, // no layer 5
        {"FilterCutoff", 0, false, std::nullopt}, // a layer parameter needs its layer
        {"MasterVolume", 0, false, Volume},
        {"MasterVolume", 2, false, std::nullopt}, // a common parameter has no index
        {"MasterVolume", 0, true, std::nullopt},
        {"KnobValue", 8, false, ParameterTarget{Param::KnobValue, 8, false}},
        {"KnobValue", 9, false, std::nullopt},
        {"NoSuchParameter", 1, false, std::nullopt},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(MakeParameterTarget(test.name, test.index, test.all), test.expected)
            << test.name << " " << test.index;
    }
    for (auto mode : {ControllerMode::Absolute, ControllerMode::RelativeTwos,
                      ControllerMode::RelativeOffset64, ControllerMode::FourteenBit}) {
        EXPECT_EQ(ModeFromName(ModeName(mode)), mode);
    }
    EXPECT_FALSE(ModeFromName("Absolute"));
    EXPECT_EQ(ActionFromName("PreviousPerformance"), ControllerAction::PreviousPerformance);
    EXPECT_FALSE(ActionFromName("Explode"));
    EXPECT_FALSE(IsValidSource({17, false, 1}));
    EXPECT_FALSE(IsValidSource({1, false, 128}));
    EXPECT_TRUE(IsValidSource({16, true, 16383}));
}

} // namespace
} // namespace sonvirelle
