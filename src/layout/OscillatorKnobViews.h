#pragma once

// The four oscillator knobs that show either the note settings (NOTE) or the velocity settings
// (VEL) of the edit layer: range, label and hint of each view. Plain data: the layer area sets
// the knobs from it, the lists of what changed read their texts from it.

#include "ParameterCatalogue.h"

namespace sonvirelle {

// How one of the four dual-use oscillator knobs looks and what it edits in one view.
struct KnobView {
    int minimum;
    int maximum;
    int offset;
    double divisor;
    bool positiveSign;
    bool noteNames;
    const char* hint;
    Param param;
};

struct DualUseKnob {
    const char* name;
    KnobView note;
    KnobView velocity;
};

constexpr DualUseKnob DualUseKnobs[] = {
    {"PotiOscNoteLow",
     {0, 127, 0, 1, false, true, "Note-limit low (lowest played note)", Param::NoteLimitLow},
     {1, 127, 0, 1, false, false, "Velocity limit low", Param::VelLimitLow}},
    {"PotiOscNoteHigh",
     {0, 127, 0, 1, false, true, "Note-limit high (highest played note)", Param::NoteLimitHigh},
     {1, 127, 0, 1, false, false, "Velocity limit high", Param::VelLimitHigh}},
    {"PotiOscDetuneTones",
     {40, 88, -64, 1, true, false, "Oscillator detune (semitones)", Param::NoteShift},
     {0, 127, 0, 1, false, false, "Velocity sense depth", Param::VelSenseDepth}},
    {"PotiOscDetuneFine",
     {0, 255, -128, 10, true, false, "Oscillator finetune (Hz)", Param::Detune},
     {0, 127, -64, 1, true, false, "Velocity sense offset", Param::VelSenseOffset}},
};

} // namespace sonvirelle
