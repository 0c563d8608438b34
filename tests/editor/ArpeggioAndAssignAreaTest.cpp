/*
 * Tests the arpeggio, assign and scene controls in a window that has only their area. Most tests
 * set up values in the bank, clear the recorded MIDI traffic, work a control with the mouse, and
 * then compare three things: the stored record, what the controls and displays show, and the exact
 * messages sent. Clearing matters because the messages are compared as a complete list, so
 * leftovers from the preparation would fail the test. Choosing a slot, a scene set or a
 * performance to look at must send nothing.
 */
#include "AreaTestSupport.h"

#include "ArpeggioAndAssignArea.h"
#include "ValueTables.h"

#include <set>

namespace sonvirelle::testing {
namespace {

class ArpeggioAndAssignAreaTest : public AreaWindowTest<ArpeggioAndAssignArea> {
protected:
    bool Lit(const char* button) { return Get<TVurxBtn>(button).Switched(); }
    std::vector<int> SceneKnobPositions() {
        std::vector<int> positions;
        // The order is the knob numbering of the bank, counted from 1: PotiSceneHPF is knob 5 and
        // PotiSceneAsn2 knob 8. The vector counts from 0, so knob 2 is found at index 1.
        for (const char* name : {"PotiSceneAtk", "PotiSceneDcy", "PotiSceneRel", "PotiSceneAsn1",
                                 "PotiSceneHPF", "PotiSceneLPF", "PotiSceneRes", "PotiSceneAsn2"}) {
            positions.push_back(Get<TVurxPoti>(name).Position());
        }
        return positions;
    }
    // The values a scene set is filled with, in knob order: Counting(30) starts 31, 32, 33.
    static std::vector<int> Counting(int from) {
        std::vector<int> values;
        for (int knob = 1; knob <= ArpeggioAndAssignArea::SceneKnobCount; ++knob) {
            values.push_back(from + knob);
        }
        return values;
    }
    static QString Entry(const ValueTable& table, int index) {
        return QString::fromStdString(table[static_cast<std::size_t>(index)]);
    }
};

TEST_F(ArpeggioAndAssignAreaTest, ArpeggioTypesComeInTwoColumnsOfTwentyAndTheFirstStoresZero) {
    // Starts from another type, so that picking the first item is a real change with a message to
    // check.
    Bank().SetArpType(0, 9);
    ClearSent();
    EXPECT_EQ(ClickAndPick("BtnArpeggioType", 1), 40);
    ASSERT_EQ(PopupItemPlaces.size(), 40U);
    // Index 20 is item 21, the top of the second column: level with item 1 and to the right of
    // item 20.
    EXPECT_EQ(PopupItemPlaces[20].top(), PopupItemPlaces[0].top());
    EXPECT_GT(PopupItemPlaces[20].left(), PopupItemPlaces[19].left());
    EXPECT_EQ(PopupItemPlaces[19].left(), PopupItemPlaces[0].left());
    EXPECT_EQ(RecordByte(Stored(), Param::ArpType), 0);
    EXPECT_EQ(Line("LCDArpeggio", 1), QStringLiteral("UpOct1"));
    EXPECT_EQ(Sent(), std::vector<Bytes>{CommonChange(Param::ArpType, 0, {0})});
}

TEST_F(ArpeggioAndAssignAreaTest, ListChoicesStoreShowAndSendTheEntryDismissingChangesNothing) {
    struct Case {
        const char* button;
        Param param;
        const ValueTable& table;
        const char* display;
        int line;
        QString suffix;
    };
    const Case cases[] = {
        {"BtnArpeggioDiv", Param::ArpSubdivide, ArpDivisions(), "LCDArpeggio", 2, " note"},
        {"BtnAssign1Type", Param::Assign1Type, Assign1Targets(), "LCDAssign", 1, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.button);
        ClearSent();
        ClickAndPick(test.button, 0);
        EXPECT_TRUE(Sent().empty());
        // Popup items count from 1 and stored values from 0, so item 4 stores 3 and shows table
        // entry 3.
        ClickAndPick(test.button, 4);
        EXPECT_EQ(RecordByte(Stored(), test.param), 3);
        EXPECT_EQ(Line(test.display, test.line), Entry(test.table, 3) + test.suffix);
        EXPECT_EQ(Sent(), std::vector<Bytes>{CommonChange(test.param, 0, {3})});
    }
}

TEST_F(ArpeggioAndAssignAreaTest, MidiSyncKeepsTheTempoAndGivesItBack) {
    // Going to 100 first makes the step to 101 a real turn even if the knob already stands there.
    TurnKnob("PotiArpeggioTempo", 100);
    TurnKnob("PotiArpeggioTempo", 101);
    ClearSent();
    Click("BtnArpeggioMidi");
    EXPECT_TRUE(Get<TVurxLed>("LedArpeggioMidi").isVisible());
    // Sync has no switch of its own in the record: a tempo of 0 means the arpeggio follows MIDI.
    // The tempo to return to is therefore not in the bank while sync is on.
    EXPECT_EQ(Bank().GetArpTempo(0), 0);
    Click("BtnArpeggioMidi");
    EXPECT_EQ(Get<TVurxPoti>("PotiArpeggioTempo").Position(), 101);
    EXPECT_EQ(Get<TVurxPoti>("PotiArpeggioTempo").ValueText(), QStringLiteral("140"));
    EXPECT_EQ(Bank().GetArpTempo(0), 101);
    // The tempo travels as two data bytes of 7 bits, high part first, so 101 is sent as 0, 101.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{CommonChange(Param::ArpTempo, 0, {0, 0}),
                                          CommonChange(Param::ArpTempo, 0, {0, 101})}));

    // Turning the tempo ends sync.
    Click("BtnArpeggioMidi");
    TurnKnob("PotiArpeggioTempo", 150);
    EXPECT_FALSE(Lit("BtnArpeggioMidi"));
    // Rebuilds the tempo from its two record bytes. 150 does not fit into 7 bits and is held as 1
    // and 22, since 1 * 128 + 22 = 150.
    EXPECT_EQ(RecordByte(Stored(), Param::ArpTempo) * 128 +
                  Stored()[static_cast<std::size_t>(Describe(Param::ArpTempo).RecordOffset(0)) + 1],
              150);
}

