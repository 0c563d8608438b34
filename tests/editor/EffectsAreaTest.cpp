/*
 * These tests press, choose and drag the effects controls of a real window and compare the outcome
 * in three places: the bank's stored values, the frames recorded by the fake MIDI output, and what
 * the widgets show. The list of sent frames only grows, so a test notes its length before a
 * gesture and looks at what was added after it. Expected frames come from Change and KnobFrames
 * and are compared as whole vectors, so their order counts as much as their content. Bank indices
 * and State() rows are 0-based, while the items passed to Choose are 1-based.
 */
#include "EffectsWindow.h"

namespace sonvirelle::testing {
namespace {

using EffectsArea = EffectsWindow;

// Split as Change splits a pair, 640 becomes the bytes 5 and 0 (5 * 128), and 8192 becomes 64 and
// 0.
constexpr int DelayLCR = 640;
constexpr int ThruValue = 8192;

// Builds the frames in knob order; the sixth position belongs to parameter 10, not 6.
std::vector<Bytes> KnobFrames(const std::array<int, 6>& positions) {
    // Must stay in the order of the names in EffectsWindow::Knob, since tests fill the positions
    // from Knob(0) to Knob(5).
    const Param params[] = {Param::VariationParam1, Param::VariationParam2,
                            Param::VariationParam3, Param::VariationParam4,
                            Param::VariationParam5, Param::VariationParam10};
    std::vector<Bytes> frames;
    for (std::size_t knob = 0; knob < positions.size(); ++knob) {
        frames.push_back(Change(params[knob], positions[knob]));
    }
    return frames;
}

// The knobs show what the performance and the instrument hold, not the layout's defaults.
TEST_F(EffectsArea, WindowStartsWithThePerformancesDelayLcrValuesAndSendsNothingForThem) {
    EXPECT_EQ(Get<TVurxLCD>("LCDEffects").Text(),
              QStringList({QStringLiteral("Hall 1"), QStringLiteral("Chorus 1"),
                           QStringLiteral("Delay L-C-R")}));
    EXPECT_EQ(Label(0), QStringLiteral("0ms")); // the nearest the knob reaches
    EXPECT_EQ(Label(1), Label(0));
    EXPECT_EQ(Label(4), QStringLiteral("-63"));
    EXPECT_EQ(Label(5), QStringLiteral("D63>W"));
    EXPECT_EQ(Get<TVurxImg>("ImageVari").ActRow(), 1);
    // Compares everything sent since SetUp, so a single parameter change caused by laying out the
    // knobs fails here.
    EXPECT_EQ(Sent(), StartupTraffic());
}

TEST_F(EffectsArea, ChoosingAVariationTypeStoresAndSendsTheTypeThenItsSixDefaults) {
    const std::size_t before = Sent().size();
    // Item 61 is row 60 of the 0-based table, the value ActVariType has below.
    Choose("BtnEffectsVariType", 61); // Compressor
    std::vector<Bytes> expected{Change(Param::VariationType, 10624)};
    // The positions reach the bank raw: the third is stored as 100 while its label reads -27dB.
    for (Bytes& frame : KnobFrames({6, 2, 100, 4, 96, 0})) {
        expected.push_back(frame);
    }
    EXPECT_EQ(SentSince(before), expected);
    EXPECT_EQ(Bank().GetVariationType(0), 10624);
    EXPECT_EQ(Bank().GetVariationParam3(0), 100);
    EXPECT_EQ(Label(2), QStringLiteral("-27dB"));
    EXPECT_EQ(Label(3), QStringLiteral("5.0"));
    EXPECT_EQ(EffectLine(3), QStringLiteral("Compressor"));
    EXPECT_EQ(Window->State().ActVariType, 60);
    EXPECT_TRUE(Get<TVurxBtn>("BtnEffectsVariOn").Switched());
    EXPECT_FALSE(Get<TVurxBtn>("BtnEffectsVariThru").Switched());
}

TEST_F(EffectsArea, ChoosingTheTypeAlreadyShownDoesNothing) {
    const std::size_t before = Sent().size();
    Choose("BtnEffectsRevType", 2); // Hall 1, shown since the start
    // Item 14 is row 13, Delay L-C-R, which the window shows from the start.
    Choose("BtnEffectsVariType", 14);
    EXPECT_TRUE(SentSince(before).empty());
    EXPECT_TRUE(Get<TVurxBtn>("BtnEffectsRevOn").Switched());
}

TEST_F(EffectsArea, ReverbAndChorusTypesAndOnOffStoreTheKeptTypeOrZero) {
    std::size_t before = Sent().size();
    Choose("BtnEffectsChoType", 5); // Chorus 4
    EXPECT_EQ(SentSince(before), std::vector<Bytes>{Change(Param::ChorusType, 8328)});
    EXPECT_EQ(EffectLine(2), QStringLiteral("Chorus 4"));

    before = Sent().size();
    // Switching off sends 0 but keeps the type, so the second click can send 8328 again without a
    // new choice.
    Click("BtnEffectsChoOn"); // off
    Click("BtnEffectsChoOn"); // on again: the chosen type comes back
    EXPECT_EQ(SentSince(before),
              (std::vector<Bytes>{Change(Param::ChorusType, 0), Change(Param::ChorusType, 8328)}));
    EXPECT_EQ(Bank().GetChorusType(0), 8328);
    EXPECT_EQ(EffectLine(2), QStringLiteral("Chorus 4"));

    before = Sent().size();
    Choose("BtnEffectsRevType", 1); // Off from the list switches the button off
    EXPECT_FALSE(Get<TVurxBtn>("BtnEffectsRevOn").Switched());
    // Choosing Off made 0 the kept type. The button therefore lights, yet the type sent and stored
    // is 0 once more, which gives two equal frames.
    Click("BtnEffectsRevOn"); // on, but no type was chosen since
    EXPECT_TRUE(Get<TVurxBtn>("BtnEffectsRevOn").Switched());
    EXPECT_EQ(SentSince(before),
              (std::vector<Bytes>{Change(Param::ReverbType, 0), Change(Param::ReverbType, 0)}));
    EXPECT_EQ(EffectLine(1), QStringLiteral("Off"));
    EXPECT_EQ(Bank().GetReverbType(0), 0);
}

TEST_F(EffectsArea, ThruFromTheListDisablesTheKnobsAndSwitchingItOffSendsThruAgain) {
    std::size_t before = Sent().size();
    Choose("BtnEffectsVariType", 64);
    EXPECT_TRUE(Get<TVurxBtn>("BtnEffectsVariThru").Switched());
    EXPECT_FALSE(Get<TVurxBtn>("BtnEffectsVariOn").Switched());
    // Only the first frame is pinned here; the type has to come before whatever follows it.
    EXPECT_EQ(SentSince(before).front(), Change(Param::VariationType, ThruValue));
    for (int knob = 0; knob < 6; ++knob) {
        EXPECT_FALSE(Knob(knob).isEnabled()) << knob;
        EXPECT_EQ(Label(knob), QStringLiteral("--")) << knob;
    }
    before = Sent().size();
    // Thru was picked as a type, so it is also the type that leaving Thru returns to: the On
    // button lights, but the value sent is ThruValue again.
    Click("BtnEffectsVariThru");
    EXPECT_TRUE(Get<TVurxBtn>("BtnEffectsVariOn").Switched());
    EXPECT_EQ(SentSince(before).front(), Change(Param::VariationType, ThruValue));
    EXPECT_EQ(EffectLine(3), QStringLiteral("Thru"));
}

TEST_F(EffectsArea, OffThenThruThenThruOffRestoresAndSendsTheKnobsFromBeforeOff) {
    // Straight up is the middle of the range: (1 + 127) / 2 = 64.
    Drag(Knob(4), {0, -10}); // knob 5 (1..127) straight up
    Drag(Knob(5), {-10, 0}); // knob 10 straight left
    const std::array<int, 6> kept = {Knob(0).Position(), Knob(1).Position(), Knob(2).Position(),
                                     Knob(3).Position(), Knob(4).Position(), Knob(5).Position()};
    // Both drags must have moved their knobs, or the restore checked at the end could pass without
    // anything having been kept.
    ASSERT_EQ(kept[4], 64);
    ASSERT_NE(kept[5], 32);
    EXPECT_EQ(Bank().GetVariationParam5(0), 64);
    EXPECT_EQ(Bank().GetVariationParam10(0), kept[5]);

    std::size_t before = Sent().size();
    Click("BtnEffectsVariOn"); // off
    // Off sends the type alone, with no knob frames.
    EXPECT_EQ(SentSince(before), std::vector<Bytes>{Change(Param::VariationType, 0)});
    EXPECT_EQ(EffectLine(3), QStringLiteral("Off"));
    EXPECT_EQ(Label(0), QStringLiteral("--"));
    EXPECT_FALSE(Knob(5).isEnabled());

    before = Sent().size();
    Click("BtnEffectsVariThru"); // through on: the first kept set stays
    EXPECT_EQ(SentSince(before), std::vector<Bytes>{Change(Param::VariationType, ThruValue)});
    // The knobs are already disabled and read "--" at this point. Keeping them a second time would
    // replace the dragged positions, and the restore below would lose them.
    EXPECT_TRUE(Window->State().VariKnobsKept);

    before = Sent().size();
    Click("BtnEffectsVariThru"); // through off
    // Leaving Thru goes back to the type from before Off, and the six kept positions follow it.
    std::vector<Bytes> expected{Change(Param::VariationType, DelayLCR)};
    for (Bytes& frame : KnobFrames(kept)) {
        expected.push_back(frame);
    }
    EXPECT_EQ(SentSince(before), expected);
    EXPECT_TRUE(Get<TVurxBtn>("BtnEffectsVariOn").Switched());
    // The kept set is used up by the restore, so the next switch-off can keep a fresh one.
    EXPECT_FALSE(Window->State().VariKnobsKept);
    // The range is laid out again for the type along with the position.
    EXPECT_EQ(Knob(0).Minimum(), 1);
    EXPECT_EQ(Knob(0).Maximum(), 14860);
    EXPECT_EQ(Knob(0).Position(), kept[0]);
    EXPECT_EQ(Label(0), QStringLiteral("0ms"));
    EXPECT_EQ(Label(4), QStringLiteral("0"));
    EXPECT_EQ(EffectLine(3), QStringLiteral("Delay L-C-R"));
}

TEST_F(EffectsArea, SendKnobsStoreAndSendTheirPosition) {
    const struct {
        const char* knob;
        Param param;
    } cases[] = {{"PotiEffectsChorusToRev", Param::ChorusToReverb},
                 {"PotiEffectsVariToRev", Param::VariationToReverb},
                 {"PotiEffectsVariToCho", Param::VariationToChorus}};
    for (const auto& send : cases) {
        // Counted anew for each knob, so each drag must add exactly one frame.
        const std::size_t before = Sent().size();
        Drag(Get<TVurxPoti>(send.knob), {10, 0}); // straight right: 105
        EXPECT_EQ(SentSince(before), std::vector<Bytes>{Change(send.param, 105)}) << send.knob;
        EXPECT_EQ(Bank().GetParam(send.param, 0), 105) << send.knob;
    }
}

TEST_F(EffectsArea, ShowingAPerformanceSetsTypesAndKnobsAndSendsNoParameterChange) {
    PerformanceRecord record = MakeInitPerf();
    // The whole record goes in first; copied later, it would overwrite the types and knob values
    // set below.
    Bank().CopyIn(5, record);
    // An unknown type falls back to row 0, which reads Off.
    Bank().SetChorusType(5, 2049);     // in no table
    Bank().SetVariationType(5, 10504); // Touch Wah 2
    // The third value, 200, lies above that knob's upper end of 120 on purpose.
    const int params[] = {70, 20, 200, 0, 0, 100};
    const Param names[] = {Param::VariationParam1, Param::VariationParam2, Param::VariationParam3,
                           Param::VariationParam4, Param::VariationParam5, Param::VariationParam10};
    for (std::size_t knob = 0; knob < 6; ++knob) {
        Bank().SetParam(names[knob], 5, 0, false, params[knob]);
    }
    // Leaves a kept set from another performance behind, which the last click of this test must
    // not bring back.
    Click("BtnEffectsVariOn"); // off: keeps performance 1's knobs
    const std::size_t before = Sent().size();
    Window->SelectPerformance(5);
    Window->ShowPerformance();
    for (const Bytes& frame : SentSince(before)) {
        // Selecting a performance may send other messages, so only the byte that marks a parameter
        // change is compared.
        EXPECT_NE(frame[2], ParamChangeHeader[2]) << "a parameter change was sent";
    }
    EXPECT_EQ(Window->State().ActVariType, 54);
    EXPECT_EQ(Window->State().ActChorusType, 0);
    EXPECT_EQ(EffectLine(2), QStringLiteral("Off"));
    EXPECT_EQ(EffectLine(3), QStringLiteral("Touch Wah 2"));
    EXPECT_EQ(Knob(0).Position(), 70);
    EXPECT_EQ(Knob(2).Position(), 120); // shown clamped, stored as it was
    EXPECT_EQ(Bank().GetVariationParam3(5), 200);
    // Position 100 is 36 above 64, hence the 36.
    EXPECT_EQ(Label(5), QStringLiteral("D<W36"));
    EXPECT_FALSE(Knob(3).isEnabled());
    EXPECT_FALSE(Get<TVurxBtn>("BtnEffectsVariOn").Switched()); // buttons are left alone

    // Switching on restores this performance's own knobs, not those kept from performance 1.
    Click("BtnEffectsVariOn");
    EXPECT_EQ(Bank().GetVariationParam1(5), 70);
    EXPECT_EQ(Bank().GetVariationParam10(5), 100);
    EXPECT_EQ(Knob(0).Position(), 70);
}

} // namespace
} // namespace sonvirelle::testing
