#pragma once

// A parameter in the performance page's own words: the name of the control that shows it and
// its value as that control's label reads ("Filter cutoff-frequency", "+41" where the record
// holds 105). No Qt here: the lists of what changed and the MIDI monitor both read it.

#include "ParameterCatalogue.h"
#include "PerformanceRecord.h"

#include <optional>
#include <string>

namespace sonvirelle {

// The name of the parameter's control, without the explanation in brackets or the layer (the
// list says where); the catalogue's name where no control shows the parameter.
std::string PanelName(Param param, int index);

// The value as the knob that shows it reads, when a knob shows it another way than the bare
// number or the catalogue's display value; nothing otherwise. A variation knob's text depends
// on the performance's variation type: without the performance `record` it is nothing too.
std::optional<std::string> ShownOnKnob(Param param, int index, int value);
std::optional<std::string> ShownOnKnob(Param param, int index, int value,
                                       const PerformanceRecord& record);

} // namespace sonvirelle
