/*
 * Clicks the layer buttons of the editor window and checks three results: the record in the
 * performance bank, what the controls show, and the MIDI frames sent. The expected frames come
 * from a ReferenceBank that is given the same data and whose link records what it sends, so bytes
 * and order are both compared. Sent frames pile up in the scripted backend, which is why tests
 * call ClearSent after their setup. Bank() asks the state for the active bank at each call, so its
 * result can change during a test.
 */
#include "LayerTestSupport.h"

#include <QTemporaryDir>

#include <fstream>
#include <set>

namespace sonvirelle::testing {
namespace {

using LayerOperations = LayerWindow;

// Gives the frames that a full send of one performance must produce. The record goes into slot 0
// of a fresh bank whichever slot it came from, so a match for slot 100 also shows that the frames
// do not depend on the slot.
std::vector<Bytes> SevenBlocks(TPerfBank& bank, int perf) {
    ReferenceBank reference;
    PerformanceRecord record{};
    bank.CopyOut(perf, record);
    reference.Bank.CopyIn(0, record);
    reference.Bank.SendPerformance(0, 0, 0, 0);
    return reference.Link.Sent;
}

TEST_F(LayerOperations, TheShownLayerButtonOnlyEndsAllLayersEditing) {
    Open();
    Click("BtnLayer2Edit");
    Click("BtnLayerAllEdit");
    EXPECT_TRUE(State().AllLayersEdit);
    Bank().SetFilterCutoff(0, 2, false, 10);
    Bank().SetFilterCutoff(0, 3, false, 20);
    Click("BtnLayer2Edit");
    EXPECT_FALSE(State().AllLayersEdit);
    EXPECT_TRUE(Get<TVurxLed>("LedLayer2").Shining());
    EXPECT_FALSE(Get<TVurxLed>("LedLayerAll").Shining());
    // The bank already holds 10 for layer 2, yet the knob stays at 64: this click ends the mode
    // without reloading the controls. Choosing layer 3 below does reload them and shows 20.
    EXPECT_EQ(Get<TVurxPoti>("PotiLPFCutoff").Position(), 64);
    Click("BtnLayer3Edit");
    EXPECT_EQ(State().ActLayer, 3);
    EXPECT_EQ(Get<TVurxPoti>("PotiLPFCutoff").Position(), 20);
}

TEST_F(LayerOperations, NothingHappensWhileAllLayersAreEdited) {
    Open();
    Click("BtnLayerCopy");
    ASSERT_TRUE(Get<TVurxBtn>("BtnLayerPaste").isEnabled());
    // Layer 1 now differs from the copied block, so a paste that got through would put the old
    // cutoff back and show up as a changed record.
    Bank().SetFilterCutoff(0, 1, false, 3);
    ClearSent();
    PerformanceRecord before{};
    Bank().CopyOut(0, before);
    Click("BtnLayerAllEdit");
    for (const char* button : {"BtnLayerInit", "BtnLayerCopy", "BtnLayerPaste", "BtnLayerRnd"}) {
        Click(button);
    }
    PerformanceRecord after{};
    Bank().CopyOut(0, after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(LayerOperations, PasteCarriesALayerIntoAnotherBankPerformanceAndLayer) {
    Open();
    Bank().SetVoiceNumber(3, 1, false, 17);
    // A pan of 0 means random pan, which the test later sees as BtnLyr4RndPan being switched on.
    Bank().SetPan(3, 1, 0);
    Bank().SetLayerSwitch(3, 1, 0);
    Bank().SetLayerVolume(3, 1, 33);
    Window->SelectPerformance(3);
    Window->ShowPerformance();
    EXPECT_FALSE(Get<TVurxBtn>("BtnLayerPaste").isEnabled());
    Click("BtnLayerCopy");
    // Read before the bank changes, because Bank() refers to another bank afterwards.
    LayerBlock copied{};
    Bank().GetLayerData(3, 1, copied);

    State().ActBank = 2;
    Window->SelectPerformance(100);
    Window->ShowPerformance();
    Click("BtnLayer4Edit");
    ClearSent();
    Click("BtnLayerPaste");
    LayerBlock pasted{};
    Bank().GetLayerData(100, 4, pasted);
    EXPECT_EQ(pasted, copied);
    EXPECT_EQ(State().LayerPatch[3], 17);
    EXPECT_EQ(State().LayerOnSaved[3], 0);
    EXPECT_TRUE(Get<TVurxBtn>("BtnLyr4RndPan").Switched());
    EXPECT_FALSE(Get<TVurxBtn>("BtnLyr4On").Switched());
    EXPECT_EQ(Get<TVurxSlider>("SliderLyr4Volume").PositionReverse(), 33);
    EXPECT_EQ(Get<TVurxLCD>("LCDOscillator").Text().value(1),
              Window->Voices().VoicePatchLists[0][17]);
    EXPECT_EQ(Sent(), SevenBlocks(Bank(), 100));
}

TEST_F(LayerOperations, InitialiseGivesTheDefaultLayerAndOneBulkDump) {
    Open();
    Bank().SetVoiceNumber(0, 3, false, 40);
    Bank().SetLayerVolume(0, 3, 5);
    Click("BtnLayer3Edit");
    ClearSent();
    Click("BtnLayerInit");
    LayerBlock layer{};
    Bank().GetLayerData(0, 3, layer);
    EXPECT_EQ(layer, DefaultLayer);
    EXPECT_EQ(Get<TVurxSlider>("SliderLyr3Volume").PositionReverse(), 100);
    EXPECT_EQ(State().LayerPatch[2], 0);
    EXPECT_EQ(Sent(), SevenBlocks(Bank(), 0));
}

// What the window must have sent for a randomized layer: the stored values, in the order drawn,
// starting from the performance as it was before (the bank select re-sends the voice it had).
std::vector<Bytes> RandomizeFrames(const PerformanceRecord& before, TPerfBank& bank, int layer,
                                   bool envelopes) {
    ReferenceBank reference;
    TPerfBank& expected = reference.Bank;
    expected.CopyIn(0, before);
    expected.SetVoiceBank(0, layer, false, bank.GetVoiceBank(0, layer));
    expected.SetVoiceNumber(0, layer, false, bank.GetVoiceNumber(0, layer));
    // The drawn values cannot be known beforehand, so they are read back from the bank and
    // replayed here. This checks order and framing; the ranges have a test of their own.
    std::vector<Param> order{Param::PolyMode,     Param::LayerVolume,  Param::Pan,
                             Param::ChorusSend,   Param::ReverbSend,   Param::VariationSend,
                             Param::LFOPhaseMode, Param::FilterCutoff, Param::FilterResonance,
                             Param::LFOSpeed,     Param::LFOWaveform,  Param::LFOAmpMod,
                             Param::LFOPitchMod,  Param::LFOFilterMod};
    if (envelopes) {
        order.insert(order.end(),
                     {Param::AEGAttack, Param::AEGDecay, Param::AEGSustain, Param::AEGRelease,
                      Param::PEGInitLevel, Param::PEGAttackTime, Param::PEGAttackLevel,
                      Param::PEGDecayTime, Param::PEGReleaseTime, Param::PEGReleaseLevel,
                      Param::FEGAttack, Param::FEGDecay, Param::FEGSustain, Param::FEGRelease});
    }
    order.insert(order.end(),
                 {Param::EQBassGain, Param::EQTrebleGain, Param::EQBassFreq, Param::EQTrebleFreq});
    for (Param param : order) {
        expected.SetParam(param, 0, layer, false, bank.GetParam(param, 0, layer));
    }
    return reference.Link.Sent;
}

TEST_F(LayerOperations, RandomizeSendsInTheDrawOrderWithTheEnvelopesChosen) {
    Open();
    Click("BtnLayer2Edit");
    // Both rounds use the same window, so the second starts from the randomized record of the
    // first and needs its own snapshot.
    for (bool envelopes : {false, true}) {
        Window->Prefs().RandomizeAEG = envelopes;
        Window->Prefs().RandomizeFEG = envelopes;
        Window->Prefs().RandomizePEG = envelopes;
        PerformanceRecord before{};
        Bank().CopyOut(0, before);
        ClearSent();
        Click("BtnLayerRnd");
        // The sum below is 22 frames without envelopes and 36 with them.
        const std::vector<Bytes> expected = RandomizeFrames(before, Bank(), 2, envelopes);
        // The voice bank is a bank select pair followed by the voice number again.
        EXPECT_EQ(expected.size(), envelopes ? 3u + 1 + 14 + 14 + 4 : 3u + 1 + 14 + 4);
        EXPECT_EQ(Sent(), expected) << "envelopes " << envelopes;
        EXPECT_EQ(Get<TVurxPoti>("PotiLPFCutoff").Position(), Bank().GetFilterCutoff(0, 2));
        EXPECT_EQ(Get<TVurxPoti>("PotiLyr2Reverb").Position(), Bank().GetReverbSend(0, 2));
    }
    EXPECT_EQ(Bank().GetFilterCutoff(0, 1), 64);
}

TEST_F(LayerOperations, RandomizeCoversTheRangesAndNeverPicksAnEmptySlot) {
    Open();
    std::set<int> poly, waveforms, trebles;
    const VoiceLists& voices = Window->Voices();
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // A fixed seed before each click makes the 200 draws repeatable, so the sets below do not
        // vary from run to run.
        Layers->FixRandomSeed(seed);
        Click("BtnLayerRnd");
        poly.insert(Bank().GetPolyMode(0, 1));
        waveforms.insert(Bank().GetLFOWaveform(0, 1));
        trebles.insert(Bank().GetEQTrebleFreq(0, 1));
        // Characters 4 and 5 of a list entry, counted from 0, are dashes where the slot has no
        // voice.
        const QString entry =
            voices.VoicePatchLists[static_cast<std::size_t>(State().LayerBankIndex[0])]
                                  [Bank().GetVoiceNumber(0, 1)];
        ASSERT_NE(entry.mid(4, 2), QStringLiteral("--")) << entry.toStdString();
    }
    EXPECT_EQ(poly, (std::set<int>{0, 1}));
    EXPECT_EQ(waveforms, (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(trebles.contains(28) && trebles.contains(58));
}

TEST_F(LayerOperations, RandomizeEndsWhenTheDrawnBankHasNoNamedVoice) {
    QTemporaryDir folder;
    const QString catalogue = folder.filePath(QStringLiteral("Patches.dat"));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // catalogue before Open reads it.
    std::ofstream(catalogue.toStdString()) << "[BankNames]\n063-000=Empty\n[063-000]\n";
    Open(catalogue);
    Click("BtnLayerRnd");
    // The bank number is the first part times 128 plus the second: 063-000 gives 63 * 128 + 0 =
    // 8064.
    EXPECT_EQ(Bank().GetVoiceBank(0, 1), 63 * 128);
    EXPECT_GE(Bank().GetVoiceNumber(0, 1), 0);
    EXPECT_LE(Bank().GetVoiceNumber(0, 1), 127);
    EXPECT_EQ(Get<TVurxLCD>("LCDOscillator").Text().value(0), QStringLiteral("Empty"));
}

} // namespace
} // namespace sonvirelle::testing
