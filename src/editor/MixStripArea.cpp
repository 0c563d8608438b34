#include "MixStripArea.h"

#include "TMainWindow.h"
#include "TPerfBank.h"

#include <span>

namespace sonvirelle {

namespace {

// The column knobs whose handler stores their position for the column's layer
// (LayerReverbSendChange, LayerChorusSendChange and the four EQ handlers), in the order the
// strip is shown.
struct ColumnKnob {
    const char* role;
    Param param;
};

constexpr ColumnKnob ColumnKnobs[] = {
    {"Reverb", Param::ReverbSend},       {"Chorus", Param::ChorusSend},
    {"TrebleFreq", Param::EQTrebleFreq}, {"TrebleGain", Param::EQTrebleGain},
    {"BassFreq", Param::EQBassFreq},     {"BassGain", Param::EQBassGain},
};

// The pan value that asks the instrument for random panning, and where the knob rests meanwhile.
constexpr int RandomPan = 0;
constexpr int CentrePan = 64;
constexpr int VariationOn = 127;
constexpr int VariationOff = 0;

std::size_t Slot(int layer) {
    return static_cast<std::size_t>(layer - 1);
}

} // namespace

MixStripArea::MixStripArea(TMainWindow& window) : Window(window) {}

TPerfBank& MixStripArea::Bank() {
    return Window.State().ActiveBank();
}

int MixStripArea::Perf() const {
    return Window.State().ActPerf;
}

template <class Control>
Control& MixStripArea::Column(const char* prefix, int layer, const char* role) {
    return Window.Controls().Get<Control>(std::string(prefix) + std::to_string(layer) + role);
}

void MixStripArea::Wire() {
    const auto onMouseUp = [](TVurxBtn& button, auto handler) {
        button.OnMouseUp = [handler](TVurxBtn& sender, Qt::MouseButton, Qt::KeyboardModifiers, int,
                                     int) { handler(sender); };
    };
    for (int layer = 1; layer <= EditorState::LayerCount; ++layer) {
        Column<TVurxSlider>("SliderLyr", layer, "Volume").OnChange = [this](TVurxSlider& sender) {
            LayerVolumeChange(sender);
        };
        Column<TVurxPoti>("PotiLyr", layer, "Pan").OnChange = [this](TVurxPoti& sender) {
            PotiLyrPanChange(sender);
        };
        for (const ColumnKnob& knob : ColumnKnobs) {
            const Param param = knob.param;
            Column<TVurxPoti>("PotiLyr", layer, knob.role).OnChange = [this,
                                                                       param](TVurxPoti& sender) {
                Bank().SetParam(param, Perf(), sender.Tag(), false, sender.Position());
            };
        }
        onMouseUp(Column<TVurxBtn>("BtnLyr", layer, "RndPan"),
                  [this](TVurxBtn& sender) { BtnLyrRndPanMouseUp(sender); });
        onMouseUp(Column<TVurxBtn>("BtnLyr", layer, "Porta"),
                  [this](TVurxBtn& sender) { BtnLyr1PortaMouseUp(sender); });
        onMouseUp(Column<TVurxBtn>("BtnLyr", layer, "Vari"),
                  [this](TVurxBtn& sender) { BtnLayerVariOnOff(sender); });
        onMouseUp(Column<TVurxBtn>("BtnLyr", layer, "On"),
                  [this](TVurxBtn& sender) { BtnLayerOnOff(sender); });
        onMouseUp(Column<TVurxBtn>("BtnLyr", layer, "Mute"),
                  [this](TVurxBtn& sender) { BtnLayerMute(sender); });
    }
}

void MixStripArea::LayerVolumeChange(TVurxSlider& sender) {
    Bank().SetLayerVolume(Perf(), sender.Tag(), sender.PositionReverse());
}

// Turning the knob ends random panning.
void MixStripArea::PotiLyrPanChange(TVurxPoti& sender) {
    const int layer = sender.Tag();
    Column<TVurxBtn>("BtnLyr", layer, "RndPan").SetSwitched(false);
    Bank().SetPan(Perf(), layer, sender.Position());
}

void MixStripArea::BtnLyrRndPanMouseUp(TVurxBtn& sender) {
    const int layer = sender.Tag();
    auto& pan = Column<TVurxPoti>("PotiLyr", layer, "Pan");
    if (sender.Switched()) {
        Bank().SetPan(Perf(), layer, RandomPan);
        pan.SetPosition(CentrePan);
    } else {
        Bank().SetPan(Perf(), layer, pan.Position());
    }
}

// The four switches share one byte, which is sent whole.
void MixStripArea::BtnLyr1PortaMouseUp(TVurxBtn& sender) {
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
    Window.State().LayerOnSaved[Slot(layer)] = on;
    Bank().SetLayerSwitch(Perf(), layer, on);
}

// Muting borrows the layer switch; un-muting gives back what the on/off button last set.
void MixStripArea::BtnLayerMute(TVurxBtn& sender) {
    const int layer = sender.Tag();
    Bank().SetLayerSwitch(Perf(), layer,
                          sender.Switched() ? 0 : Window.State().LayerOnSaved[Slot(layer)]);
}

void MixStripArea::ShowMixControls() {
    constexpr int Layers = EditorState::LayerCount;
    TPerfBank& bank = Bank();
    const int perf = Perf();
    PageControls& controls = Window.Controls();
    for (int layer = 1; layer <= Layers; ++layer) {
        Column<TVurxBtn>("BtnLyr", layer, "Mute").SetSwitched(false);
    }
    controls.Get<TVurxSlider>("SliderMasterVolume").SetPositionReverse(bank.GetMasterVolume(perf));
    controls.Get<TVurxPoti>("PotiMainPitchBend").SetPosition(bank.GetPitchBendRange(perf));
    controls.Get<TVurxPoti>("PotiMainPortaTm").SetPosition(bank.GetPortaTime(perf));
    const int porta = bank.GetPortaSwitches(perf);
    for (int layer = 1; layer <= Layers; ++layer) {
        Column<TVurxBtn>("BtnLyr", layer, "Porta").SetSwitched((porta >> (layer - 1) & 1) != 0);
    }
    for (int layer = 1; layer <= Layers; ++layer) {
        Column<TVurxBtn>("BtnLyr", layer, "On").SetSwitched(bank.GetLayerSwitch(perf, layer) != 0);
    }
    for (int layer = 1; layer <= Layers; ++layer) {
        Column<TVurxSlider>("SliderLyr", layer, "Volume")
            .SetPositionReverse(bank.GetLayerVolume(perf, layer));
    }
    for (int layer = 1; layer <= Layers; ++layer) {
        const int pan = bank.GetPan(perf, layer);
        Column<TVurxBtn>("BtnLyr", layer, "RndPan").SetSwitched(pan == RandomPan);
        Column<TVurxPoti>("PotiLyr", layer, "Pan").SetPosition(pan == RandomPan ? CentrePan : pan);
    }
    const auto showKnobs = [&](const ColumnKnob& knob) {
        for (int layer = 1; layer <= Layers; ++layer) {
            Column<TVurxPoti>("PotiLyr", layer, knob.role)
                .SetPosition(bank.GetParam(knob.param, perf, layer));
        }
    };
    showKnobs(ColumnKnobs[0]);
    showKnobs(ColumnKnobs[1]);
    for (int layer = 1; layer <= Layers; ++layer) {
        Column<TVurxBtn>("BtnLyr", layer, "Vari")
            .SetSwitched(bank.GetVariationSend(perf, layer) != 0);
    }
    for (const ColumnKnob& knob : std::span(ColumnKnobs).subspan(2)) {
        showKnobs(knob);
    }
}

} // namespace sonvirelle
