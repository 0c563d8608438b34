/*
 * Drives the preferences panel by clicks, popup picks and knob turns in a main window whose MIDI
 * devices are fakes, and checks the result in the port, the stored preferences, the controls and
 * the recorded messages. The fixture stores a device before it builds the window, opens the panel,
 * then clears the recording. What Sent() returns in a test was therefore caused by that test's own
 * actions.
 */
#include "PreferencesArea.h"
#include "AreaTestSupport.h"
#include "TVurxMidiPort.h"

namespace sonvirelle::testing {
namespace {

const QString SecondSynth = QStringLiteral("Second Synth");

class PreferencesPanel : public AreaWindowTest<PreferencesArea> {
protected:
    // Two devices of each direction, the first one stored and opened.
    void SetUp() override {
        StoreDevices(Synth);
        EditorEnvironment environment;
        environment.MakeBackends = FakeDevices({Synth, SecondSynth}, Midi);
        environment.Prompts = &Prompts;
        environment.CatalogueFile = CatalogueInSources();
        Window = std::make_unique<TMainWindow>(environment);
        Window->AddArea(std::make_unique<PreferencesArea>(Window->Context()));
        ShowWhenCreated(*Window);
        Click("BtnGlobalPrefs");
        ClearSent();
    }
    // Arms an error for the next port opening, which serves as a detector: if a port is reopened,
    // the error shows up in Prompts.Errors. The mutex is needed because the fake backend shares
    // this state.
    void FailNextOpen() {
        std::lock_guard lock(Midi->Mutex);
        Midi->NextOpenError = "Device busy";
    }
};

TEST_F(PreferencesPanel, DevicePopupReopensThePortOnlyForAnotherDevice) {
    FailNextOpen();
    // Picks count from 1, so 1 is Synth, the device already open, and 2 is SecondSynth.
    EXPECT_EQ(ClickAndPick("BtnPrefsMidiOut", 1), 2) << "choosing the open device";
    EXPECT_TRUE(Prompts.Errors.isEmpty()) << "the port was not reopened";
    EXPECT_EQ(Window->Port().MidiOutDevice(), Synth);
    {
        // The armed error was not used up, so it must be cleared before the next pick, which
        // really opens another device.
        std::lock_guard lock(Midi->Mutex);
        Midi->NextOpenError.clear();
    }
    ClickAndPick("BtnPrefsMidiIn", 2);
    EXPECT_EQ(Window->Port().MidiInDevice(), SecondSynth);
    EXPECT_EQ(Window->Prefs().MidiInDevice, SecondSynth);
    EXPECT_EQ(Get<TVurxLCD>("LCDMidiPort").Text(), QStringList({SecondSynth, Synth}));
    // Pick 0 chooses no entry, so the output stays on Synth.
    ClickAndPick("BtnPrefsMidiOut", 0);
    EXPECT_EQ(Window->Prefs().MidiOutDevice, Synth);
}

TEST_F(PreferencesPanel, ControllerKnobsSendTheirSystemParameterAtOnce) {
    TurnKnob("PotiPrefsKnob5", 90);
    TurnKnob("PotiPrefsMW", 2);
    TurnKnob("PotiPrefsFootSw", 65);
    EXPECT_EQ(Sent(), std::vector<Bytes>({SystemParamChange(0x13, 90),
                                          SystemParamChange(TSystemSetup::MWControlAddress, 2),
                                          SystemParamChange(TSystemSetup::FootSwAddress, 65)}));
    EXPECT_EQ(Window->SystemSetup().GetKnobControlNo(5), 90);
}

TEST_F(PreferencesPanel, SceneSourceButtonsAreExclusiveAndResendWhenPressedAgain) {
    Click("BtnPrefsSceneFC");
    Click("BtnPrefsSceneMW");
    // This button is already on; the press must still send, which makes three messages from three
    // clicks.
    Click("BtnPrefsSceneMW");
    EXPECT_TRUE(Get<TVurxBtn>("BtnPrefsSceneMW").Switched());
    EXPECT_FALSE(Get<TVurxBtn>("BtnPrefsSceneFC").Switched());
    const Bytes toFC = SystemParamChange(TSystemSetup::SceneMorphAddress, 1);
    const Bytes toMW = SystemParamChange(TSystemSetup::SceneMorphAddress, 0);
    EXPECT_EQ(Sent(), std::vector<Bytes>({toFC, toMW, toMW}));
}

TEST_F(PreferencesPanel, ResetSendsThirteenChangesAndShowsTheDefaults) {
    TurnKnob("PotiPrefsKnob1", 20);
    Click("BtnPrefsSceneFC");
    // Drops the messages of the two changes above, so that the count of 13 covers the reset alone.
    ClearSent();
    Click("BtnPrefsReset");
    EXPECT_EQ(Sent().size(), 13U);
    EXPECT_EQ(Get<TVurxPoti>("PotiPrefsKnob1").Position(),
              Window->SystemSetup().GetKnobControlNo(1));
    // Without this check a reset that left knob 1 at 20 would pass the comparison above, as both
    // sides would be 20.
    EXPECT_NE(Get<TVurxPoti>("PotiPrefsKnob1").Position(), 20);
    EXPECT_EQ(Get<TVurxPoti>("PotiPrefsFootCtrl").Position(), 16);
    EXPECT_TRUE(Get<TVurxBtn>("BtnPrefsSceneMW").Switched());
    EXPECT_EQ(Sent().size(), 13U) << "showing the values sends nothing back";
}

TEST_F(PreferencesPanel, SwitchesSetThePreferencesAndHintsFollowAtOnce) {
    Click("BtnPrefsHints");
    EXPECT_FALSE(Window->Prefs().ShowHints);
    EXPECT_TRUE(Get<TVurxPoti>("PotiPrefsKnob1").toolTip().isEmpty());
    Click("BtnPrefsHints");
    EXPECT_EQ(Get<TVurxPoti>("PotiPrefsKnob1").toolTip(),
              QStringLiteral("Knob 1 (Attack) Controller-no."));
    const struct {
        const char* button;
        bool Preferences::*field;
    } toggles[] = {{"BtnPrefsSysexDelay", &Preferences::LongDelay},
                   {"BtnPrefsRndAEG", &Preferences::RandomizeAEG},
                   {"BtnPrefsRndFEG", &Preferences::RandomizeFEG},
                   {"BtnPrefsRndPEG", &Preferences::RandomizePEG}};
    for (const auto& toggle : toggles) {
        // Comparing with the value before the click keeps the test independent of each
        // preference's default.
        const bool before = Window->Prefs().*toggle.field;
        Click(toggle.button);
        EXPECT_NE(Window->Prefs().*toggle.field, before) << toggle.button;
        EXPECT_EQ(Window->Prefs().*toggle.field, Get<TVurxBtn>(toggle.button).Switched());
    }
    EXPECT_TRUE(Sent().empty());
    Click("BtnPrefsDone");
    EXPECT_TRUE(Window->findChild<QWidget*>("PanelPrefs")->isHidden());
}

} // namespace
} // namespace sonvirelle::testing
