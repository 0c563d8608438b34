#pragma once

#include "EditorArea.h"

#include <string>

namespace sonvirelle {

class TMainWindow;
class TPerfBank;
class TVurxBtn;
class TVurxPoti;
class TVurxSlider;

// The four mix-strip columns, one per layer: volume, pan with random pan, portamento, the
// sends, variation on/off, the two-band EQ, layer on/off and mute. Each control edits only the
// layer of its column (its Tag), whatever layer the edit-layer controls show.
class MixStripArea : public EditorArea {
public:
    explicit MixStripArea(TMainWindow& window);

    void Wire() override;
    // Master volume, pitch-bend range, portamento time and the four columns.
    void ShowMixControls() override;

private:
    TPerfBank& Bank();
    int Perf() const;
    template <class Control> Control& Column(const char* prefix, int layer, const char* role);

    void LayerVolumeChange(TVurxSlider& sender);
    void PotiLyrPanChange(TVurxPoti& sender);
    void BtnLyrRndPanMouseUp(TVurxBtn& sender);
    void BtnLyr1PortaMouseUp(TVurxBtn& sender);
    void BtnLayerVariOnOff(TVurxBtn& sender);
    void BtnLayerOnOff(TVurxBtn& sender);
    void BtnLayerMute(TVurxBtn& sender);

    TMainWindow& Window;
};

} // namespace sonvirelle
