/*
 * Works the controls of the layer page and checks the stored values, the labels and the messages
 * sent. The expected messages come from a ReferenceBank on which the test calls the matching
 * setters directly, in the order in which the window should send them. Preparing a bank sends
 * messages too, so the logs must be cleared between preparation and action.
 */
#include "LayerTestSupport.h"

namespace sonvirelle::testing {
namespace {

using LayerArea = LayerWindow;

TEST_F(LayerArea, AllLayersCutoffReachesFourLayersWhileAMixKnobStaysOnItsLayer) {
    Open();
    Click("BtnLayerAllEdit");
    Turn("PotiLPFCutoff", 90);
    ReferenceBank reference;
    reference.Bank.SetFilterCutoff(0, 1, true, 90);
    EXPECT_EQ(Sent(), reference.Link.Sent);
    // One message for each layer, although the reference was called once for layer 1 with the
    // all-layers flag.
    EXPECT_EQ(Sent().size(), 4u);
    for (int layer = 1; layer <= 4; ++layer) {
        EXPECT_EQ(Bank().GetFilterCutoff(0, layer), 90) << layer;
    }
    ClearSent();
    Turn("PotiLyr2Reverb", 100);
    reference.Link.Sent.clear();
    reference.Bank.SetReverbSend(0, 2, 100);
    EXPECT_EQ(Sent(), reference.Link.Sent);
    EXPECT_EQ(Bank().GetReverbSend(0, 2), 100);
    // Layer 1 keeps its 40, so the strip's knob ignored the all-layers mode that is still on.
    EXPECT_EQ(Bank().GetReverbSend(0, 1), 40);
}

TEST_F(LayerArea, VoicePopupsStoreTheBankThenTheVoiceForAllLayers) {
    Open();
    const VoiceLists& voices = Window->Voices();
    ASSERT_GE(voices.VoiceBankKeys.size(), 3);
    // Gives layer 2 a voice of its own, so the layers differ before the all-layers choice. The
    // reference gets the same start below.
    Bank().SetVoiceNumber(0, 2, false, 5);
    Window->SelectPerformance(0);
    Window->ShowPerformance();
    ClearSent();
    Click("BtnLayerAllEdit");
    Choose("BtnOscBank", 3);
    // The namespace is needed, as plain LayerArea means the test fixture here. Popup entries count
    // from 1, so the third entry is key index 2.
    const auto [msb, lsb] = sonvirelle::LayerArea::VoiceBankCode(voices.VoiceBankKeys, 2);
    ReferenceBank reference;
    reference.Bank.SetVoiceNumber(0, 2, false, 5);
    reference.Link.Sent.clear();
    // The two parts join as seven-bit halves: the key "063-001" would give 63 * 128 + 1 = 8065.
    reference.Bank.SetVoiceBank(0, 1, true, msb * 128 + lsb);
    EXPECT_EQ(Sent(), reference.Link.Sent);
    EXPECT_EQ(State().LayerBankIndex, (std::array<int, 4>{2, 2, 2, 2}));
    EXPECT_EQ(Get<TVurxLCD>("LCDOscillator").Text(),
              (QStringList{voices.VoiceBankNames[2], voices.VoicePatchLists[2][0]}));

    ClearSent();
    reference.Link.Sent.clear();
    Choose("BtnOscPatch", 10);
    // The tenth entry of the popup is voice number 9.
    reference.Bank.SetVoiceNumber(0, 1, true, 9);
    EXPECT_EQ(Sent(), reference.Link.Sent);
    EXPECT_EQ(State().LayerPatch, (std::array<int, 4>{9, 9, 9, 9}));
    for (int layer = 1; layer <= 4; ++layer) {
        EXPECT_EQ(Bank().GetVoiceNumber(0, layer), 9);
        EXPECT_EQ(Bank().GetVoiceBank(0, layer), msb * 128 + lsb);
    }
    EXPECT_EQ(Get<TVurxLCD>("LCDOscillator").Text().value(1), voices.VoicePatchLists[2][9]);
}

TEST_F(LayerArea, VoiceBankCodeReadsTheKeyUpToItsFirstPartThatIsNoNumber) {
    // The second key keeps its 63 and gets 0 for the unreadable rest. In the third the first part
    // already fails, so its 005 is not used. Index 3 lies past the list and gives zeros.
    const QStringList keys{QStringLiteral("063-001"), QStringLiteral("063-x01"),
                           QStringLiteral("abc-005")};
    EXPECT_EQ(sonvirelle::LayerArea::VoiceBankCode(keys, 0), std::make_pair(63, 1));
    EXPECT_EQ(sonvirelle::LayerArea::VoiceBankCode(keys, 1), std::make_pair(63, 0));
    EXPECT_EQ(sonvirelle::LayerArea::VoiceBankCode(keys, 2), std::make_pair(0, 0));
    EXPECT_EQ(sonvirelle::LayerArea::VoiceBankCode(keys, 3), std::make_pair(0, 0));
}

TEST_F(LayerArea, NoteLimitsStayInOrderVelocityLimitsDoNot) {
    Open();
    Turn("PotiOscNoteHigh", 72);
    Turn("PotiOscNoteLow", 60);
    ASSERT_EQ(Label("PotiOscNoteLow"), QStringLiteral("C3"));
    ClearSent();
    // 74 passes the upper limit of 72, so the upper knob is pushed along to 74, shown as D4. The
    // low limit is sent first, then the high one.
    Turn("PotiOscNoteLow", 74);
    EXPECT_EQ(Label("PotiOscNoteHigh"), QStringLiteral("D4"));
    ReferenceBank reference;
    reference.Bank.SetNoteLimitLow(0, 1, false, 74);
    reference.Bank.SetNoteLimitHigh(0, 1, false, 74);
    EXPECT_EQ(Sent(), reference.Link.Sent);
    // The same from the other side: an upper limit of 50 pulls the lower one down from 74.
    Turn("PotiOscNoteHigh", 50);
    EXPECT_EQ(Get<TVurxPoti>("PotiOscNoteLow").Position(), 50);
    EXPECT_EQ(Bank().GetNoteLimitLow(0, 1), 50);

    // The same two knobs now set velocity limits, where low 100 above high 20 is allowed. The note
    // limit must stay at 50, or the knob would still write to the hidden view's value.
    Click("BtnOscVelocity");
    Turn("PotiOscNoteLow", 100);
    Turn("PotiOscNoteHigh", 20);
    EXPECT_EQ(Bank().GetVelLimitLow(0, 1), 100);
    EXPECT_EQ(Bank().GetVelLimitHigh(0, 1), 20);
    EXPECT_EQ(Bank().GetNoteLimitLow(0, 1), 50);
}

TEST_F(LayerArea, ViewButtonsRelabelAndRefillTheDualUseKnobsAndSendNothing) {
    Open();
    // Values off their centre, to make the labels telling: 76 shows as 76 - 64 = +12, an offset of
    // 70 as +6, and a detune of 143 as (143 - 128) / 10 = +1.5.
    Bank().SetNoteShift(0, 1, false, 76);
    Bank().SetDetune(0, 1, false, 143);
    Bank().SetVelSenseDepth(0, 1, false, 30);
    Bank().SetVelSenseOffset(0, 1, false, 70);
    ClearSent();
    Click("BtnOscVelocity");
    EXPECT_EQ(Get<TVurxImg>("ImageVelocity").ActRow(), 1);
    EXPECT_FALSE(Get<TVurxBtn>("BtnOscNote").Switched());
    EXPECT_EQ(Label("PotiOscNoteLow"), QStringLiteral("1"));
    EXPECT_EQ(Label("PotiOscDetuneTones"), QStringLiteral("30"));
    EXPECT_EQ(Label("PotiOscDetuneFine"), QStringLiteral("+6"));
    EXPECT_EQ(Get<TVurxPoti>("PotiOscDetuneFine").Maximum(), 127);
    Click("BtnOscNote");
    EXPECT_EQ(Get<TVurxImg>("ImageVelocity").ActRow(), 0);
    EXPECT_EQ(Label("PotiOscNoteLow"), QStringLiteral("C-2"));
    EXPECT_EQ(Label("PotiOscDetuneTones"), QStringLiteral("+12"));
    EXPECT_EQ(Label("PotiOscDetuneFine"), QStringLiteral("+1.5"));
    // The view already shown is reloaded from the performance.
    EXPECT_TRUE(Sent().empty());
    // Written past the knobs, so the page does not follow until the button is pressed. The write
    // itself sends a message, hence the clearing after it.
    Bank().SetNoteShift(0, 1, false, 52);
    ClearSent();
    Click("BtnOscNote");
    // Pressing the button of the view already shown must not switch it off.
    EXPECT_TRUE(Get<TVurxBtn>("BtnOscNote").Switched());
    EXPECT_EQ(Label("PotiOscDetuneTones"), QStringLiteral("-12"));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(LayerArea, SwitchesAndControllerKnobsStoreTheirValues) {
    Open();
    Click("BtnOscPoly");
    EXPECT_EQ(Bank().GetPolyMode(0, 1), 0);
    Turn("PotiMWPitchMod", 100);
    EXPECT_EQ(Bank().GetMWPitchMod(0), 100);
    Turn("PotiFCVariDepth", 0);
    EXPECT_EQ(Bank().GetFCVariDepth(0), 0);
    // The reference repeats the three edits in the order of the clicks, since the whole message
    // lists are compared.
    ReferenceBank reference;
    reference.Bank.SetPolyMode(0, 1, false, 0);
    reference.Bank.SetMWPitchMod(0, 100);
    reference.Bank.SetFCVariDepth(0, 0);
    EXPECT_EQ(Sent(), reference.Link.Sent);
}

} // namespace
} // namespace sonvirelle::testing
