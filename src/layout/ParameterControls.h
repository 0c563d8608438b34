#pragma once

// Where on the performance page a parameter of the catalogue is shown: the control, the edit
// layer it needs, and the buttons that put the control into the view that shows it (the
// oscillator's note or velocity knobs, an Assign 2 slot, a scene). No Qt here, so the table can
// be checked against the page layout without a display.

#include "ParameterCatalogue.h"

#include <string>
#include <vector>

namespace sonvirelle {

struct ParameterControl {
    std::string Control;                // the control's name in the page layout
    int EditLayer = 0;                  // the layer to edit first; 0 when none is needed
    std::vector<std::string> Selectors; // toggle buttons to switch on first, in order
};

// The control of a parameter at an index (the layer, knob, slot or scene knob).
ParameterControl ControlOf(Param param, int index);

} // namespace sonvirelle