TEST_F(ArpeggioAndAssignAreaTest, SyncLoadedWithThePerformanceEndsOnTheKnobsMinimum) {
    Bank().SetArpTempo(3, 0);
    Window->SelectPerformance(3);
    Window->ShowPerformance();
    EXPECT_TRUE(Lit("BtnArpeggioMidi"));
    // The knob shows 101 although the performance stores 0. That position is not taken as a tempo
    // to go back to: ending sync below gives the minimum, 1, and not 101.
    EXPECT_EQ(Get<TVurxPoti>("PotiArpeggioTempo").Position(), 101);
    ClearSent();
    Click("BtnArpeggioMidi");
    EXPECT_EQ(Get<TVurxPoti>("PotiArpeggioTempo").Position(), 1);
    EXPECT_EQ(Sent(), std::vector<Bytes>{CommonChange(Param::ArpTempo, 0, {0, 1})});
}

TEST_F(ArpeggioAndAssignAreaTest, OnHoldAndSplitAlwaysSendTheWholeSwitchByte) {
    struct Step {
        const char* click;
        bool on, hold, split;
        int sent;
    };
    // The byte adds 4 while split is not lit to 0 for off, 1 for on or 2 for hold. Hold with split
    // lit is 2, hold without it 4 + 2 = 6, and on without it 4 + 1 = 5. Each step starts from the
    // state the one before it left, so their order matters.
    const Step steps[] = {
        {"BtnArpeggioHold", true, true, true, 2},    // hold implies on
        {"BtnArpeggioSplit", true, true, false, 6},  //
        {"BtnArpeggioOn", false, false, false, 4},   // on off takes hold with it
        {"BtnArpeggioSplit", false, false, true, 0}, // split alone
        {"BtnArpeggioSplit", false, false, false, 4}, {"BtnArpeggioOn", true, false, false, 5},
        {"BtnArpeggioHold", true, true, false, 6},    {"BtnArpeggioHold", true, false, false, 5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.click) + " to " + std::to_string(step.sent));
        ClearSent();
        Click(step.click);
        EXPECT_EQ(Lit("BtnArpeggioOn"), step.on);
        EXPECT_EQ(Lit("BtnArpeggioHold"), step.hold);
        EXPECT_EQ(Lit("BtnArpeggioSplit"), step.split);
        EXPECT_EQ(RecordByte(Stored(), Param::ArpSwitches), step.sent);
        EXPECT_EQ(Sent(), std::vector<Bytes>{CommonChange(Param::ArpSwitches, 0,
                                                          {static_cast<std::uint8_t>(step.sent)})});
    }
}

