/*
 * Connects the arpeggiator, assign and scene-knob controls to the active bank's edited
 * performance. Wire installs the handlers, which write a user's change straight to the bank, while
 * ShowPerformance and the Show methods carry bank values back to the controls. Four value lists
 * share one popup path, each described by a ListChoice record with its table, display line, getter
 * and setter. Which Assign 2 slot or knob set an edit goes to is not stored anywhere: it is read
 * from the switched state of the buttons each time.
 */
#include "ArpeggioAndAssignArea.h"

#include "AreaContext.h"
#include "CommonArea.h"
#include "TPerfBank.h"
#include "ValueTables.h"

#include <array>

namespace sonvirelle {

// A button that picks a value from a list in a popup and shows it on one line of a display.
// Assign 2 types belong to the selected slot; the other lists ignore it.
struct ListChoice {
    const char* button;
    // Values are zero-based positions in this table, both for get and set and for the text on the
    // display.
    const ValueTable& (*table)();
    int lines; // per popup column
    const char* display;
    int line;
    // Appended to the table's text on the display only; the popup shows the bare entries.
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

// Knob numbers 1..8 in order; each knob's Tag is its number.
constexpr std::array<const char*, ArpeggioAndAssignArea::SceneKnobCount> SceneKnobs{
    "PotiSceneAtk", "PotiSceneDcy", "PotiSceneRel", "PotiSceneAsn1",
    "PotiSceneHPF", "PotiSceneLPF", "PotiSceneRes", "PotiSceneAsn2"};
// The position is the knob set number SelectedKnobSet returns, so the order must stay: actual
// values, scene 1, scene 2.
constexpr std::array<const char*, 3> KnobSets{"BtnSceneAct", "BtnScene1", "BtnScene2"};

// The arpeggiator switch byte: mode in bits 0 and 1, 4 added while split is off.
constexpr int ArpOn = 1;
// Hold is a mode of its own, not a bit added to ArpOn: on with hold is stored as 2, not 3.
constexpr int ArpOnWithHold = 2;
constexpr int ArpModeMask = 3;
constexpr int ArpSplitOff = 4;
// Where the tempo knob stands while the performance follows MIDI clock.
constexpr int TempoKnobStart = 101;

using ButtonUp = TMouseEvent<TVurxBtn>;

// Adapts a handler that needs only the button to the full mouse signature. The handler is copied
// into the returned function, so a temporary lambda may be passed.
template <class Handler> ButtonUp OnButtonUp(Handler handler) {
    return [handler](TVurxBtn& button, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        handler(button);
    };
}

} // namespace

ArpeggioAndAssignArea::ArpeggioAndAssignArea(AreaContext& editor)
    : Editor(editor), Panel(FindControls(editor.Controls)) {}

ArpeggioAndAssignArea::Controls ArpeggioAndAssignArea::FindControls(const PageControls& pages) {
    const auto choice = [&pages](const ListChoice& list) {
        return ChoiceControls{list, pages.Get<TVurxBtn>(list.button),
                              pages.Get<TVurxLCD>(list.display)};
    };
    // The values must follow the order of the fields in Controls. Several neighbours share a type,
    // so a swap would compile and connect the wrong control.
    return {choice(ArpTypeChoice),
            choice(ArpDivisionChoice),
            choice(Assign1Choice),
            choice(Assign2Choice),
            pages.Get<TVurxPoti>("PotiArpeggioTempo"),
            pages.Get<TVurxBtn>("BtnArpeggioMidi"),
            pages.Get<TVurxBtn>("BtnArpeggioOn"),
            pages.Get<TVurxBtn>("BtnArpeggioHold"),
            pages.Get<TVurxBtn>("BtnArpeggioSplit"),
            pages.GetNumbered<TVurxBtn, 4>("BtnAssign2Param"),
            pages.Get<TVurxSlider>("SwitchAssign2Layer"),
            pages.Get<TVurxPoti>("PotiAssign2Depth"),
            pages.GetAll<TVurxBtn>(KnobSets),
            pages.GetAll<TVurxPoti>(SceneKnobs)};
}

void ArpeggioAndAssignArea::Wire() {
    for (const ChoiceControls* choice :
         {&Panel.ArpType, &Panel.ArpDivision, &Panel.Assign1, &Panel.Assign2}) {
        // The captured pointer refers to a member of Panel, not to the loop's temporary list, so
        // it stays valid as long as the area does.
        choice->Button.OnMouseUp =
            OnButtonUp([this, choice](TVurxBtn&) { ListChoiceMouseUp(*choice); });
    }
    Panel.Tempo.OnChange = [this](TVurxPoti& knob) { PotiArpeggioTempoChange(knob); };
    Panel.MidiClock.OnMouseUp =
        OnButtonUp([this](TVurxBtn& button) { BtnArpeggioMidiMouseUp(button); });
    for (TVurxBtn* button : {&Panel.On, &Panel.Hold, &Panel.Split}) {
        button->OnMouseUp =
            OnButtonUp([this](TVurxBtn& sender) { BtnArpeggioOnOffMouseUp(sender); });
    }
    for (TVurxBtn* button : Panel.Assign2Slots) {
        button->OnMouseUp = OnButtonUp([this](TVurxBtn&) { BtnAssign2ParamMouseUp(); });
    }
    Panel.Assign2Layer.OnChange = [this](TVurxSlider& layerSwitch) {
        SwitchAssign2LayerChange(layerSwitch);
    };
    Panel.Assign2Depth.OnChange = [this](TVurxPoti& knob) { PotiAssign2DepthChange(knob); };
    for (TVurxBtn* button : Panel.KnobSets) {
        button->OnMouseUp = OnButtonUp([this](TVurxBtn&) { BtnSceneMouseUp(); });
    }
    for (TVurxPoti* knob : Panel.SceneKnobs) {
        knob->OnChange = [this](TVurxPoti& sender) { PotiSceneChange(sender); };
    }
}

void ArpeggioAndAssignArea::ShowPerformance() {
    TPerfBank& bank = Bank();
    const int perf = Perf();
    ShowListChoice(Panel.ArpType, bank.GetArpType(perf));
    ShowListChoice(Panel.ArpDivision, bank.GetArpSubdivide(perf));
    const int switches = bank.GetArpSwitches(perf);
    // A switch byte of 6 gives mode 2 with the split-off bit set: On and Hold are lit and Split is
    // dark.
    const int mode = switches & ArpModeMask;
    Panel.On.SetSwitched(mode == ArpOn || mode == ArpOnWithHold);
    Panel.Hold.SetSwitched((switches & ArpOnWithHold) != 0);
    Panel.Split.SetSwitched((switches & ArpSplitOff) == 0);
    const int tempo = bank.GetArpTempo(perf);
    // A stored tempo of 0 means the performance follows MIDI clock, so the knob gets a stand-by
    // position instead of 0.
    Panel.MidiClock.SetSwitched(tempo == 0);
    Panel.Tempo.SetPosition(tempo == 0 ? TempoKnobStart : tempo);
    ShowListChoice(Panel.Assign1, bank.GetAssign1Type(perf));
    ShowAssign2Slot(1);
    ShowKnobSet(0);
}

// Looks from slot 4 down to slot 2 and falls back on 1, so the result is a usable slot even when
// no button is switched on. If several are on, the highest wins.
int ArpeggioAndAssignArea::SelectedAssign2Param() const {
    for (int slot = static_cast<int>(Panel.Assign2Slots.size()); slot > 1; --slot) {
        if (Panel.Assign2Slots[static_cast<std::size_t>(slot - 1)]->Switched()) {
            return slot;
        }
    }
    return 1;
}

int ArpeggioAndAssignArea::SelectedKnobSet() const {
    if (Panel.KnobSets[0]->Switched()) {
        return 0;
    }
    // Set 2 is what remains when neither of the first two buttons is on; its own button is not
    // asked.
    return Panel.KnobSets[1]->Switched() ? 1 : 2;
}

void ArpeggioAndAssignArea::ListChoiceMouseUp(const ChoiceControls& controls) {
    const ListChoice& choice = controls.Choice;
    const int slot = SelectedAssign2Param();
    // The popup counts from 1 and the tables from 0. A current value of 4 is passed as 5, and a
    // pick of 7 is stored as 6; zero or less means nothing was picked, and neither display nor
    // bank changes.
    const int picked = Editor.View.PopupChoice(PopupItems(choice.table()),
                                               choice.get(Bank(), Perf(), slot) + 1, choice.lines);
    if (picked <= 0) {
        return;
    }
    ShowListChoice(controls, picked - 1);
    choice.set(Bank(), Perf(), slot, picked - 1);
}

void ArpeggioAndAssignArea::ShowListChoice(const ChoiceControls& controls, int value) {
    const ListChoice& choice = controls.Choice;
    controls.Display.SetLine(choice.line,
                             TableEntry(choice.table(), value) + QLatin1String(choice.suffix));
}

void ArpeggioAndAssignArea::PotiArpeggioTempoChange(const TVurxPoti& knob) {
    // Turning the tempo always ends MIDI-clock sync.
    Panel.MidiClock.SetSwitched(false);
    Bank().SetArpTempo(Perf(), knob.Position());
}

void ArpeggioAndAssignArea::BtnArpeggioMidiMouseUp(const TVurxBtn& button) {
    if (button.Switched()) {
        // The old tempo has to be fetched before the 0 is written over it. With 120 stored,
        // switching sync on keeps 120 and stores 0, and switching it off brings 120 back to the
        // knob.
        TempoKept = Bank().GetArpTempo(Perf());
        Bank().SetArpTempo(Perf(), 0);
        return;
    }
    TVurxPoti& tempo = Panel.Tempo;
    tempo.SetPosition(TempoKept);
    // Stores the position the knob reports after being set, so that bank and knob agree.
    Bank().SetArpTempo(Perf(), tempo.Position());
}

// Works out the mode from the button clicked and the state of the others, adjusts the partner
// button where the rule below asks for it, and then writes the whole switch byte at once.
void ArpeggioAndAssignArea::BtnArpeggioOnOffMouseUp(const TVurxBtn& button) {
    TVurxBtn& on = Panel.On;
    TVurxBtn& hold = Panel.Hold;
    const TVurxBtn& split = Panel.Split;
    // Hold implies on, and on switched off takes hold with it.
    int mode = 0;
    if (&button == &hold) {
        if (hold.Switched()) {
            on.SetSwitched(true);
            mode = ArpOnWithHold;
        } else {
            // Releasing hold leaves the arpeggiator running if On is still lit.
            mode = on.Switched() ? ArpOn : 0;
        }
    } else if (&button == &on) {
        if (on.Switched()) {
            mode = ArpOn;
        } else {
            // The mode stays 0 here; hold is put out so that the buttons match what is stored.
            hold.SetSwitched(false);
        }
    } else {
        // A click on Split changes no mode, so it is rebuilt from the two other buttons, with hold
        // taking precedence.
        mode = hold.Switched() ? ArpOnWithHold : (on.Switched() ? ArpOn : 0);
    }
    // The split bit is inverted: hold with Split dark gives 2 + 4 = 6, and with Split lit just 2.
    Bank().SetArpSwitches(Perf(), mode + (split.Switched() ? 0 : ArpSplitOff));
}

void ArpeggioAndAssignArea::BtnAssign2ParamMouseUp() {
    // The buttons already show the new selection, so the slot's controls only need filling from
    // the bank.
    ShowAssign2Slot(SelectedAssign2Param());
}

void ArpeggioAndAssignArea::ShowAssign2Slot(int slot) {
    TPerfBank& bank = Bank();
    const int perf = Perf();
    Panel.Assign2Layer.SetPosition(bank.GetAssign2Layer(perf, slot));
    Panel.Assign2Depth.SetPosition(bank.GetAssign2Depth(perf, slot));
    ShowListChoice(Panel.Assign2, bank.GetAssign2Type(perf, slot));
}

void ArpeggioAndAssignArea::SwitchAssign2LayerChange(const TVurxSlider& layerSwitch) {
    // Positions 0..3 are layers 1..4.
    Bank().SetAssign2Layer(Perf(), SelectedAssign2Param(), layerSwitch.Position() + 1);
}

void ArpeggioAndAssignArea::PotiAssign2DepthChange(const TVurxPoti& knob) {
    // The depth belongs to the slot selected at this moment, which is why ShowAssign2Slot must
    // refill the knob whenever the selection changes.
    Bank().SetAssign2Depth(Perf(), SelectedAssign2Param(), knob.Position());
}

void ArpeggioAndAssignArea::BtnSceneMouseUp() {
    ShowKnobSet(SelectedKnobSet());
}

void ArpeggioAndAssignArea::ShowKnobSet(int knobSet) {
    TPerfBank& bank = Bank();
    const int perf = Perf();
    for (int knob = 1; knob <= SceneKnobCount; ++knob) {
        // The actual values and the scenes have separate getters; only the scene getter takes a
        // set number, 1 or 2. PotiSceneChange makes the same split when writing.
        const int value =
            knobSet == 0 ? bank.GetKnobValue(perf, knob) : bank.GetSceneKnob(perf, knobSet, knob);
        Panel.SceneKnobs[static_cast<std::size_t>(knob - 1)]->SetPosition(value);
    }
}

void ArpeggioAndAssignArea::PotiSceneChange(const TVurxPoti& knob) {
    const int knobSet = SelectedKnobSet();
    if (knobSet == 0) {
        // The Tag gives the bank's knob number directly, counted from 1, so no offset is applied
        // as for the array.
        Bank().SetKnobValue(Perf(), knob.Tag(), knob.Position());
    } else {
        Bank().SetSceneKnob(Perf(), knobSet, knob.Tag(), knob.Position());
    }
}

TPerfBank& ArpeggioAndAssignArea::Bank() {
    // Looked up on each call rather than kept, so that the handlers follow a change of the active
    // bank. Perf does the same for the performance.
    return Editor.Model.State().ActiveBank();
}

int ArpeggioAndAssignArea::Perf() const {
    return Editor.Model.State().ActPerf;
}

} // namespace sonvirelle
