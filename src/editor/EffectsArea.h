#pragma once

#include "EditorArea.h"
#include "EditorState.h"
#include "ParameterCatalogue.h"
#include "ValueTables.h"
#include "VariationLayouts.h"

#include <array>
#include <span>

namespace sonvirelle {

class PageControls;
struct AreaContext;
class TVurxBtn;
class TVurxImg;
class TVurxLCD;
class TVurxPoti;

// The three effect units: reverb, chorus and variation types with their on/off (and through)
// buttons, the effect-to-effect sends and the six variation knobs, whose meaning follows the
// variation type. While the variation unit is off or through, the knob positions it had are kept
// so that switching it back on restores them.
class EffectsArea : public EditorArea {
public:
    explicit EffectsArea(AreaContext& editor);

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
    // A reverb or chorus unit with its two buttons.
    struct UnitControls {
        const EffectUnit& Unit;
        TVurxBtn& TypeButton;
        TVurxBtn& OnButton;
    };
    // The area's controls, found once when the area is made: a name the layout lacks fails there.
    struct Controls {
        std::array<UnitControls, 2> Units; // reverb, chorus
        TVurxBtn& VariType;
        TVurxBtn& VariOn;
        TVurxBtn& VariThru;
        // The effect-to-effect sends, in the order of their parameter table.
        std::array<TVurxPoti*, 3> SendKnobs;
        std::array<TVurxPoti*, VariKnobCount> VariKnobs;
        TVurxImg& VariCaptions;
        TVurxLCD& Display;
    };
    static Controls FindControls(const PageControls& pages);

    // BtnEffectsRevTypeMouseUp and BtnEffectsChoTypeMouseUp.
    void BtnEffectsTypeMouseUp(const UnitControls& unit);
    // BtnEffectsRevOnMouseUp and BtnEffectsChoOnMouseUp.
    void BtnEffectsOnMouseUp(const UnitControls& unit);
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

    AreaContext& Editor;
    const Controls Panel;
};

} // namespace sonvirelle
