#pragma once

// What the page controls are for someone who cannot see them or works without a mouse: the
// name a screen reader says for each control, and the order in which Tab visits them. No Qt
// here, so both can be checked against the layout table without a display.

#include "PageLayout.h"

#include <string>
#include <vector>

namespace sonvirelle {

namespace ControlAccess {

// Every layer: the edit layer's controls while all layers are edited together.
inline constexpr int AllLayers = 0;

// True for the controls that act on the layer being edited rather than on a fixed one.
bool FollowsEditLayer(const ControlLayout& control);

// A person's name for the control: its function, with the layer it acts on ("Layer 1 LFO
// speed"), and for a button its caption ("Arpeggio type (TYPE)"). Empty for the LEDs, value
// labels and caption strips, which only repeat what another control says.
std::string Name(const ControlLayout& control, int editLayer);

// Whether Tab stops at the control.
bool TakesKeyboard(const ControlLayout& control);

// The controls of a page that take the keyboard, in reading order: section by section, the
// sections top to bottom and left to right, and inside a section row by row. A control outside
// every section reads as a section of its own.
std::vector<const ControlLayout*> ReadingOrder(EditorPage page,
                                               const std::vector<LayoutRect>& sections);

} // namespace ControlAccess

} // namespace sonvirelle
