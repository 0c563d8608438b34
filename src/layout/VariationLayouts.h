#pragma once

// What the six variation knobs mean for each of the 64 variation types: range, value text and
// default position of every knob. The table is plain data; EffectsArea applies it to the knobs.

#include "ValueTables.h"

#include <array>
#include <string_view>

namespace sonvirelle {

// How a knob turns its position into text.
enum class VariLabel {
    Off,      // disabled: "--"
    Number,   // the position
    Signed,   // position - 64, "+" when positive
    List,     // an entry of a display list
    Tenths,   // position / 10
    Minus127, // position - 127
};

struct VariKnobSetup {
    int minimum = 0;
    int maximum = 0; // a disabled knob with no range keeps the one it has
    VariLabel label = VariLabel::Off;
    const ValueTable& (*list)() = nullptr;
    int offset = 0; // PosLabelOffset
    int digits = 1; // decimals of Tenths
    std::string_view unit;
    int defaultPosition = 0;

    constexpr bool Enabled() const { return label != VariLabel::Off; }
    constexpr bool HasRange() const { return maximum > minimum; }
};

// Knobs 1 to 5 and knob 10, in the order of the caption strip's columns.
inline constexpr int VariKnobCount = 6;
using VariTypeLayout = std::array<VariKnobSetup, VariKnobCount>;

// The layout of a VariationTypes index; an index outside 0..63 takes the nearest bound.
const VariTypeLayout& VariationLayout(int type);
int ClampVariType(int type);
// The caption strip row that names the knobs of a type.
int VariPictureRow(int type);

// The short lists only the variation knobs use.
const ValueTable& VariReflectionTypes();
const ValueTable& VariGateTypes();
const ValueTable& VariInputSelect();
const ValueTable& VariPhase();
const ValueTable& VariPanDirections();
const ValueTable& VariAmpTypes();

} // namespace sonvirelle