TEST_F(ArpeggioAndAssignAreaTest, Assign2SlotsKeepTheirOwnLayerDepthAndTypeSwitchingSendsNothing) {
    const PerformanceRecord before = Stored();
    Click("BtnAssign2Param3");
    EXPECT_TRUE(Sent().empty());
    // The detour over 0 is needed because the switch already stands at 2, and moving it there
    // directly would change nothing.
    MoveSlider("SwitchAssign2Layer", 0); // slot 3 starts on layer 3
    MoveSlider("SwitchAssign2Layer", 2);
    TurnKnob("PotiAssign2Depth", 80);
    EXPECT_EQ(Get<TVurxPoti>("PotiAssign2Depth").ValueText(), QStringLiteral("+16"));
    ClickAndPick("BtnAssign2Type", 6);
    const PerformanceRecord after = Stored();
    EXPECT_EQ(RecordByte(after, Param::Assign2Layer, 3), 2);
    EXPECT_EQ(RecordByte(after, Param::Assign2Depth, 3), 80);
    EXPECT_EQ(RecordByte(after, Param::Assign2Type, 3), 5);
    EXPECT_EQ(Line("LCDAssign", 2), Entry(Assign2Targets(), 5));
    // The edits were made with slot 3 selected, so the other three slots must still hold their old
    // bytes.
    for (int slot : {1, 2, 4}) {
        for (Param param : {Param::Assign2Layer, Param::Assign2Type, Param::Assign2Depth}) {
            EXPECT_EQ(RecordByte(after, param, slot), RecordByte(before, param, slot)) << slot;
        }
    }
    const std::vector<Bytes> sent = Sent();
    // Layer and type share one message that starts at the layer byte, so changing either sends
    // both. The two layer messages still carry the type from before, and the type change repeats
    // layer 2 with the new type 5. Depth goes out on its own.
    const auto type = static_cast<std::uint8_t>(RecordByte(before, Param::Assign2Type, 3));
    EXPECT_EQ(sent, (std::vector<Bytes>{CommonChange(Param::Assign2Layer, 3, {0, type}),
                                        CommonChange(Param::Assign2Layer, 3, {2, type}),
                                        CommonChange(Param::Assign2Depth, 3, {80}),
                                        CommonChange(Param::Assign2Layer, 3, {2, 5})}));

    ClearSent();
    Click("BtnAssign2Param1");
    EXPECT_EQ(Get<TVurxSlider>("SwitchAssign2Layer").Position(),
              RecordByte(before, Param::Assign2Layer, 1));
    EXPECT_EQ(Get<TVurxPoti>("PotiAssign2Depth").Position(),
              RecordByte(before, Param::Assign2Depth, 1));
    EXPECT_EQ(Line("LCDAssign", 2),
              Entry(Assign2Targets(), RecordByte(before, Param::Assign2Type, 1)));
    Click("BtnAssign2Param3");
    EXPECT_EQ(Get<TVurxSlider>("SwitchAssign2Layer").Position(), 2);
    EXPECT_EQ(Get<TVurxPoti>("PotiAssign2Depth").Position(), 80);
    EXPECT_EQ(Line("LCDAssign", 2), Entry(Assign2Targets(), 5));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ArpeggioAndAssignAreaTest, SceneSetsShowTheirOwnValuesAndAKnobChangesOnlyItsSet) {
    for (int knob = 1; knob <= ArpeggioAndAssignArea::SceneKnobCount; ++knob) {
        // The sets get ranges that do not overlap, so a value tells which set it came from: knob 5
        // holds 15 in the actual set, 35 in scene 1 and 55 in scene 2.
        Bank().SetKnobValue(0, knob, 10 + knob);
        Bank().SetSceneKnob(0, 1, knob, 30 + knob);
        Bank().SetSceneKnob(0, 2, knob, 50 + knob);
    }
    ClearSent();
    Click("BtnScene1");
    EXPECT_EQ(SceneKnobPositions(), Counting(30));
    Click("BtnScene2");
    EXPECT_EQ(SceneKnobPositions(), Counting(50));
    Click("BtnSceneAct");
    EXPECT_EQ(SceneKnobPositions(), Counting(10));
    EXPECT_TRUE(Sent().empty());

    Click("BtnScene2");
    TurnKnob("PotiSceneHPF", 100);
    // Only scene 2 may take the new value; 35 and 15 are what the loop above stored for knob 5 in
    // the other two sets.
    EXPECT_EQ(Bank().GetSceneKnob(0, 2, 5), 100);
    EXPECT_EQ(Bank().GetSceneKnob(0, 1, 5), 35);
    EXPECT_EQ(Bank().GetKnobValue(0, 5), 15);
    EXPECT_EQ(Sent(), std::vector<Bytes>{
                          CommonChange(Param::SceneKnob, TPerfBank::SceneKnobIndex(2, 5), {100})});
    Click("BtnSceneAct");
    ClearSent();
    // The actual set is stored under a parameter of its own, so this turn sends KnobValue 8 and
    // leaves scene 2 with its 50 + 8 = 58.
    TurnKnob("PotiSceneAsn2", 0);
    EXPECT_EQ(Bank().GetKnobValue(0, 8), 0);
    EXPECT_EQ(Bank().GetSceneKnob(0, 2, 8), 58);
    EXPECT_EQ(Sent(), std::vector<Bytes>{CommonChange(Param::KnobValue, 8, {0})});
}

