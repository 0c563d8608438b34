/*
 * Checks how a TPerfBank keeps its performances: setters write into a numbered slot and send the
 * change when there is a link, getters read the slot back, and CopyIn and CopyOut move whole
 * records. The working record behind ActivePerf is a separate store from the slots. Tests of calls
 * that must have no effect take a snapshot of every slot first and compare it afterwards. Where
 * framing matters, the bytes recorded by the fake link are compared as hex text.
 */
#include "TPerfBank.h"
#include "FakeMidiLink.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using testing::FakeMidiLink;
using testing::ToHex;

class Bank : public ::testing::Test {
protected:
    FakeMidiLink link;
    BankWorkspace workspace;
    TPerfBank bank{&link, workspace};

    // Returns a copy made through CopyOut, so a record taken before a change can be compared with
    // one taken after it.
    PerformanceRecord Slot(int perf) const {
        PerformanceRecord record{};
        bank.CopyOut(perf, record);
        return record;
    }

    std::vector<PerformanceRecord> AllSlots() const {
        std::vector<PerformanceRecord> slots;
        for (int perf = 0; perf < BankSize; ++perf) {
            slots.push_back(Slot(perf));
        }
        return slots;
    }

    std::vector<std::string> SentHex() const {
        std::vector<std::string> frames;
        for (const auto& frame : link.Sent) {
            frames.push_back(ToHex(frame));
        }
        return frames;
    }
};

TEST_F(Bank, ANewBankHoldsInitPerfInEverySlot) {
    EXPECT_EQ(bank.ActivePerf(), PerformanceRecord{}) << "the working record starts cleared";
    EXPECT_EQ(Slot(0), MakeInitPerf());
    EXPECT_EQ(Slot(127), MakeInitPerf());
    EXPECT_EQ(bank.GetPerfName(64), "InitPerf");
    EXPECT_EQ(bank.GetMasterVolume(64), 100);
    EXPECT_EQ(bank.GetLayerVolume(64, 3), 100);
    EXPECT_EQ(bank.GetArpTempo(64), 101);
    EXPECT_EQ(bank.GetDetune(64, 1), 128);
}

TEST_F(Bank, ClearingASlotMakesItEmpty) {
    // With true the slot becomes all zero bytes and its name reads as "--"; with false it gets the
    // initial performance back.
    bank.InitPerformance(9, true);
    EXPECT_EQ(Slot(9), PerformanceRecord{});
    EXPECT_EQ(bank.GetPerfName(9), "--");
    bank.InitPerformance(9, false);
    EXPECT_EQ(Slot(9), MakeInitPerf());
    EXPECT_TRUE(link.Sent.empty()) << "moving data never sends";
}

TEST_F(Bank, NamesArePaddedCutAndKeptSevenBit) {
    // A name fills exactly eight characters. "Pad" gains five spaces and the long one is cut after
    // its eighth letter, while 0xE4 and 0x01 each turn into one question mark, so the other
    // characters keep their positions.
    const struct {
        const char* text;
        const char* stored;
    } cases[] = {
        {"Pad", "Pad     "},
        {"", "        "},
        {"LongerThanEight", "LongerTh"},
        {"Br\xE4ss\x01", "Br?ss?  "},
    };
    for (const auto& c : cases) {
        bank.SetPerfName(3, c.text);
        EXPECT_EQ(bank.GetPerfName(3), c.stored) << '"' << c.text << '"';
    }
    EXPECT_NE(bank.GetPerfName(3), "--") << "a blank name is still a performance";
}

TEST_F(Bank, InvalidSlotsAreIgnored) {
    const auto before = AllSlots();
    bank.CopyPerformance(-1, 5);
    bank.CopyPerformance(5, 128);
    bank.SetMasterVolume(128, 3);
    bank.SetLFOSpeed(-1, 1, true, 3);
    bank.SetPerfName(128, "Nope");
    bank.InitPerformance(128, true);
    bank.InitLayer(-5, 1);
    PerformanceRecord zeros{};
    bank.CopyIn(128, zeros);
    EXPECT_EQ(AllSlots(), before);
    EXPECT_TRUE(link.Sent.empty());
    // Getters answer an invalid slot with a fallback that differs by parameter: an empty name, a
    // depth of 100, or the assign slot's own number.
    EXPECT_EQ(bank.GetPerfName(128), "");
    EXPECT_EQ(bank.GetVelSenseDepth(128, 1), 100);
    EXPECT_EQ(bank.GetAssign2Layer(128, 3), 3) << "the slot number is the fallback";
}

