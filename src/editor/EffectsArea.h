#pragma once

#include "EditorArea.h"
#include "EditorState.h"
#include "ParameterCatalogue.h"
#include "ValueTables.h"

#include <array>
#include <span>

namespace sonvirelle {

class TMainWindow;
class TVurxPoti;

// The three effect units: reverb, chorus and variation types with their on/off (and through)
// buttons, the effect-to-effect sends and the six variation knobs, whose meaning follows the
// variation type. While the variation unit is off or through, the knob positions it had are kept
// so that switching it back on restores them.
class EffectsArea : public EditorArea {
public:
    explicit EffectsArea(TMainWindow& window);

    void Wire() override;
    void WindowShown() override;
    void ShowPerformance() override;

    // Gives the six variation knobs the range, value text and (with defaults) the default
    // position of a variation type, and the caption strip its row. Sends nothing.
    void LayoutVariKnobs(int type, bool withDefaults);

    // Reverb or chorus: a type list chosen from a popup, stored as a code, shown on one line.
    struct EffectUnit {
        const char* typeButton;
        const char* onButton;
        const ValueTable& (*types)();
        std::span<const EffectTypeCode> codes;
        int EditorState::*actType;
        Param param;
        int line;
    };

private:
    // BtnEffectsRevTypeMouseUp and BtnEffectsChoTypeMouseUp.
    void BtnEffectsTypeMouseUp(const EffectUnit& unit);
    // BtnEffectsRevOnMouseUp and BtnEffectsChoOnMouseUp.
    void BtnEffectsOnMouseUp(const EffectUnit& unit);
    void BtnEffectsVariTypeMouseUp();
    void BtnEffectsVariOnMouseUp();
    void BtnEffectsVariThruMouseUp();
    // PotiEffectsChorusToRevChange, PotiEffectsVariToRevChange, PotiEffectsVariToChoChange and
    // PotiEffectsVari1Change .. PotiEffectsVari10Change: the position is the parameter value.
    void PotiEffectsChange(Param param, const TVurxPoti& knob);

    void SendVariKnobs();
    void KeepVariKnobs();
    void RestoreVariKnobs();
    // Stores and sends the code of a VariationTypes index and shows its name on line 3.
    void SetVariationType(int type);
    void ShowEffectLine(int line, const ValueTable& types, int index);
    void SwitchVariButtons(bool on, bool thru);

    TMainWindow& Window;
    std::array<TVurxPoti*, 6> VariKnobs{};
};

} // namespace sonvirelle