TEST_F(ArpeggioAndAssignAreaTest, SelectingAPerformanceShowsItsSwitchesSlotOneAndTheActualSet) {
    // 6 is hold without split, and hold lights the on button too, as checked below.
    Bank().SetArpSwitches(7, 6);
    Bank().SetArpTempo(7, 60);
    Bank().SetArpType(7, 12);
    Bank().SetAssign1Type(7, 4);
    Bank().SetAssign2Depth(7, 1, 40);
    Bank().SetAssign2Depth(7, 3, 90);
    Bank().SetKnobValue(7, 2, 99);
    // Leaves slot 3 and scene 1 selected, so the test can see the display return to slot 1 and the
    // actual set. The depths 40 and 90 tell the two slots apart.
    Click("BtnAssign2Param3");
    Click("BtnScene1");
    Window->SelectPerformance(7);
    // Cleared after the selection, so the check below covers the messages of ShowPerformance
    // alone.
    ClearSent();
    Window->ShowPerformance();
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Lit("BtnArpeggioOn"));
    EXPECT_TRUE(Lit("BtnArpeggioHold"));
    EXPECT_FALSE(Lit("BtnArpeggioSplit"));
    EXPECT_FALSE(Lit("BtnArpeggioMidi"));
    EXPECT_EQ(Get<TVurxPoti>("PotiArpeggioTempo").Position(), 60);
    EXPECT_EQ(Line("LCDArpeggio", 1), Entry(ArpTypes(), 12));
    EXPECT_EQ(Line("LCDArpeggio", 2), Entry(ArpDivisions(), Bank().GetArpSubdivide(7)) + " note");
    EXPECT_EQ(Line("LCDAssign", 1), Entry(Assign1Targets(), 4));
    EXPECT_TRUE(Lit("BtnAssign2Param1"));
    EXPECT_EQ(Get<TVurxPoti>("PotiAssign2Depth").Position(), 40);
    EXPECT_TRUE(Lit("BtnSceneAct"));
    EXPECT_EQ(SceneKnobPositions()[1], 99);
}

} // namespace
} // namespace sonvirelle::testing
