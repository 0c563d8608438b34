#pragma once

#include "EditorArea.h"
#include "EditorState.h"

#include <array>

namespace sonvirelle {

class PageControls;
struct AreaContext;
class TPerfBank;
class TVurxBtn;
class TVurxPoti;
class TVurxSlider;

// The four mix-strip columns, one per layer: volume, pan with random pan, portamento, the
// sends, variation on/off, the two-band EQ, layer on/off and mute. Each control edits only the
// layer of its column (its Tag), whatever layer the edit-layer controls show.
class MixStripArea : public EditorArea {
public:
    explicit MixStripArea(AreaContext& editor);

    void Wire() override;
    // Master volume, pitch-bend range, portamento time and the four columns.
    void ShowMixControls() override;

private:
    // One layer's column: PotiLyr1Pan, BtnLyr1Mute and so on for layer 1.
    struct Column {
        TVurxSlider& Volume;
        TVurxPoti& Pan;
        // The knobs that store their position, in the order of the column knob table.
        std::array<TVurxPoti*, 6> Knobs;
        TVurxBtn& RndPan;
        TVurxBtn& Porta;
        TVurxBtn& Vari;
        TVurxBtn& On;
        TVurxBtn& Mute;
    };
    // The strip's controls, found once when the area is made: a name the layout lacks fails there.
    struct Controls {
        std::array<Column, EditorState::LayerCount> Columns;
        TVurxSlider& MasterVolume;
        TVurxPoti& PitchBend;
        TVurxPoti& PortaTime;
    };
    static Controls FindControls(const PageControls& pages);
    static Column FindColumn(const PageControls& pages, int layer);
    // The column of a control's Tag, the layer 1..4.
    const Column& ColumnOf(int layer) const;

    TPerfBank& Bank();
    int Perf() const;

    void LayerVolumeChange(TVurxSlider& sender);
    void PotiLyrPanChange(TVurxPoti& sender);
    void BtnLyrRndPanMouseUp(TVurxBtn& sender);
    void BtnLyr1PortaMouseUp(TVurxBtn& sender);
    void BtnLayerVariOnOff(TVurxBtn& sender);
    void BtnLayerOnOff(TVurxBtn& sender);
    void BtnLayerMute(TVurxBtn& sender);

    AreaContext& Editor;
    const Controls Strip;
};

} // namespace sonvirelle
