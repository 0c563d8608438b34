#include "AreaTestSupport.h"
#include "JackTestSupport.h"

#include "ArpeggioAndAssignArea.h"
#include "CommonArea.h"
#include "TVurxMidiPort.h"

namespace sonvirelle::testing {
namespace {

// The common and arpeggio areas on a window that talks to the zq4n emulator over JACK.
class PerformanceAreasOverJack : public AreaWindowTest<CommonArea, ArpeggioAndAssignArea> {
protected:
    std::string EmulatorName = UniqueName("zq4n");
    HeardMessages Heard;
    std::unique_ptr<EmulatorPorts> Emulator;

    void SetUp() override {
        if (!JackServerRunning()) {
            GTEST_SKIP() << "no JACK server (JACK_DEFAULT_SERVER) to run against";
        }
        ::setenv("SONVIRELLE_MIDI_API", "jack", 1);
        Emulator =
            std::make_unique<EmulatorPorts>(RtMidi::UNIX_JACK, EmulatorName, EmulatorFaults{},
                                            std::chrono::milliseconds(0), Heard.Monitor());
        StoreDevices(QString::fromStdString(EmulatorName + ":" + EmulatorName));
        EditorEnvironment environment;
        environment.MakeBackends = [] { return DefaultMidiBackends(UniqueName("sonvirelle")); };
        environment.Prompts = &Prompts;
        environment.CatalogueFile = CatalogueInSources();
        Window = std::make_unique<TMainWindow>(environment);
        Window->AddArea(std::make_unique<CommonArea>(*Window));
        Window->AddArea(std::make_unique<ArpeggioAndAssignArea>(*Window));
        ASSERT_TRUE(Window->Port().InputOpen() && Window->Port().OutputOpen())
            << Prompts.Errors.join("; ").toStdString();
        ShowWhenCreated(*Window);
        AfterStartupStatus();
    }

    void TearDown() override {
        Window.reset();
        Emulator.reset();
    }

    PerformanceRecord EditBuffer() {
        PerformanceRecord record{};
        Emulator->Instrument().Inspect(
            [&](Zq4nEmulator& instrument) { record = instrument.EditBuffer(); });
        return record;
    }
};

TEST_F(PerformanceAreasOverJack, KnobsButtonsAndATypedNameReachTheEditBufferExactly) {
    // Start-up has put performance 001 into the edit buffer.
    ASSERT_TRUE(WaitFor([&] { return EditBuffer() == Stored(); }, std::chrono::seconds(5)));

    MoveSlider("SliderMasterVolume", 20);
    TurnKnob("PotiMainPitchBend", 52);
    TurnKnob("PotiMainPortaTm", 77);
    TurnKnob("PotiArpeggioTempo", 150);
    Click("BtnArpeggioHold");
    Click("BtnArpeggioSplit");
    Click("BtnAssign2Param2");
    MoveSlider("SwitchAssign2Layer", 3);
    TurnKnob("PotiAssign2Depth", 40);
    Click("BtnScene1");
    TurnKnob("PotiSceneLPF", 12);
    Click("BtnSceneAct");
    TurnKnob("PotiSceneRes", 110);
    Click("BtnPerfName");
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_J,
                        Qt::Key_A, Qt::Key_M}) {
        QTest::keyClick(Window.get(), key, key == Qt::Key_J ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QTest::keyClick(Window.get(), Qt::Key_Return);

    const PerformanceRecord held = Stored();
    EXPECT_EQ(std::string(held.begin(), held.begin() + NameLength), "InitPJam");
    EXPECT_EQ(Bank().GetSceneKnob(0, 1, 6), 12);
    EXPECT_EQ(Bank().GetAssign2Layer(0, 2), 3);
    EXPECT_EQ(Bank().GetArpSwitches(0), 6);
    EXPECT_TRUE(WaitFor([&] { return EditBuffer() == held; }, std::chrono::seconds(5)))
        << "the emulator's edit buffer differs from the editor's record";
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << Prompts.Errors.join("; ").toStdString();
}

} // namespace
} // namespace sonvirelle::testing
