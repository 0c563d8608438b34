#include "ArpeggioAndAssignArea.h"

#include "CommonArea.h"
#include "TMainWindow.h"
#include "TPerfBank.h"
#include "ValueTables.h"

#include <array>

namespace sonvirelle {

// A button that picks a value from a list in a popup and shows it on one line of a display.
// Assign 2 types belong to the selected slot; the other lists ignore it.
struct ListChoice {
    const char* button;
    const ValueTable& (*table)();
    int lines; // per popup column
    const char* display;
    int line;
    const char* suffix;
    int (*get)(TPerfBank& bank, int perf, int slot);
    void (*set)(TPerfBank& bank, int perf, int slot, int value);
};

namespace {

const ListChoice ArpTypeChoice{
    "BtnArpeggioType",
    ArpTypes,
    20,
    "LCDArpeggio",
    1,
    "",
    [](TPerfBank& bank, int perf, int) { return bank.GetArpType(perf); },
    [](TPerfBank& bank, int perf, int, int value) { bank.SetArpType(perf, value); }};
const ListChoice ArpDivisionChoice{
    "BtnArpeggioDiv",
    ArpDivisions,
    32,
    "LCDArpeggio",
    2,
    " note",
    [](TPerfBank& bank, int perf, int) { return bank.GetArpSubdivide(perf); },
    [](TPerfBank& bank, int perf, int, int value) { bank.SetArpSubdivide(perf, value); }};
const ListChoice Assign1Choice{
    "BtnAssign1Type",
    Assign1Targets,
    32,
    "LCDAssign",
    1,
    "",
    [](TPerfBank& bank, int perf, int) { return bank.GetAssign1Type(perf); },
    [](TPerfBank& bank, int perf, int, int value) { bank.SetAssign1Type(perf, value); }};
const ListChoice Assign2Choice{
    "BtnAssign2Type",
    Assign2Targets,
    32,
    "LCDAssign",
    2,
    "",
    [](TPerfBank& bank, int perf, int slot) { return bank.GetAssign2Type(perf, slot); },
    [](TPerfBank& bank, int perf, int slot, int value) { bank.SetAssign2Type(perf, slot, value); }};
const std::array<const ListChoice*, 4> ListChoices{&ArpTypeChoice, &ArpDivisionChoice,
                                                   &Assign1Choice, &Assign2Choice};

// Knob numbers 1..8 in order; each knob's Tag is its number.
constexpr std::array<const char*, ArpeggioAndAssignArea::SceneKnobCount> SceneKnobs{
    "PotiSceneAtk", "PotiSceneDcy", "PotiSceneRel", "PotiSceneAsn1",
    "PotiSceneHPF", "PotiSceneLPF", "PotiSceneRes", "PotiSceneAsn2"};
constexpr std::array<const char*, 4> Assign2Params{"BtnAssign2Param1", "BtnAssign2Param2",
                                                   "BtnAssign2Param3", "BtnAssign2Param4"};
constexpr std::array<const char*, 3> KnobSets{"BtnSceneAct", "BtnScene1", "BtnScene2"};
constexpr std::array<const char*, 3> ArpSwitchButtons{"BtnArpeggioOn", "BtnArpeggioHold",
                                                      "BtnArpeggioSplit"};

// The arpeggiator switch byte: mode in bits 0 and 1, 4 added while split is off.
constexpr int ArpOn = 1;
constexpr int ArpOnWithHold = 2;
constexpr int ArpModeMask = 3;
constexpr int ArpSplitOff = 4;
// Where the tempo knob stands while the performance follows MIDI clock.
constexpr int TempoKnobStart = 101;

using ButtonUp = TMouseEvent<TVurxBtn>;

template <class Handler> ButtonUp OnButtonUp(Handler handler) {
    return [handler](TVurxBtn& button, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        handler(button);
    };
}

} // namespace

ArpeggioAndAssignArea::ArpeggioAndAssignArea(TMainWindow& window) : Window(window) {}

void ArpeggioAndAssignArea::Wire() {
    PageControls& controls = Window.Controls();
    for (const ListChoice* choice : ListChoices) {
        Button(choice->button).OnMouseUp =
            OnButtonUp([this, choice](TVurxBtn&) { ListChoiceMouseUp(*choice); });
    }
    controls.Get<TVurxPoti>("PotiArpeggioTempo").OnChange = [this](TVurxPoti& knob) {
        PotiArpeggioTempoChange(knob);
    };
    Button("BtnArpeggioMidi").OnMouseUp =
        OnButtonUp([this](TVurxBtn& button) { BtnArpeggioMidiMouseUp(button); });
    for (const char* name : ArpSwitchButtons) {
        Button(name).OnMouseUp =
            OnButtonUp([this](TVurxBtn& button) { BtnArpeggioOnOffMouseUp(button); });
    }
    for (const char* name : Assign2Params) {
        Button(name).OnMouseUp = OnButtonUp([this](TVurxBtn&) { BtnAssign2ParamMouseUp(); });
    }
    controls.Get<TVurxSlider>("SwitchAssign2Layer").OnChange = [this](TVurxSlider& layerSwitch) {
        SwitchAssign2LayerChange(layerSwitch);
    };
    controls.Get<TVurxPoti>("PotiAssign2Depth").OnChange = [this](TVurxPoti& knob) {
        PotiAssign2DepthChange(knob);
    };
    for (const char* name : KnobSets) {
        Button(name).OnMouseUp = OnButtonUp([this](TVurxBtn&) { BtnSceneMouseUp(); });
    }
    for (const char* name : SceneKnobs) {
        controls.Get<TVurxPoti>(name).OnChange = [this](TVurxPoti& knob) { PotiSceneChange(knob); };
    }
}

void ArpeggioAndAssignArea::ShowPerformance() {
    TPerfBank& bank = Bank();
    const int perf = Perf();
    ShowListChoice(ArpTypeChoice, bank.GetArpType(perf));
    ShowListChoice(ArpDivisionChoice, bank.GetArpSubdivide(perf));
    const int switches = bank.GetArpSwitches(perf);
    const int mode = switches & ArpModeMask;
    Button("BtnArpeggioOn").SetSwitched(mode == ArpOn || mode == ArpOnWithHold);
    Button("BtnArpeggioHold").SetSwitched((switches & ArpOnWithHold) != 0);
    Button("BtnArpeggioSplit").SetSwitched((switches & ArpSplitOff) == 0);
    const int tempo = bank.GetArpTempo(perf);
    Button("BtnArpeggioMidi").SetSwitched(tempo == 0);
    Window.Controls()
        .Get<TVurxPoti>("PotiArpeggioTempo")
        .SetPosition(tempo == 0 ? TempoKnobStart : tempo);
    ShowListChoice(Assign1Choice, bank.GetAssign1Type(perf));
    ShowAssign2Slot(1);
    ShowKnobSet(0);
}

int ArpeggioAndAssignArea::SelectedAssign2Param() const {
    for (int slot = static_cast<int>(Assign2Params.size()); slot > 1; --slot) {
        if (Button(Assign2Params[static_cast<std::size_t>(slot - 1)]).Switched()) {
            return slot;
        }
    }
    return 1;
}

int ArpeggioAndAssignArea::SelectedKnobSet() const {
    if (Button("BtnSceneAct").Switched()) {
        return 0;
    }
    return Button("BtnScene1").Switched() ? 1 : 2;
}

void ArpeggioAndAssignArea::ListChoiceMouseUp(const ListChoice& choice) {
    const int slot = SelectedAssign2Param();
    const int picked = Window.PopupChoice(PopupItems(choice.table()),
                                          choice.get(Bank(), Perf(), slot) + 1, choice.lines);
    if (picked <= 0) {
        return;
    }
    ShowListChoice(choice, picked - 1);
    choice.set(Bank(), Perf(), slot, picked - 1);
}

void ArpeggioAndAssignArea::ShowListChoice(const ListChoice& choice, int value) {
    Window.Controls()
        .Get<TVurxLCD>(choice.display)
        .SetLine(choice.line, TableEntry(choice.table(), value) + QLatin1String(choice.suffix));
}

void ArpeggioAndAssignArea::PotiArpeggioTempoChange(const TVurxPoti& knob) {
    // Turning the tempo always ends MIDI-clock sync.
    Button("BtnArpeggioMidi").SetSwitched(false);
    Bank().SetArpTempo(Perf(), knob.Position());
}

void ArpeggioAndAssignArea::BtnArpeggioMidiMouseUp(const TVurxBtn& button) {
    if (button.Switched()) {
        TempoKept = Bank().GetArpTempo(Perf());
        Bank().SetArpTempo(Perf(), 0);
        return;
    }
    auto& tempo = Window.Controls().Get<TVurxPoti>("PotiArpeggioTempo");
    tempo.SetPosition(TempoKept);
    Bank().SetArpTempo(Perf(), tempo.Position());
}

void ArpeggioAndAssignArea::BtnArpeggioOnOffMouseUp(const TVurxBtn& button) {
    TVurxBtn& on = Button("BtnArpeggioOn");
    TVurxBtn& hold = Button("BtnArpeggioHold");
    const TVurxBtn& split = Button("BtnArpeggioSplit");
    // Hold implies on, and on switched off takes hold with it.
    int mode = 0;
    if (&button == &hold) {
        if (hold.Switched()) {
            on.SetSwitched(true);
            mode = ArpOnWithHold;
        } else {
            mode = on.Switched() ? ArpOn : 0;
        }
    } else if (&button == &on) {
        if (on.Switched()) {
            mode = ArpOn;
        } else {
            hold.SetSwitched(false);
        }
    } else {
        mode = hold.Switched() ? ArpOnWithHold : (on.Switched() ? ArpOn : 0);
    }
    Bank().SetArpSwitches(Perf(), mode + (split.Switched() ? 0 : ArpSplitOff));
}

void ArpeggioAndAssignArea::BtnAssign2ParamMouseUp() {
    ShowAssign2Slot(SelectedAssign2Param());
}

void ArpeggioAndAssignArea::ShowAssign2Slot(int slot) {
    TPerfBank& bank = Bank();
    const int perf = Perf();
    Window.Controls()
        .Get<TVurxSlider>("SwitchAssign2Layer")
        .SetPosition(bank.GetAssign2Layer(perf, slot));
    Window.Controls()
        .Get<TVurxPoti>("PotiAssign2Depth")
        .SetPosition(bank.GetAssign2Depth(perf, slot));
    ShowListChoice(Assign2Choice, bank.GetAssign2Type(perf, slot));
}

void ArpeggioAndAssignArea::SwitchAssign2LayerChange(const TVurxSlider& layerSwitch) {
    // Positions 0..3 are layers 1..4.
    Bank().SetAssign2Layer(Perf(), SelectedAssign2Param(), layerSwitch.Position() + 1);
}

void ArpeggioAndAssignArea::PotiAssign2DepthChange(const TVurxPoti& knob) {
    Bank().SetAssign2Depth(Perf(), SelectedAssign2Param(), knob.Position());
}

void ArpeggioAndAssignArea::BtnSceneMouseUp() {
    ShowKnobSet(SelectedKnobSet());
}

void ArpeggioAndAssignArea::ShowKnobSet(int knobSet) {
    TPerfBank& bank = Bank();
    const int perf = Perf();
    for (int knob = 1; knob <= SceneKnobCount; ++knob) {
        const int value =
            knobSet == 0 ? bank.GetKnobValue(perf, knob) : bank.GetSceneKnob(perf, knobSet, knob);
        Window.Controls()
            .Get<TVurxPoti>(SceneKnobs[static_cast<std::size_t>(knob - 1)])
            .SetPosition(value);
    }
}

void ArpeggioAndAssignArea::PotiSceneChange(const TVurxPoti& knob) {
    const int knobSet = SelectedKnobSet();
    if (knobSet == 0) {
        Bank().SetKnobValue(Perf(), knob.Tag(), knob.Position());
    } else {
        Bank().SetSceneKnob(Perf(), knobSet, knob.Tag(), knob.Position());
    }
}

TVurxBtn& ArpeggioAndAssignArea::Button(const char* name) const {
    return Window.Controls().Get<TVurxBtn>(name);
}

TPerfBank& ArpeggioAndAssignArea::Bank() {
    return Window.State().ActiveBank();
}

int ArpeggioAndAssignArea::Perf() const {
    return Window.State().ActPerf;
}

} // namespace sonvirelle
