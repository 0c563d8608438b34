/*
 * Checks what selecting a performance sends and what showing it puts on the controls, which are
 * two separate steps. SelectPerformance() sends the performance and sets the editing state;
 * ShowPerformance() then fills the controls without sending. Expected messages come from a
 * separate reference bank that is given the same data, and are compared with the window's
 * recording.
 */
#include "LayerTestSupport.h"

namespace sonvirelle::testing {
namespace {

using ShowPerformance = LayerWindow;

TEST_F(ShowPerformance, SelectingSendsTheSevenBlocksOnlyAndReturnsToLayerOne) {
    Open();
    Bank().SetFilterCutoff(7, 1, false, 11);
    // Leaves the editor on all layers, so that the return to layer 1 by SelectPerformance() can be
    // seen.
    Click("BtnLayer3Edit");
    Click("BtnLayerAllEdit");
    ClearSent();
    Window->SelectPerformance(7);
    ReferenceBank reference;
    PerformanceRecord record{};
    Bank().CopyOut(7, record);
    // The record goes into slot 0 of the reference bank although the window uses 7; the messages
    // must match, as they address the edit buffer and not a slot.
    reference.Bank.CopyIn(0, record);
    reference.Bank.SendPerformance(0, 0, 0, 0);
    EXPECT_EQ(Sent(), reference.Link.Sent);
    EXPECT_EQ(Sent().size(), 7u);
    EXPECT_EQ(State().UndoPerf, record);
    EXPECT_EQ(State().ActLayer, 1);
    EXPECT_TRUE(Get<TVurxLed>("LedLayer1").Shining());
    EXPECT_FALSE(Get<TVurxLed>("LedLayerAll").Shining());

    ClearSent();
    Window->ShowPerformance();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Get<TVurxPoti>("PotiLPFCutoff").Position(), 11);
    // With all-layer editing off again, the knob changes layer 1 to 90 and leaves layer 2 at 64.
    Turn("PotiLPFCutoff", 90);
    EXPECT_EQ(Bank().GetFilterCutoff(7, 1), 90);
    EXPECT_EQ(Bank().GetFilterCutoff(7, 2), 64);
}

TEST_F(ShowPerformance, StoredValuesAppearOnTheMixStripAndLayerControls) {
    Open();
    Bank().SetPan(5, 2, 0);
    // One bit per layer, lowest bit first: 10 is binary 1010, which turns on layers 2 and 4, as
    // the porta array below expects.
    Bank().SetPortaSwitches(5, 10);
    Bank().SetLayerSwitch(5, 3, 0);
    Bank().SetVariationSend(5, 4, 0);
    Bank().SetEQBassFreq(5, 1, 4);
    Bank().SetMasterVolume(5, 90);
    Bank().SetMWFilterCtrl(5, 70);
    Bank().SetVoiceBank(5, 1, false, 127 * 128 + 127); // a bank the catalogue does not know
    Bank().SetVelLimitLow(5, 1, false, 33);
    // The mute is set before another performance is selected, and must be off afterwards. The
    // velocity button makes PotiOscNoteLow show the velocity limit 33.
    Click("BtnLyr1Mute");
    Click("BtnOscVelocity");
    ClearSent();
    Window->SelectPerformance(5);
    Window->ShowPerformance();
    EXPECT_TRUE(Get<TVurxBtn>("BtnLyr2RndPan").Switched());
    EXPECT_EQ(Label("PotiLyr2Pan"), QStringLiteral("CTR"));
    const bool porta[] = {false, true, false, true};
    for (int layer = 1; layer <= 4; ++layer) {
        const std::string column = std::to_string(layer);
        EXPECT_EQ(Get<TVurxBtn>("BtnLyr" + column + "Porta").Switched(), porta[layer - 1]);
        EXPECT_FALSE(Get<TVurxBtn>("BtnLyr" + column + "Mute").Switched());
        EXPECT_EQ(Get<TVurxBtn>("BtnLyr" + column + "On").Switched(), layer != 3);
        EXPECT_EQ(Get<TVurxBtn>("BtnLyr" + column + "Vari").Switched(), layer != 4);
    }
    EXPECT_EQ(Label("PotiLyr1BassFreq"), QStringLiteral("32"));
    EXPECT_EQ(Get<TVurxSlider>("SliderMasterVolume").PositionReverse(), 90);
    EXPECT_EQ(Get<TVurxPoti>("PotiMWFilterCtrl").Position(), 70);
    EXPECT_EQ(Get<TVurxPoti>("PotiOscNoteLow").Position(), 33);
    // The unknown bank falls back to index 0, so the oscillator display shows the first bank name.
    EXPECT_EQ(State().LayerBankIndex[0], 0);
    EXPECT_EQ(State().LayerOnSaved, (std::array<int, 4>{1, 1, 0, 1}));
    EXPECT_EQ(Get<TVurxLCD>("LCDOscillator").Text().value(0),
              Window->Voices().VoiceBankNames.value(0));
    // Performances are numbered from 0 inside and from 1 on the display, so 5 appears as 006.
    EXPECT_EQ(Get<TVurxLCD>("LCDPerformance").Text().value(0).left(4), QStringLiteral("006 "));
    EXPECT_TRUE(Sent().size() == 7u);
}

TEST_F(ShowPerformance, RestoringLayerSwitchesUnmutesThePerformanceLeft) {
    Open();
    Window->SelectPerformance(2);
    Window->ShowPerformance();
    Click("BtnLyr2Mute");
    EXPECT_EQ(Bank().GetLayerSwitch(2, 2), 0);
    ClearSent();
    Window->RestoreLayerSwitches();
    ReferenceBank reference;
    // The expected traffic is that of setting all four layer switches to 1, not just the switch of
    // the muted layer.
    for (int layer = 1; layer <= 4; ++layer) {
        reference.Bank.SetLayerSwitch(0, layer, 1);
    }
    // Performance 2 sits at the same address as any other in the edit buffer.
    EXPECT_EQ(Sent(), reference.Link.Sent);
    EXPECT_EQ(Bank().GetLayerSwitch(2, 2), 1);
    Window->SelectPerformance(4);
    Window->ShowPerformance();
    EXPECT_FALSE(Get<TVurxBtn>("BtnLyr2Mute").Switched());
}

} // namespace
} // namespace sonvirelle::testing
