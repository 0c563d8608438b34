#pragma once

// How a knob turns its position into the text of its value label, in one piece: the label
// properties the page layout and the variation layouts give a knob, and the text they make. No
// Qt here, so the lists of what changed and the MIDI monitor can say a value as the knob does.

#include "PageLayout.h"
#include "ValueTables.h"
#include "VariationLayouts.h"

#include <string>
#include <string_view>

namespace sonvirelle {

struct KnobLabel {
    int offset = 0;                   // PosLabelOffset
    double divisor = 1.0;             // PosLabelDivisor; decimals only above 1
    int digits = 1;                   // PosLabelDigits
    bool positiveSign = false;        // PosLabelPositiveSign
    std::string_view adding;          // PosLabelAdding, left off a text that says THRU
    const ValueTable* list = nullptr; // the MapList: its entries instead of numbers
    bool disabled = false;            // a variation knob the type does not use: "--"
};

KnobLabel LabelOf(const LabelRule& rule);
KnobLabel LabelOf(const VariKnobSetup& setup);

// The label text of a knob whose range starts at `minimum`, at `position`.
std::string KnobText(const KnobLabel& label, int minimum, int position);

} // namespace sonvirelle
