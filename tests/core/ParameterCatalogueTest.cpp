/*
 * Checks the parameter catalogue by predicting, from a separate table, what setting a value must
 * do to the stored record and to the outgoing MIDI frames. For each row of Table, ExpectEffect
 * initialises one slot, lets AddEffect work out the changed bytes and the frames, and only then
 * calls SetParam, so the prediction rests on the record as it was before the call. The fixture's
 * fake link records what the bank sends, which is compared frame by frame. Other tests compare the
 * names in Table with the catalogue in both directions and show that slots -1 and 128 are left
 * without effect.
 */
#include "FakeMidiLink.h"
#include "TPerfBank.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace sonvirelle {
namespace {

using testing::Bytes;
using testing::FakeMidiLink;
using testing::ToHex;

// The catalogue as the instrument's documentation states it, written out independently of the
// implementation's table: where each parameter lives, where it is sent and how it is packed.
enum class Kind { Common, Indexed, Scene, AllLayers, OneLayer };
// How a value is split into data bytes. One stores it as it is, Pair as value / 128 and value %
// 128, Nibbles as value / 16 and value % 16. The two Assign2 packings change one byte each but
// send both bytes of their slot in one frame. VoiceBank splits like Pair but goes out as separate
// frames.
enum class Data { One, Pair, Nibbles, Assign2Layer, Assign2Type, VoiceBank };

// One row predicts both the place in the record and the place in the frame, because the two drift
// apart: ReverbType is at byte 52 but is sent to 0x40. KnobValue 3 is at 26 + 2 = 28 and is sent
// to 0x1A + 2 = 0x1C.
struct Expected {
    const char* name;
    Kind kind;
    int offset; // record offset of index 1 (common) or offset inside the layer
    int address;
    // Zero for layer rows although they have four indexes: LayerOffset supplies the step between
    // layers in the record, and the mid byte does so in the frame.
    int stride; // per index
    int count;  // number of indexes
    Data data;
    // What GetParam gives for an invalid slot. It need not be the default performance's value:
    // ArpTempo falls back to 0, while InitPerf holds 101.
    int fallback; // -1: the index
};

// Assign2Layer and Assign2Type have neighbouring offsets, 34 and 35, but the same address 0x22,
// since one frame carries both. Both step by 2, so slot 4 has its layer at byte 40 and its type at
// byte 41.
constexpr Expected Table[] = {
    {"Category", Kind::Common, 8, 0x08, 0, 1, Data::One, 0},
    {"MasterVolume", Kind::Common, 9, 0x09, 0, 1, Data::One, 0},
    {"SceneKnob", Kind::Scene, 10, 0x0A, 1, 16, Data::One, 64},
    {"KnobValue", Kind::Indexed, 26, 0x1A, 1, 8, Data::One, 64},
    {"Assign2Layer", Kind::Indexed, 34, 0x22, 2, 4, Data::Assign2Layer, -1},
    {"Assign2Type", Kind::Indexed, 35, 0x22, 2, 4, Data::Assign2Type, 0},
    {"Assign2Depth", Kind::Indexed, 42, 0x2A, 1, 4, Data::One, 64},
    {"Assign1Type", Kind::Common, 46, 0x2E, 0, 1, Data::One, 0},
    {"ArpTempo", Kind::Common, 47, 0x2F, 0, 1, Data::Pair, 0},
    {"ArpType", Kind::Common, 49, 0x31, 0, 1, Data::One, 9},
    {"ArpSubdivide", Kind::Common, 50, 0x32, 0, 1, Data::One, 7},
    {"ArpSwitches", Kind::Common, 51, 0x33, 0, 1, Data::One, 0},
    {"ReverbType", Kind::Common, 52, 0x40, 0, 1, Data::Pair, 128},
    {"ChorusType", Kind::Common, 54, 0x42, 0, 1, Data::Pair, 8320},
    {"VariationType", Kind::Common, 56, 0x44, 0, 1, Data::Pair, 640},
    {"VariationParam1", Kind::Common, 58, 0x46, 0, 1, Data::Pair, 0},
    {"VariationParam2", Kind::Common, 60, 0x48, 0, 1, Data::Pair, 0},
    {"VariationParam3", Kind::Common, 62, 0x4A, 0, 1, Data::Pair, 0},
    {"VariationParam4", Kind::Common, 64, 0x4C, 0, 1, Data::Pair, 0},
    {"VariationParam5", Kind::Common, 66, 0x4E, 0, 1, Data::Pair, 0},
    {"VariationParam10", Kind::Common, 68, 0x50, 0, 1, Data::Pair, 0},
    {"FCVariDepth", Kind::Common, 71, 0x53, 0, 1, Data::One, 64},
    {"ChorusToReverb", Kind::Common, 72, 0x54, 0, 1, Data::One, 0},
    {"VariationToReverb", Kind::Common, 73, 0x55, 0, 1, Data::One, 40},
    {"VariationToChorus", Kind::Common, 74, 0x56, 0, 1, Data::One, 0},
    {"MWFilterCtrl", Kind::Common, 75, 0x60, 0, 1, Data::One, 64},
    {"MWPitchMod", Kind::Common, 76, 0x61, 0, 1, Data::One, 10},
    {"MWFilterMod", Kind::Common, 77, 0x62, 0, 1, Data::One, 0},
    {"PitchBendRange", Kind::Common, 78, 0x63, 0, 1, Data::One, 66},
    {"FCFilterCtrl", Kind::Common, 79, 0x64, 0, 1, Data::One, 64},
    {"FCFilterMod", Kind::Common, 81, 0x66, 0, 1, Data::One, 0},
    {"PortaSwitches", Kind::Common, 82, 0x67, 0, 1, Data::One, 0},
    {"PortaTime", Kind::Common, 83, 0x68, 0, 1, Data::One, 0},
    {"VoiceBank", Kind::AllLayers, 0x00, 0x00, 0, 4, Data::VoiceBank, 0},
    {"VoiceNumber", Kind::AllLayers, 0x02, 0x02, 0, 4, Data::One, 0},
    {"PolyMode", Kind::AllLayers, 0x03, 0x03, 0, 4, Data::One, 1},
    {"NoteShift", Kind::AllLayers, 0x04, 0x04, 0, 4, Data::One, 64},
    {"Detune", Kind::AllLayers, 0x05, 0x05, 0, 4, Data::Nibbles, 128},
    {"LayerVolume", Kind::OneLayer, 0x07, 0x07, 0, 4, Data::One, 100},
    {"VelSenseDepth", Kind::AllLayers, 0x08, 0x08, 0, 4, Data::One, 100},
    {"VelSenseOffset", Kind::AllLayers, 0x09, 0x09, 0, 4, Data::One, 100},
    {"Pan", Kind::OneLayer, 0x0A, 0x0A, 0, 4, Data::One, 64},
    {"NoteLimitLow", Kind::AllLayers, 0x0B, 0x0B, 0, 4, Data::One, 0},
    {"NoteLimitHigh", Kind::AllLayers, 0x0C, 0x0C, 0, 4, Data::One, 127},
    {"ChorusSend", Kind::OneLayer, 0x0D, 0x0D, 0, 4, Data::One, 0},
    {"ReverbSend", Kind::OneLayer, 0x0E, 0x0E, 0, 4, Data::One, 40},
    {"VariationSend", Kind::OneLayer, 0x0F, 0x0F, 0, 4, Data::One, 127},
    {"LFOPhaseMode", Kind::AllLayers, 0x10, 0x10, 0, 4, Data::One, 2},
    {"FilterCutoff", Kind::AllLayers, 0x11, 0x11, 0, 4, Data::One, 64},
    {"FilterResonance", Kind::AllLayers, 0x12, 0x12, 0, 4, Data::One, 64},
    {"AEGAttack", Kind::AllLayers, 0x13, 0x13, 0, 4, Data::One, 64},
    {"AEGDecay", Kind::AllLayers, 0x14, 0x14, 0, 4, Data::One, 64},
    {"AEGRelease", Kind::AllLayers, 0x15, 0x15, 0, 4, Data::One, 64},
    {"LayerSwitch", Kind::OneLayer, 0x16, 0x16, 0, 4, Data::One, 1},
    {"PEGInitLevel", Kind::AllLayers, 0x17, 0x17, 0, 4, Data::One, 64},
    {"PEGAttackTime", Kind::AllLayers, 0x18, 0x18, 0, 4, Data::One, 64},
    {"PEGReleaseTime", Kind::AllLayers, 0x19, 0x19, 0, 4, Data::One, 64},
    {"PEGReleaseLevel", Kind::AllLayers, 0x1A, 0x1A, 0, 4, Data::One, 64},
    {"VelLimitLow", Kind::AllLayers, 0x1B, 0x1B, 0, 4, Data::One, 1},
    {"VelLimitHigh", Kind::AllLayers, 0x1C, 0x1C, 0, 4, Data::One, 127},
    {"AEGSustain", Kind::AllLayers, 0x1D, 0x1D, 0, 4, Data::One, 64},
    {"LFOSpeed", Kind::AllLayers, 0x1E, 0x1E, 0, 4, Data::One, 64},
    {"LFOWaveform", Kind::AllLayers, 0x1F, 0x1F, 0, 4, Data::One, 3},
    {"LFOAmpMod", Kind::AllLayers, 0x20, 0x20, 0, 4, Data::One, 64},
    {"LFOPitchMod", Kind::AllLayers, 0x21, 0x21, 0, 4, Data::One, 64},
    {"LFOFilterMod", Kind::AllLayers, 0x22, 0x22, 0, 4, Data::One, 64},
    {"FEGAttack", Kind::AllLayers, 0x23, 0x23, 0, 4, Data::One, 64},
    {"FEGDecay", Kind::AllLayers, 0x24, 0x24, 0, 4, Data::One, 64},
    {"FEGSustain", Kind::AllLayers, 0x25, 0x25, 0, 4, Data::One, 64},
    {"FEGRelease", Kind::AllLayers, 0x26, 0x26, 0, 4, Data::One, 64},
    {"PEGAttackLevel", Kind::AllLayers, 0x27, 0x27, 0, 4, Data::One, 64},
    {"PEGDecayTime", Kind::AllLayers, 0x28, 0x28, 0, 4, Data::One, 64},
    {"EQBassGain", Kind::OneLayer, 0x29, 0x29, 0, 4, Data::One, 64},
    {"EQTrebleGain", Kind::OneLayer, 0x2A, 0x2A, 0, 4, Data::One, 64},
    {"EQBassFreq", Kind::OneLayer, 0x2B, 0x2B, 0, 4, Data::One, 12},
    {"EQTrebleFreq", Kind::OneLayer, 0x2C, 0x2C, 0, 4, Data::One, 54},
};

// For these kinds the index is the layer number from 1 to 4; for the others it counts within the
// common part of the record.
bool IsLayer(Kind kind) {
    return kind == Kind::AllLayers || kind == Kind::OneLayer;
}

// A value the parameter can take that differs from InitPerf's, so that a change shows.
int SampleValue(const Expected& p, int index) {
    // Each value also has to show a wrong split. 200 + index needs both bytes of a pair (201 gives
    // 1 and 73), 0xA5 has two different nibbles, and 8 * 128 + 3 gives 8 and 3. For Assign2Layer,
    // slots 1 to 4 get layers 2, 3, 4 and 1, never the slot's own number, which is its default.
    switch (p.data) {
    case Data::One:
        return 85;
    case Data::Pair:
        return 200 + index;
    case Data::Nibbles:
        return 0xA5;
    case Data::Assign2Layer:
        return index % 4 + 1;
    case Data::Assign2Type:
        return 29;
    case Data::VoiceBank:
        return 8 * 128 + 3;
    }
    return 0;
}

// Common rows are called with index 0, which makes the factor -1; their stride of 0 keeps that
// from moving the offset. Scene knob 16 gives 10 + 15 = 25, and FilterCutoff of layer 2 gives 129
// + 17 = 146.
int RecordOffset(const Expected& p, int index) {
    return IsLayer(p.kind) ? LayerOffset(index) + p.offset : p.offset + p.stride * (index - 1);
}

// Builds a complete system exclusive message, from the start byte 0xF0 to the end byte 0xF7. The
// mid byte is 0 for common parameters and the layer number for layer parameters.
Bytes ParamChange(int mid, int low, Bytes data) {
    Bytes frame = {0xF0,
                   0x43,
                   0x10,
                   0x63,
                   0x60,
                   static_cast<std::uint8_t>(mid),
                   static_cast<std::uint8_t>(low)};
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(0xF7);
    return frame;
}

// Gathers the result of one SetParam call, which may reach several layers. Bytes are keyed by
// offset because their order does not matter, whereas frames stay in a vector because their order
// is checked.
struct Effect {
    std::map<int, int> bytes; // record offset -> new value
    std::vector<Bytes> frames;
};

// What setting value at index (a layer for layer parameters) does to the record and the cable.
void AddEffect(const Expected& p, int index, int value, const PerformanceRecord& before,
               Effect& effect) {
    const int at = RecordOffset(p, index);
    const int mid = IsLayer(p.kind) ? index : 0;
    // The layer is already in the mid byte, so only indexed common parameters move the low
    // address.
    const int low = p.address + (IsLayer(p.kind) ? 0 : p.stride * (index - 1));
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    switch (p.data) {
    case Data::One:
        effect.bytes[at] = value;
        effect.frames.push_back(ParamChange(mid, low, {byte(value)}));
        break;
    case Data::Pair:
        effect.bytes[at] = value / 128;
        effect.bytes[at + 1] = value % 128;
        effect.frames.push_back(ParamChange(mid, low, {byte(value / 128), byte(value % 128)}));
        break;
    case Data::Nibbles:
        effect.bytes[at] = value / 16;
        effect.bytes[at + 1] = value % 16;
        effect.frames.push_back(ParamChange(mid, low, {byte(value / 16), byte(value % 16)}));
        break;
    case Data::Assign2Layer:
        // The value counts layers from 1, but the record and the frame count from 0. The slot's
        // type byte goes along unchanged, taken from the record before the call.
        effect.bytes[at] = value - 1;
        effect.frames.push_back(ParamChange(mid, low, {byte(value - 1), before[at + 1]}));
        break;
    case Data::Assign2Type:
        effect.bytes[at] = value;
        // The mirror of the case above: the layer byte just before the type is resent as it was,
        // so the frame again holds the layer first and the type second.
        effect.frames.push_back(ParamChange(mid, low, {before[at - 1], byte(value)}));
        break;
    case Data::VoiceBank:
        effect.bytes[at] = value / 128;
        effect.bytes[at + 1] = value % 128;
        // Three frames at consecutive addresses, one byte each. The last repeats the voice number
        // that is already stored, which the call must not change in the record.
        effect.frames.push_back(ParamChange(mid, low, {byte(value / 128)}));
        effect.frames.push_back(ParamChange(mid, low + 1, {byte(value % 128)}));
        effect.frames.push_back(ParamChange(mid, low + 2, {before[at + 2]}));
        break;
    }
}

class Sweep : public ::testing::Test {
protected:
    // The bank receives the link's address and the workspace when it is constructed, and members
    // are constructed in the order they are declared, so both must stay above it.
    FakeMidiLink link;
    BankWorkspace workspace;
    TPerfBank bank{&link, workspace};

