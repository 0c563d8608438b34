/*
 * Holds what the six variation knobs mean for each variation type: range, label rule, unit and
 * default position. Small builder functions make a Kind for each sort of knob, and calling a Kind
 * with a position yields the finished setup, so a table row reads as a list of meanings with their
 * defaults. The rows are constant data, while value tables are reached through functions and built
 * on first use. Lookups clamp the type index, so an index outside the table still gets a layout
 * and a picture row.
 */
#include "VariationLayouts.h"

#include <algorithm>

namespace sonvirelle {

// Six entries for the positions 0 to 5 that Reflections allows; a change in length needs the same
// change to that range. The table is static, so references to it stay valid after the call. The
// same holds for the tables below.
const ValueTable& VariReflectionTypes() {
    static const ValueTable table = {"S-H", "L-H", "Rdm", "Rvs", "Plt", "Spr"};
    return table;
}
const ValueTable& VariGateTypes() {
    static const ValueTable table = {"TypeA", "TypeB"};
    return table;
}
const ValueTable& VariInputSelect() {
    static const ValueTable table = {"L", "R", "L+R"};
    return table;
}
const ValueTable& VariPhase() {
    static const ValueTable table = {"norm", "inv"};
    return table;
}
// The order is the meaning: a position picks its entry, so 5, the default in the Auto Pan row, is
// "L/R". Reordering would relabel existing values.
const ValueTable& VariPanDirections() {
    static const ValueTable table = {"L<->R", "L->R", "L<-R", "Lturn", "Rturn", "L/R"};
    return table;
}
const ValueTable& VariAmpTypes() {
    static const ValueTable table = {"Off", "Stack", "Combo", "Tube"};
    return table;
}

namespace {

// A knob meaning shared by several types; the type adds its default position.
struct Kind {
    VariKnobSetup setup;
    // Works on a copy, so one Kind can serve many rows. Gain(70) keeps the range 52 to 76, the
    // offset -64 and the unit, and adds only the default 70. The default is not checked against
    // the range.
    constexpr VariKnobSetup operator()(int defaultPosition) const {
        VariKnobSetup knob = setup;
        knob.defaultPosition = defaultPosition;
        return knob;
    }
};

constexpr Kind Number(int minimum, int maximum) {
    return {{.minimum = minimum, .maximum = maximum, .label = VariLabel::Number}};
}
// The offset puts zero at position 64. A range of 52 to 76 therefore stands for -12 to +12.
constexpr Kind Signed(int minimum, int maximum, std::string_view unit = {}) {
    return {{.minimum = minimum,
             .maximum = maximum,
             .label = VariLabel::Signed,
             .offset = -64,
             .unit = unit}};
}
// Takes the function rather than its table, because the tables are built at run time and could not
// be part of a compile-time constant. The function must return a reference to something lasting.
constexpr Kind List(int minimum, int maximum, const ValueTable& (*list)(),
                    std::string_view unit = {}) {
    return {{.minimum = minimum,
             .maximum = maximum,
             .label = VariLabel::List,
             .list = list,
             .unit = unit}};
}
// The frequency list is indexed by the position itself, whatever the knob's minimum.
constexpr Kind Frequency(int minimum, int maximum) {
    // The offset has to follow the minimum. LowFrequency starts at position 4 and so carries
    // offset 4, which keeps the position and the list entry the same; with offset 0 the labels
    // would no longer match the comment above.
    Kind kind = List(minimum, maximum, EqFrequencies, "Hz");
    kind.setup.offset = minimum;
    return kind;
}
// The positions are whole numbers throughout; digits only affects the label. LongDelay passes 0
// digits, while Delay, Damping and Bandwidth pass 1.
constexpr Kind Tenths(int minimum, int maximum, int digits, std::string_view unit = {}) {
    return {{.minimum = minimum,
             .maximum = maximum,
             .label = VariLabel::Tenths,
             .digits = digits,
             .unit = unit}};
}
// Position 127 stands for 0 dB and lower positions for negative levels.
constexpr Kind Decibels(int minimum, int maximum) {
    return {{.minimum = minimum,
             .maximum = maximum,
             .label = VariLabel::Minus127,
             .offset = -127,
             .unit = "dB"}};
}

// Knobs 1 to 5 when disabled keep their range; knob 10 then gets 0..1.
constexpr VariKnobSetup Off{};
// Stands in the knob 10 place of rows without a dry/wet balance, such as Tremolo, the equalizers
// and the Compressor.
constexpr VariKnobSetup DryWetOff{.minimum = 0, .maximum = 1};

// Starts at 1, unlike most lists here, so position 0 is outside the knob's range. LowHigh does the
// same.
constexpr Kind DryWet = List(1, 127, VariDryWet);
constexpr Kind ReverbTime = List(0, 69, VariRevTimes, "s");
constexpr Kind Diffusion = Number(0, 10);
constexpr Kind Delay64 = List(0, 63, VariDelays64, "ms");
constexpr Kind Delay128 = List(0, 127, VariDelays128, "ms");
// The five frequency kinds are windows on one shared list. LowCutoff covers entries 0 to 52 and
// HighCutoff 34 to 60, so a given position means the same frequency on either knob.
constexpr Kind LowCutoff = Frequency(0, 52);
constexpr Kind HighCutoff = Frequency(34, 60);
constexpr Kind LowFrequency = Frequency(4, 40);
constexpr Kind HighFrequency = Frequency(28, 58);
constexpr Kind MidFrequency = Frequency(14, 54);
constexpr Kind LongDelay = Tenths(1, 14860, 0, "ms");
constexpr Kind Delay = Tenths(1, 7430, 1, "ms");
constexpr Kind Damping = Tenths(1, 10, 1);
constexpr Kind Bandwidth = Tenths(10, 120, 1);
// With the offset of -64 this runs from -63 to +63, and a default of 64 means zero.
constexpr Kind Level = Signed(1, 127);
constexpr Kind Gain = Signed(52, 76, "dB");
// Positions 14 to 114 stand for -50 to +50. Fine has the same range but carries the unit Hz.
constexpr Kind Detune = Signed(14, 114);
constexpr Kind Fine = Signed(14, 114, "Hz");
// Positions 40 to 88 stand for -24 to +24, so the default 65 in the Pitch Change 2 row means +1.
constexpr Kind Pitch = Signed(40, 88);
constexpr Kind Amount = Number(0, 127);
constexpr Kind RoomSize = List(0, 44, VariRoomSizes);
constexpr Kind Reflections = List(0, 5, VariReflectionTypes);
constexpr Kind GateType = List(0, 1, VariGateTypes);
constexpr Kind InputSelect = List(0, 2, VariInputSelect);
constexpr Kind Phase = List(0, 1, VariPhase);
constexpr Kind PanDirection = List(0, 5, VariPanDirections);
constexpr Kind AmpType = List(0, 3, VariAmpTypes);
constexpr Kind LowHigh = List(1, 127, VariLowHigh);
constexpr Kind LfoFrequency = List(0, 127, VariLfoFreqs, "Hz");
constexpr Kind ModDelay = List(0, 127, VariModDelays, "ms");
constexpr Kind WahFrequency = List(0, 127, VariWahFreqs, "Hz");
// The ranges of Attack, Release and Ratio call for 20, 16 and 8 list entries; change a range
// together with its table.
constexpr Kind Attack = List(0, 19, VariAttackTimes, "ms");
constexpr Kind Release = List(0, 15, VariReleaseTimes, "ms");
constexpr Kind Ratio = List(0, 7, VariRatios);
// Less the offset of 127, this covers -48 to -6 dB, and the default 100 means -27 dB.
// GateThreshold covers -72 to -30 dB, and its default 82 means -45 dB.
constexpr Kind CompressorThreshold = Decibels(79, 121);
constexpr Kind GateThreshold = Decibels(55, 97);

// Shared by the types with nothing to adjust: the first row and the last two.
constexpr VariTypeLayout AllOff{Off, Off, Off, Off, Off, DryWetOff};

// One row per VariationTypes index: knobs 1, 2, 3, 4, 5 and 10.
constexpr std::array<VariTypeLayout, 64> Layouts = {{
    AllOff, // Off
    {ReverbTime(18), Diffusion(10), Delay64(8), LowCutoff(13), HighCutoff(49), DryWet(40)},
    {ReverbTime(25), Diffusion(10), Delay64(28), LowCutoff(6), HighCutoff(46), DryWet(40)},
    {ReverbTime(5), Diffusion(10), Delay64(16), LowCutoff(4), HighCutoff(49), DryWet(40)},
    {ReverbTime(12), Diffusion(10), Delay64(5), LowCutoff(4), HighCutoff(38), DryWet(40)},
    {ReverbTime(9), Diffusion(10), Delay64(47), LowCutoff(5), HighCutoff(36), DryWet(40)},
    {ReverbTime(19), Diffusion(10), Delay64(16), LowCutoff(7), HighCutoff(54), DryWet(40)},
    {ReverbTime(11), Diffusion(10), Delay64(16), LowCutoff(7), HighCutoff(51), DryWet(40)},
    {ReverbTime(25), Diffusion(10), Delay64(6), LowCutoff(8), HighCutoff(49), DryWet(40)},
    {ReverbTime(9), Diffusion(5), Delay64(11), LowCutoff(0), HighCutoff(46), DryWet(40)},
    {ReverbTime(48), Diffusion(6), Delay64(19), LowCutoff(0), HighCutoff(44), DryWet(40)},
    {ReverbTime(59), Diffusion(6), Delay64(63), LowCutoff(0), HighCutoff(45), DryWet(40)},
    {ReverbTime(3), Diffusion(6), Delay64(3), LowCutoff(0), HighCutoff(34), DryWet(40)},
    // Delay L-C-R, Delay L-R, Echo, Cross Delay
    {LongDelay(3333), LongDelay(1667), LongDelay(5000), LongDelay(5000), Level(74), DryWet(32)},
    {LongDelay(2500), LongDelay(3750), LongDelay(3752), LongDelay(3750), Level(87), DryWet(32)},
    {Delay(1700), Level(80), Delay(1780), Level(80), Damping(10), DryWet(40)},
    {Delay(1700), Delay(1750), Level(111), InputSelect(1), Damping(10), DryWet(32)},
    // Early Reflections 1 and 2, Gate Reverb, Reverse Gate
    {Reflections(0), RoomSize(19), Diffusion(5), Delay64(16), Level(64), DryWet(32)},
    {Reflections(2), RoomSize(7), Diffusion(10), Delay64(16), Level(64), DryWet(32)},
    {GateType(0), RoomSize(15), Diffusion(6), Delay64(2), Level(64), DryWet(32)},
    {GateType(1), RoomSize(19), Diffusion(8), Delay64(3), Level(64), DryWet(32)},
    // Karaoke 1 to 3
    {Delay128(63), Level(97), LowCutoff(0), HighCutoff(48), Off, DryWet(64)},
    {Delay128(55), Level(105), LowCutoff(0), HighCutoff(50), Off, DryWet(64)},
    {Delay128(43), Level(110), LowCutoff(14), HighCutoff(53), Off, DryWet(64)},
    // Chorus 1 to 4, Celeste 1 to 4, Flanger 1 to 3
    {LfoFrequency(6), Amount(54), Level(77), ModDelay(106), Off, DryWet(64)},
    {LfoFrequency(8), Amount(63), Level(64), ModDelay(30), Off, DryWet(64)},
    {LfoFrequency(4), Amount(44), Level(64), ModDelay(110), Off, DryWet(64)},
    {LfoFrequency(9), Amount(32), Level(69), ModDelay(104), Off, DryWet(64)},
    {LfoFrequency(12), Amount(32), Level(64), ModDelay(0), Off, DryWet(127)},
    {LfoFrequency(28), Amount(18), Level(90), ModDelay(2), Off, DryWet(84)},
    {LfoFrequency(4), Amount(63), Level(44), ModDelay(2), Off, DryWet(127)},
    {LfoFrequency(8), Amount(29), Level(64), ModDelay(0), Off, DryWet(127)},
    {LfoFrequency(14), Amount(14), Level(104), ModDelay(2), Off, DryWet(96)},
    {LfoFrequency(32), Amount(17), Level(26), ModDelay(2), Off, DryWet(96)},
    {LfoFrequency(4), Amount(109), Level(109), ModDelay(2), Off, DryWet(127)},
    // Symphonic, Ensemble Detune, Ambience, Rotary Speaker
    {LfoFrequency(12), Amount(25), ModDelay(16), Off, Off, DryWet(127)},
    {Detune(54), ModDelay(0), ModDelay(0), Off, Off, DryWet(64)},
    {ModDelay(114), Phase(0), Off, Off, Off, DryWet(64)},
    {LfoFrequency(81), Amount(35), Off, Off, Off, DryWet(127)},
    // 2-Way Rotary Speaker, Tremolo, Auto Pan
    {LfoFrequency(16), Amount(26), Amount(35), LowHigh(70), Off, DryWetOff},
    {LfoFrequency(83), Amount(56), Amount(0), Off, Off, DryWetOff},
    {LfoFrequency(76), Amount(80), Amount(32), PanDirection(5), Off, DryWetOff},
    // Phaser 1 and 2
    {LfoFrequency(8), Amount(111), Amount(74), Level(104), Off, DryWet(64)},
    {LfoFrequency(8), Amount(111), Amount(74), Level(108), Off, DryWet(64)},
    // Distortion, Comp + Distortion, Overdrive, Amp. Simulator
    {Amount(40), LowFrequency(20), Gain(72), HighCutoff(53), Amount(48), DryWet(127)},
    {Amount(40), LowFrequency(20), Gain(72), HighCutoff(53), Amount(48), DryWet(127)},
    {Amount(29), LowFrequency(24), Gain(68), HighCutoff(45), Amount(55), DryWet(127)},
    {Amount(39), AmpType(1), HighCutoff(48), Amount(55), Off, DryWet(127)},
    // 3-Band EQ (Mono), 2-Band EQ (Stereo)
    {Gain(70), MidFrequency(34), Gain(60), Bandwidth(10), Gain(70), DryWetOff},
    {LowFrequency(28), Gain(70), HighFrequency(46), Gain(70), Off, DryWetOff},
    // Auto Wah, Auto Wah + Dist., Auto Wah + Odrv.
    {LfoFrequency(70), Amount(56), WahFrequency(39), Bandwidth(25), Off, DryWet(127)},
    {LfoFrequency(40), Amount(73), WahFrequency(26), Bandwidth(29), Off, DryWet(127)},
    {LfoFrequency(48), Amount(64), WahFrequency(32), Bandwidth(23), Off, DryWet(127)},
    // Touch Wah 1 and 2, Touch Wah + Dist., Touch Wah + Odrv.
    {Amount(36), WahFrequency(0), Bandwidth(30), Off, Off, DryWet(127)},
    {Amount(68), WahFrequency(18), Bandwidth(60), Off, Off, DryWet(127)},
    {Amount(36), WahFrequency(0), Bandwidth(30), Off, Off, DryWet(127)},
    {Amount(45), WahFrequency(18), Bandwidth(28), Off, Off, DryWet(127)},
    // Pitch Change 1 and 2, Harmonic Enhancer
    {Pitch(64), Delay128(0), Fine(74), Fine(54), Level(64), DryWet(64)},
    {Pitch(65), Delay128(50), Fine(67), Fine(61), Level(87), DryWet(32)},
    {HighFrequency(44), Amount(30), Amount(48), Off, Off, DryWetOff},
    // Compressor, Noise Gate
    {Attack(6), Release(2), CompressorThreshold(100), Ratio(4), Amount(96), DryWetOff},
    {Attack(0), Release(11), GateThreshold(82), Amount(50), Off, DryWetOff},
    AllOff, // Voice Cancel
    AllOff, // Thru
}};

// Compares only the declared sizes. It does not see the order of the rows, nor a row left out,
// which the array would fill with default setups at its end. A new type therefore needs its row at
// the same index here as in VariTypeCodes, and the 64 raised with it.
static_assert(Layouts.size() == VariTypeCodes.size());

} // namespace

// Brings an index into 0 to 63: -1 becomes 0, the Off row, and 64 becomes 63, the Thru row.
int ClampVariType(int type) {
    return std::clamp(type, 0, static_cast<int>(Layouts.size()) - 1);
}

// The reference points into constant data that lasts as long as the program, so callers may keep
// it. Elements 0 to 4 are knobs 1 to 5, and element 5 is knob 10.
const VariTypeLayout& VariationLayout(int type) {
    return Layouts[static_cast<std::size_t>(ClampVariType(type))];
}

// Uses the same clamp as VariationLayout, so picture and knobs belong to the same type even for an
// index out of range. This relies on both tables having the same length.
int VariPictureRow(int type) {
    return VariTypeCodes[static_cast<std::size_t>(ClampVariType(type))].pictureRow;
}

} // namespace sonvirelle
