/*
 * Connects one mixer column per layer to the active performance bank and shows three
 * performance-wide controls beside them. The column handlers are shared and take their layer from
 * the sender's tag, so tags have to run from 1 to the layer count; ShowMixControls goes the other
 * way and fills the strip from the bank. Two buttons have no stored value of their own: random
 * panning is the pan value 0, and muting writes 0 to the layer switch while LayerOnSaved in the
 * editor state remembers what to give back.
 */
#include "MixStripArea.h"

#include "AreaContext.h"
#include "TPerfBank.h"

#include <string>
#include <utility>

namespace sonvirelle {

namespace {

// The column knobs whose handler stores their position for the column's layer
// (LayerReverbSendChange, LayerChorusSendChange and the four EQ handlers), in the order the
// strip is shown.
struct ColumnKnob {
    // The end of the control's name: FindColumn puts "PotiLyr" and the layer number before it, so
    // "Reverb" in column 2 is PotiLyr2Reverb.
    const char* role;
    Param param;
};

// A row's index is also the knob's index in a column. ShowMixControls shows rows 0 and 1 before
// the Vari buttons and the rest after them, so moving a row changes the order of display.
constexpr std::array<ColumnKnob, 6> ColumnKnobs{{
    {"Reverb", Param::ReverbSend},
    {"Chorus", Param::ChorusSend},
    {"TrebleFreq", Param::EQTrebleFreq},
    {"TrebleGain", Param::EQTrebleGain},
    {"BassFreq", Param::EQBassFreq},
    {"BassGain", Param::EQBassGain},
}};

// The pan value that asks the instrument for random panning, and where the knob rests meanwhile.
constexpr int RandomPan = 0;
constexpr int CentrePan = 64;
// Written when the button is switched on; when shown, a value other than 0 lights the button.
constexpr int VariationOn = 127;
constexpr int VariationOff = 0;

std::size_t Slot(int layer) {
    return static_cast<std::size_t>(layer - 1);
}

} // namespace

MixStripArea::MixStripArea(AreaContext& editor)
    : Editor(editor), Strip(FindControls(editor.Controls)) {}

MixStripArea::Controls MixStripArea::FindControls(const PageControls& pages) {
    // A column holds references, so it cannot be created empty and filled later. The index
    // sequence builds the whole array in one expression, slot 0 becoming layer 1.
    const auto columns = [&pages]<std::size_t... Slots>(std::index_sequence<Slots...>) {
        return std::array<Column, sizeof...(Slots)>{
            FindColumn(pages, static_cast<int>(Slots) + 1)...};
    };
    return {columns(std::make_index_sequence<EditorState::LayerCount>{}),
            pages.Get<TVurxSlider>("SliderMasterVolume"), pages.Get<TVurxPoti>("PotiMainPitchBend"),
            pages.Get<TVurxPoti>("PotiMainPortaTm")};
}

MixStripArea::Column MixStripArea::FindColumn(const PageControls& pages, int layer) {
    const std::string number = std::to_string(layer);
    const auto name = [&number](const char* prefix, const char* role) {
        return prefix + number + role;
    };
    std::array<TVurxPoti*, ColumnKnobs.size()> knobs{};
    for (std::size_t knob = 0; knob < ColumnKnobs.size(); ++knob) {
        knobs[knob] = &pages.Get<TVurxPoti>(name("PotiLyr", ColumnKnobs[knob].role));
    }
    // Filled by position: the five buttons share a type, so two swapped lines would compile and
    // exchange their functions.
    return {pages.Get<TVurxSlider>(name("SliderLyr", "Volume")),
            pages.Get<TVurxPoti>(name("PotiLyr", "Pan")),
            knobs,
            pages.Get<TVurxBtn>(name("BtnLyr", "RndPan")),
            pages.Get<TVurxBtn>(name("BtnLyr", "Porta")),
            pages.Get<TVurxBtn>(name("BtnLyr", "Vari")),
            pages.Get<TVurxBtn>(name("BtnLyr", "On")),
            pages.Get<TVurxBtn>(name("BtnLyr", "Mute"))};
}

const MixStripArea::Column& MixStripArea::ColumnOf(int layer) const {
    // at() throws for a tag outside the layers instead of reading beyond the array; layer 0 wraps
    // round to a huge index and is caught as well.
    return Strip.Columns.at(Slot(layer));
}

TPerfBank& MixStripArea::Bank() {
    return Editor.Model.State().ActiveBank();
}

int MixStripArea::Perf() const {
    return Editor.Model.State().ActPerf;
}

void MixStripArea::Wire() {
    const auto onMouseUp = [](TVurxBtn& button, auto handler) {
        button.OnMouseUp = [handler](TVurxBtn& sender, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                     int) { handler(sender); };
    };
    for (const Column& column : Strip.Columns) {
        column.Volume.OnChange = [this](TVurxSlider& sender) { LayerVolumeChange(sender); };
        column.Pan.OnChange = [this](TVurxPoti& sender) { PotiLyrPanChange(sender); };
        for (std::size_t knob = 0; knob < ColumnKnobs.size(); ++knob) {
            const Param param = ColumnKnobs[knob].param;
            column.Knobs[knob]->OnChange = [this, param](TVurxPoti& sender) {
                // The false flag keeps the change to the column's own layer, even while all layers
                // are being edited.
                Bank().SetParam(param, Perf(), sender.Tag(), false, sender.Position());
            };
        }
        onMouseUp(column.RndPan, [this](TVurxBtn& sender) { BtnLyrRndPanMouseUp(sender); });
        onMouseUp(column.Porta, [this](TVurxBtn& sender) { BtnLyr1PortaMouseUp(sender); });
        onMouseUp(column.Vari, [this](TVurxBtn& sender) { BtnLayerVariOnOff(sender); });
        onMouseUp(column.On, [this](TVurxBtn& sender) { BtnLayerOnOff(sender); });
        onMouseUp(column.Mute, [this](TVurxBtn& sender) { BtnLayerMute(sender); });
    }
}

void MixStripArea::LayerVolumeChange(TVurxSlider& sender) {
    // The slider is read from its opposite end, which has to match SetPositionReverse in
    // ShowMixControls or a stored volume would come back upside down.
    Bank().SetLayerVolume(Perf(), sender.Tag(), sender.PositionReverse());
}

// Turning the knob ends random panning.
void MixStripArea::PotiLyrPanChange(TVurxPoti& sender) {
    const int layer = sender.Tag();
    ColumnOf(layer).RndPan.SetSwitched(false);
    Bank().SetPan(Perf(), layer, sender.Position());
}

void MixStripArea::BtnLyrRndPanMouseUp(TVurxBtn& sender) {
    const int layer = sender.Tag();
    TVurxPoti& pan = ColumnOf(layer).Pan;
    if (sender.Switched()) {
        Bank().SetPan(Perf(), layer, RandomPan);
        pan.SetPosition(CentrePan);
    } else {
        // The knob was put to 64 when random panning began, so switching it off stores the centre.
        // Turning the knob meanwhile ends random panning by itself.
        Bank().SetPan(Perf(), layer, pan.Position());
    }
}

// The four switches share one byte, which is sent whole.
void MixStripArea::BtnLyr1PortaMouseUp(TVurxBtn& sender) {
    // Layer n owns bit n - 1: layer 3 has mask 4, so switching it on turns binary 0001 into 0101
    // and leaves the other layers' bits alone.
    const int mask = 1 << (sender.Tag() - 1);
    const int switches = Bank().GetPortaSwitches(Perf());
    Bank().SetPortaSwitches(Perf(), sender.Switched() ? (switches | mask) : (switches & ~mask));
}

void MixStripArea::BtnLayerVariOnOff(TVurxBtn& sender) {
    Bank().SetVariationSend(Perf(), sender.Tag(), sender.Switched() ? VariationOn : VariationOff);
}

void MixStripArea::BtnLayerOnOff(TVurxBtn& sender) {
    const int layer = sender.Tag();
    const int on = sender.Switched() ? 1 : 0;
    // Remembered here so that releasing the mute button can restore it.
    Editor.Model.State().LayerOnSaved[Slot(layer)] = on;
    Bank().SetLayerSwitch(Perf(), layer, on);
}

// Muting borrows the layer switch; un-muting gives back what the on/off button last set.
void MixStripArea::BtnLayerMute(TVurxBtn& sender) {
    const int layer = sender.Tag();
    // A layer that was switched off, then muted and un-muted, stays off, because its saved value
    // is 0.
    Bank().SetLayerSwitch(Perf(), layer,
                          sender.Switched() ? 0 : Editor.Model.State().LayerOnSaved[Slot(layer)]);
}

void MixStripArea::ShowMixControls() {
    TPerfBank& bank = Bank();
    const int perf = Perf();
    for (const Column& column : Strip.Columns) {
        // The bank is not asked about muting, so the mute buttons are released whenever the strip
        // is shown.
        column.Mute.SetSwitched(false);
    }
    Strip.MasterVolume.SetPositionReverse(bank.GetMasterVolume(perf));
    Strip.PitchBend.SetPosition(bank.GetPitchBendRange(perf));
    Strip.PortaTime.SetPosition(bank.GetPortaTime(perf));
    const int porta = bank.GetPortaSwitches(perf);
    for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
        // The shift binds tighter than the mask, so a byte of 5, binary 0101, lights the buttons
        // of layers 1 and 3.
        ColumnOf(layer).Porta.SetSwitched((porta >> (layer - 1) & 1) != 0);
    }
    for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
        ColumnOf(layer).On.SetSwitched(bank.GetLayerSwitch(perf, layer) != 0);
    }
    for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
        ColumnOf(layer).Volume.SetPositionReverse(bank.GetLayerVolume(perf, layer));
    }
    for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
        const int pan = bank.GetPan(perf, layer);
        // A stored 0 lights the random button and rests the knob at 64; another value, such as
        // 100, goes to the knob as it is.
        ColumnOf(layer).RndPan.SetSwitched(pan == RandomPan);
        ColumnOf(layer).Pan.SetPosition(pan == RandomPan ? CentrePan : pan);
    }
    const auto showKnobs = [&](std::size_t knob) {
        for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
            ColumnOf(layer).Knobs[knob]->SetPosition(
                bank.GetParam(ColumnKnobs[knob].param, perf, layer));
        }
    };
    showKnobs(0);
    showKnobs(1);
    for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
        ColumnOf(layer).Vari.SetSwitched(bank.GetVariationSend(perf, layer) != 0);
    }
    for (std::size_t knob = 2; knob < ColumnKnobs.size(); ++knob) {
        showKnobs(knob);
    }
}

} // namespace sonvirelle