    PerformanceRecord Slot(int perf) {
        PerformanceRecord record{};
        bank.CopyOut(perf, record);
        return record;
    }

    // Compares the whole record rather than the bytes of the parameter, so a stray write anywhere
    // in the slot fails too. Because the slot is initialised on each call, an earlier parameter's
    // change cannot leak into this one.
    void ExpectEffect(const Expected& p, int index, bool allLayers) {
        const int perf = 17;
        bank.InitPerformance(perf, false);
        const PerformanceRecord before = Slot(perf);
        const int value = SampleValue(p, index);
        Effect effect;
        // A OneLayer row keeps its single index even when allLayers is true, so the same call with
        // the flag set must still change just that layer. For an AllLayers row the index is
        // ignored here and frames are expected for layers 1 to 4 in that order.
        const bool everyLayer = allLayers && p.kind == Kind::AllLayers;
        for (int i = everyLayer ? 1 : index; i <= (everyLayer ? 4 : index); ++i) {
            AddEffect(p, i, value, before, effect);
        }
        PerformanceRecord expected = before;
        for (const auto& [offset, byte] : effect.bytes) {
            expected[offset] = static_cast<std::uint8_t>(byte);
        }

        // Drops what earlier calls sent, InitPerformance included, so that the frames counted
        // below come from SetParam alone.
        link.Sent.clear();
        const Param param = *FindParameter(p.name);
        bank.SetParam(param, perf, index, allLayers, value);

        const std::string where = std::string(p.name) + " index " + std::to_string(index) +
                                  (allLayers ? " all layers" : "");
        EXPECT_EQ(ToHex(Slot(perf)), ToHex(expected)) << where;
        // A fatal check, because the loop below indexes link.Sent by the expected count. It leaves
        // only this helper, so the calling sweep goes on with the next parameter.
        ASSERT_EQ(link.Sent.size(), effect.frames.size()) << where;
        for (std::size_t i = 0; i < effect.frames.size(); ++i) {
            EXPECT_EQ(ToHex(link.Sent[i]), ToHex(effect.frames[i])) << where;
        }
        // The getter is not symmetric for Assign2Layer: setting layer 4 reads back as 3, the
        // stored number.
        EXPECT_EQ(bank.GetParam(param, perf, index),
                  p.data == Data::Assign2Layer ? value - 1 : value)
            << where;
    }
};

TEST_F(Sweep, TheTableCoversTheWholeCatalogue) {
    std::set<std::string> expected;
    for (const Expected& p : Table) {
        expected.insert(p.name);
        EXPECT_TRUE(FindParameter(p.name).has_value()) << p.name;
    }
    // The loop above catches a documented name the catalogue lacks; this one catches a catalogue
    // row that Table has not been given, so a new parameter needs a row here as well.
    for (const ParameterDescriptor& row : ParameterCatalogue()) {
        EXPECT_TRUE(expected.count(std::string(row.name))) << row.name << " is not documented";
    }
}

TEST_F(Sweep, EverySetterChangesExactlyItsBytesAndSendsItsFrames) {
    for (const Expected& p : Table) {
        for (int index = 1; index <= p.count; ++index) {
            // Indexes start at 1, but a common parameter has none and is addressed with 0.
            ExpectEffect(p, p.kind == Kind::Common ? 0 : index, false);
            if (p.kind == Kind::Common) {
                break;
            }
        }
    }
}

TEST_F(Sweep, AllLayersReachesEveryLayerOnlyWhereAllowed) {
    for (const Expected& p : Table) {
        if (IsLayer(p.kind)) {
            // Layer 2 lies inside the range, so a setter that reached only the given layer, or
            // only the layers from it upwards, would miss an expected change.
            ExpectEffect(p, 2, true);
        }
    }
}

TEST_F(Sweep, AnInvalidSlotChangesNothingAndReadsTheFallback) {
    std::vector<PerformanceRecord> before;
    for (int perf = 0; perf < BankSize; ++perf) {
        before.push_back(Slot(perf));
    }
    for (const Expected& p : Table) {
        const Param param = *FindParameter(p.name);
        for (int perf : {-1, 128}) {
            // The highest index is used so that a fallback to the index can be told from a
            // constant: Assign2Layer has to read as 4.
            const int index = p.kind == Kind::Common ? 0 : p.count;
            bank.SetParam(param, perf, index, true, SampleValue(p, index));
            EXPECT_EQ(bank.GetParam(param, perf, index), p.fallback < 0 ? index : p.fallback)
                << p.name;
        }
    }
    // Sent is not cleared in this test, so constructing the bank and copying slots out must not
    // send anything either.
    EXPECT_TRUE(link.Sent.empty());
    for (int perf = 0; perf < BankSize; ++perf) {
        EXPECT_EQ(Slot(perf), before[static_cast<std::size_t>(perf)]);
    }
}

} // namespace
} // namespace sonvirelle