TEST_F(Bank, CopyPerformanceOntoItselfChangesNothing) {
    // Makes slot 3 differ from slot 4; with both still at their initial contents, the copy to 4
    // would pass even if nothing moved.
    bank.SetMasterVolume(3, 12);
    const auto before = AllSlots();
    bank.CopyPerformance(3, 3);
    EXPECT_EQ(AllSlots(), before);
    bank.CopyPerformance(3, 4);
    EXPECT_EQ(Slot(4), Slot(3));
}

TEST_F(Bank, LayerDataMovesAllFortyFiveBytes) {
    // The voice bank sits in the first two bytes of the layer and the treble frequency in its
    // last, at offset 44, so a copy that misses either end of the block shows up. The bank number
    // 8 * 128 + 3 is stored as 8 and 3.
    bank.SetVoiceBank(0, 2, false, 8 * 128 + 3);
    bank.SetLayerSwitch(0, 2, 0);
    bank.SetEQTrebleFreq(0, 2, 40);
    LayerBlock layer{};
    bank.GetLayerData(0, 2, layer);
    bank.SetLayerData(layer, 0, 4);
    // One record is kept for the comparison because each Slot call returns a new object, and
    // iterators of different objects must not be combined into a range.
    const PerformanceRecord record = Slot(0);
    EXPECT_TRUE(std::equal(record.begin() + LayerOffset(2), record.begin() + LayerOffset(3),
                           record.begin() + LayerOffset(4)));
    EXPECT_EQ(bank.GetVoiceBank(0, 4), 8 * 128 + 3);
    EXPECT_EQ(bank.GetLayerSwitch(0, 4), 0);

    bank.InitLayer(0, 4);
    EXPECT_TRUE(
        std::equal(DefaultLayer.begin(), DefaultLayer.end(), Slot(0).begin() + LayerOffset(4)));
}

TEST_F(Bank, CopyInAndOutRoundTripWithoutTouchingTheWorkingRecord) {
    PerformanceRecord record = MakeInitPerf();
    record[9] = 17;
    record[80] = 99; // spare bytes travel too
    // Fills the working record with a value that the copied record does not have at byte 0, so an
    // unwanted write there would be seen.
    bank.ActivePerf().fill(5);
    bank.CopyIn(11, record);
    PerformanceRecord back{};
    bank.CopyOut(11, back);
    EXPECT_EQ(back, record);
    EXPECT_EQ(bank.ActivePerf()[0], 5);
}

TEST_F(Bank, WithoutAPortSettersStillStore) {
    TPerfBank offline(nullptr, workspace);
    // The true flag applies the cutoff to every layer, which is why layer 4 reads back 90 although
    // layer 1 was named.
    offline.SetFilterCutoff(0, 1, true, 90);
    offline.SetPerfName(0, "Offline");
    EXPECT_EQ(offline.GetFilterCutoff(0, 4), 90);
    EXPECT_EQ(offline.GetPerfName(0), "Offline ");
    EXPECT_EQ(offline.BuildBulkDump(0, 0, true, 0, 0), 63) << "built, nowhere to send";
}

TEST_F(Bank, VoiceBankSendsBothBankBytesThenTheVoiceNumberAgain) {
    bank.SetVoiceNumber(0, 2, false, 17);
    // Drops the frame sent by SetVoiceNumber, leaving only what the bank change sends. That is 08
    // and 03 for the two parts of the bank, then 11, the stored voice number 17, repeated.
    link.Sent.clear();
    bank.SetVoiceBank(0, 2, false, 8 * 128 + 3);
    EXPECT_EQ(SentHex(),
              (std::vector<std::string>{"F0 43 10 63 60 02 00 08 F7", "F0 43 10 63 60 02 01 03 F7",
                                        "F0 43 10 63 60 02 02 11 F7"}));
    EXPECT_EQ(bank.GetVoiceNumber(0, 2), 17);
}

TEST_F(Bank, AllLayersWritesAndSendsEveryLayerInOrder) {
    // With the flag set, the layer argument 3 does not narrow the write: four frames go out, for
    // layers 1 to 4, each with 90 as 5A.
    bank.SetLFOSpeed(0, 3, true, 90);
    EXPECT_EQ(SentHex(), (std::vector<std::string>{
                             "F0 43 10 63 60 01 1E 5A F7", "F0 43 10 63 60 02 1E 5A F7",
                             "F0 43 10 63 60 03 1E 5A F7", "F0 43 10 63 60 04 1E 5A F7"}));
    for (int layer = 1; layer <= LayerCount; ++layer) {
        EXPECT_EQ(bank.GetLFOSpeed(0, layer), 90);
    }
}

TEST_F(Bank, SingleLayerParametersChangeOnlyTheirLayer) {
    bank.SetLayerVolume(0, 2, 7);
    EXPECT_EQ(bank.GetLayerVolume(0, 2), 7);
    EXPECT_EQ(bank.GetLayerVolume(0, 1), 100);
    EXPECT_EQ(bank.GetLayerVolume(0, 3), 100);
    EXPECT_EQ(link.Sent.size(), 1u);
}

TEST_F(Bank, Assign2SlotsAlwaysSendTheirPair) {
    // Layer and type of an assign slot share one frame, so changing either sends the stored value
    // of the other too. The first frame ends in 03 00, and after the type is set to 29 it ends in
    // 03 1D. The 4 passed here is stored as 3.
    bank.SetAssign2Layer(0, 3, 4);
    EXPECT_EQ(Slot(0)[38], 3);
    EXPECT_EQ(bank.GetAssign2Layer(0, 3), 3);
    EXPECT_EQ(ToHex(link.Sent.back()), "F0 43 10 63 60 00 26 03 00 F7");
    bank.SetAssign2Type(0, 3, 29);
    EXPECT_EQ(ToHex(link.Sent.back()), "F0 43 10 63 60 00 26 03 1D F7");
    EXPECT_EQ(bank.GetAssign2Type(0, 3), 29);
}

TEST_F(Bank, DetuneIsStoredAsNibbles) {
    // A data byte holds seven bits, so a detune up to 255 needs two bytes. 255 becomes 0F and 0F,
    // at offsets 5 and 6 of the layer.
    bank.SetDetune(0, 1, false, 255);
    EXPECT_EQ(Slot(0)[LayerOffset(1) + 5], 0x0F);
    EXPECT_EQ(Slot(0)[LayerOffset(1) + 6], 0x0F);
    EXPECT_EQ(bank.GetDetune(0, 1), 255);
}

TEST_F(Bank, SceneKnobsAddressBothScenes) {
    // These two calls hit both ends of the knob bytes: scene 1 knob 1 is byte 10, and scene 2 knob
    // 8 is byte 10 + 8 + 7 = 25, sent as address 19.
    bank.SetSceneKnob(0, 1, 1, 11);
    bank.SetSceneKnob(0, 2, 8, 22);
    EXPECT_EQ(Slot(0)[10], 11);
    EXPECT_EQ(Slot(0)[25], 22);
    EXPECT_EQ(ToHex(link.Sent.back()), "F0 43 10 63 60 00 19 16 F7");
    EXPECT_EQ(bank.GetSceneKnob(0, 2, 8), 22);
    EXPECT_EQ(bank.GetSceneKnob(0, 3, 1), 64) << "no third scene";
}

TEST_F(Bank, SettingTheSameValueSendsAgain) {
    // The bank does not compare with the stored value before sending, so two equal calls give two
    // frames.
    bank.SetPortaTime(0, 5);
    bank.SetPortaTime(0, 5);
    EXPECT_EQ(link.Sent.size(), 2u);
}

// Values the controls never produce must not break the 7-bit framing of the frame.
TEST_F(Bank, OutOfRangeValuesAreClampedToTheirDataBytes) {
    bank.SetMasterVolume(0, 300);
    EXPECT_EQ(bank.GetMasterVolume(0), 127);
    bank.SetArpTempo(0, -4);
    EXPECT_EQ(bank.GetArpTempo(0), 0);
    bank.SetAssign2Layer(0, 1, 9);
    EXPECT_EQ(bank.GetAssign2Layer(0, 1), 3);
    for (const auto& frame : link.Sent) {
        // The first and last bytes, F0 and F7, are left out because they are the only ones allowed
        // to have the top bit set.
        for (std::size_t i = 1; i + 1 < frame.size(); ++i) {
            EXPECT_LT(frame[i], 0x80) << ToHex(frame);
        }
    }
}

TEST_F(Bank, InvalidLayersAndIndexesTouchNothing) {
    const auto before = AllSlots();
    // Each index here lies just outside its range: layers 0 and 5, knob 9 and assign slot 0. The
    // setters neither store nor send, and the getter falls back to 64.
    bank.SetFilterCutoff(0, 5, false, 1);
    bank.SetLayerVolume(0, 0, 1);
    bank.SetKnobValue(0, 9, 1);
    bank.SetAssign2Depth(0, 0, 1);
    LayerBlock layer{};
    bank.SetLayerData(layer, 0, 5);
    EXPECT_EQ(AllSlots(), before);
    EXPECT_TRUE(link.Sent.empty());
    EXPECT_EQ(bank.GetFilterCutoff(0, 5), 64);
}

} // namespace
} // namespace sonvirelle
