/*
 * Supplies the display texts for numeric settings and links effect type codes to list positions.
 * Each table function builds its list on the first call and afterwards returns a reference to the
 * same one; a text is picked by its index, so the order of entries is part of the data.
 * EntryOrNumber, CategoryCode and MapListText turn tables into text for the caller. The code
 * arrays run parallel to the type-name tables, and the three index functions search them to find
 * the position that belongs to a code value.
 */
#include "ValueTables.h"

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string_view>

namespace sonvirelle {

namespace {

// Splits at any run of white space, so an entry cannot contain a blank itself; names such as "Hall
// 1" need a table written out entry by entry. Where a long text is made of several adjacent
// literals, each one but the last must end in a blank. Without it "2.3" and "2.4" would join into
// "2.32.4", and all later entries would move down by one index.
ValueTable SplitBlanks(const char* text) {
    ValueTable entries;
    std::istringstream in(text);
    for (std::string entry; in >> entry;) {
        entries.push_back(entry);
    }
    return entries;
}

// Appending piece by piece: operator+ chains trip a false -Wrestrict in GCC 12 at -O3.
std::string Joined(std::initializer_list<std::string_view> pieces) {
    // The pieces are only views, often of std::to_string temporaries that die at the end of the
    // caller's expression. Copying them into text here is what lets the result outlive them.
    std::string text;
    for (std::string_view piece : pieces) {
        text.append(piece);
    }
    return text;
}

// 127 balance steps: "D63>W" .. "D1>W", "D=W", "D<W1" .. "D<W63" for low D and high W.
ValueTable BalanceTable(const std::string& low, const std::string& high) {
    ValueTable entries;
    // Counting down puts the strongest low side first: step s lands at index 63 - s, so "D63>W" is
    // entry 0 and "D1>W" entry 62.
    for (int step = 63; step >= 1; --step) {
        entries.push_back(Joined({low, std::to_string(step), ">", high}));
    }
    // The even balance is entry 63, with 63 entries on either side; from there step s of the high
    // side is at 63 + s, up to entry 126.
    entries.push_back(Joined({low, "=", high}));
    for (int step = 1; step <= 63; ++step) {
        entries.push_back(Joined({low, "<", high, std::to_string(step)}));
    }
    return entries;
}

// Works on any array whose elements have Value(), which lets the three code arrays share one
// search. The search is linear because the arrays follow the order of the name tables and are not
// sorted by code.
template <typename Codes> int FirstIndexOf(const Codes& codes, int value) {
    const auto found = std::find_if(codes.begin(), codes.end(),
                                    [value](const auto& code) { return code.Value() == value; });
    // An unknown value gives 0, the "Off" entry, so a caller cannot tell it from a real "Off". If
    // two codes had the same value, the first would win.
    return found == codes.end() ? 0 : static_cast<int>(found - codes.begin());
}

} // namespace

const ValueTable& Assign1Targets() {
    // Thirty entries, indexes 0 to 29. The numbering is separate from that of Assign2Targets:
    // "Pan" is 20 here and 4 there, and "Pitch" is 29 here and 7 there, so an index must be looked
    // up in the table it belongs to.
    static const ValueTable table = {"Off",
                                     "Perf. Level",
                                     "Arp. Tempo",
                                     "Arp. Type",
                                     "Arp. Subdiv",
                                     "MW Cutoff",
                                     "MW PMod Depth",
                                     "MW FMod Depth",
                                     "Pitchbend Range",
                                     "FC Cutoff",
                                     "FC FMod Depth",
                                     "FC Vari Depth",
                                     "Portamento Time",
                                     "FEG Decay Time",
                                     "AEG Decay Time",
                                     "Cho to Rev Send",
                                     "Variation Ctrl.",
                                     "Rev + Cho Send",
                                     "Chorus Send",
                                     "Reverb Send",
                                     "Pan",
                                     "LFO Speed",
                                     "LFO PMod Depth",
                                     "Vibrato Delay",
                                     "LFO AMod Depth",
                                     "LFO FMod Depth",
                                     "FEG Attack Time",
                                     "FEG Sustain Lvl",
                                     "FEG Vel. Sense",
                                     "Pitch"};
    return table;
}

const ValueTable& Assign2Targets() {
    // Also thirty entries, so an index meant for Assign1Targets passes every range check here and
    // simply shows the wrong name.
    static const ValueTable table = {"Off",
                                     "Volume",
                                     "Note Shift",
                                     "Detune",
                                     "Pan",
                                     "Chorus Send",
                                     "Reverb Send",
                                     "Pitch",
                                     "Vel. Sense Depth",
                                     "Vel. Sense Offs",
                                     "Cutoff",
                                     "Resonance",
                                     "AEG Attack Time",
                                     "AEG Decay Time",
                                     "AEG Sustain Lvl",
                                     "AEG Release Time",
                                     "LFO Speed",
                                     "LFO AMod Depth",
                                     "LFO PMod Depth",
                                     "LFO FMod Depth",
                                     "FEG Attack Time",
                                     "FEG Decay Time",
                                     "FEG Sustain Lvl",
                                     "FEG Release Time",
                                     "PEG Initial Lvl",
                                     "PEG Attack Time",
                                     "PEG Attack Lvl",
                                     "PEG Decay Time",
                                     "PEG Release Time",
                                     "PEG Release Lvl"};
    return table;
}

const ValueTable& ArpTypes() {
    // The first fifteen of the forty entries are five patterns in three octave spans each, so
    // their index is pattern * 3 + span. "UpDwBOct2" has pattern 3 and span 1, which gives 3 * 3 +
    // 1 = 10. From "Techno-A" at 15 onwards there is no such rule.
    static const ValueTable table = {
        "UpOct1",    "UpOct2",    "UpOct4",    "DwOct1",    "DwOct2",    "DwOct4",    "UpDwAOct1",
        "UpDwAOct2", "UpDwAOct4", "UpDwBOct1", "UpDwBOct2", "UpDwBOct4", "RandmOct1", "RandmOct2",
        "RandmOct4", "Techno-A",  "Techno-B",  "Techno-C",  "Techno-D",  "DAHouse",   "SyncopaA",
        "SyncopaB",  "Echo&Pan",  "TekkEcho",  "SweepLine", "PulseLine", "BaseLineA", "BaseLineB",
        "BaseLineC", "BaseLineD", "Ocean",     "X-Sweep",   "Lamb",      "Thips",     "HardCore",
        "Doves",     "Chordal",   "Orbit",     "VelGruv",   "MuteLine"};
    return table;
}

const ValueTable& ArpDivisions() {
    // Ten note values from longest to shortest. The order is by length and not by kind, which is
    // why 1/6 stands between 3/16 and 1/8; index 4 is "1/8".
    static const ValueTable table = {"3/8",  "1/4",  "3/16", "1/6",  "1/8",
                                     "3/32", "1/12", "1/16", "1/24", "1/32"};
    return table;
}

const ValueTable& Categories() {
    // CategoryCode cuts the first two characters from these texts, so each entry must begin with
    // its two-character code. Entry 0 is nothing but such a code, "--".
    static const ValueTable table = {"--",
                                     "Pf Piano",
                                     "Cp Chromatic Perc.",
                                     "Or Organ",
                                     "Gt Guitar",
                                     "Ba Bass",
                                     "St Strings/Orch.",
                                     "En Ensemble",
                                     "Br Brass",
                                     "Rd Reed",
                                     "Pi Pipe",
                                     "Ld Synth Lead",
                                     "Pd Synth Pad",
                                     "Fx Synth FX",
                                     "Et Ethnic",
                                     "Pc Percussive",
                                     "Se Sound Effect",
                                     "Dr Drums",
                                     "Sc Synth Comping",
                                     "Vo Vocal",
                                     "Co Combination",
                                     "Wv Material Wave",
                                     "Sq Sequence"};
    return table;
}

const ValueTable& ReverbTypes() {
    // The thirteen names run parallel to ReverbTypeCodes: entry 9, "White Room", belongs to code
    // {16, 0}. They are also the first thirteen names of VariationTypes, so an insertion here
    // moves every later variation name and has to be matched in both code arrays.
    static const ValueTable table = {"Off",    "Hall 1",  "Hall 2",  "Room 1", "Room 2",
                                     "Room 3", "Stage 1", "Stage 2", "Plate",  "White Room",
                                     "Tunnel", "Canyon",  "Basement"};
    return table;
}

const ValueTable& ChorusTypes() {
    // Parallel to the fifteen entries of ChorusTypeCodes; "Chorus 4" is entry 4 in this table and
    // {65, 8} in that array.
    static const ValueTable table = {"Off",       "Chorus 1",        "Chorus 2",  "Chorus 3",
                                     "Chorus 4",  "Celeste 1",       "Celeste 2", "Celeste 3",
                                     "Celeste 4", "Flanger 1",       "Flanger 2", "Flanger 3",
                                     "Symphonic", "Ensemble Detune", "Phaser 1"};
    return table;
}

const ValueTable& VariationTypes() {
    // The lambda is called at once and only on the first call of the function, which allows a list
    // that takes several steps to build to be kept as a constant.
    static const ValueTable table = [] {
        // This is a copy, so the shared reverb table stays as it is. Calling the function rather
        // than using a global also makes sure that the reverb names have been built by now.
        ValueTable types = ReverbTypes();
        // The 13 reverb names and these 51 make 64, one for each entry of VariTypeCodes and in the
        // same order. "Delay L-C-R" is entry 13 and matches {5, 0, 1}; "Thru" is entry 63 and
        // matches {64, 0, 26}.
        types.insert(types.end(), {"Delay L-C-R",
                                   "Delay L-R",
                                   "Echo",
                                   "Cross Delay",
                                   "Early Reflections 1",
                                   "Early Reflections 2",
                                   "Gate Reverb",
                                   "Reverse Gate",
                                   "Karaoke 1",
                                   "Karaoke 2",
                                   "Karaoke 3",
                                   "Chorus 1",
                                   "Chorus 2",
                                   "Chorus 3",
                                   "Chorus 4",
                                   "Celeste 1",
                                   "Celeste 2",
                                   "Celeste 3",
                                   "Celeste 4",
                                   "Flanger 1",
                                   "Flanger 2",
                                   "Flanger 3",
                                   "Symphonic",
                                   "Ensemble Detune",
                                   "Ambience",
                                   "Rotary Speaker",
                                   "2-Way Rotary Speaker",
                                   "Tremolo",
                                   "Auto Pan",
                                   "Phaser 1",
                                   "Phaser 2",
                                   "Distortion",
                                   "Comp + Distortion",
                                   "Overdrive",
                                   "Amp. Simulator",
                                   "3-Band EQ (Mono)",
                                   "2-Band EQ (Stereo)",
                                   "Auto Wah",
                                   "Auto Wah + Dist.",
                                   "Auto Wah + Odrv.",
                                   "Touch Wah 1",
                                   "Touch Wah 2",
                                   "Touch Wah + Dist.",
                                   "Touch Wah + Odrv.",
                                   "Pitch Change 1",
                                   "Pitch Change 2",
                                   "Harmonic Enhancer",
                                   "Compressor",
                                   "Noise Gate",
                                   "Voice Cancel",
                                   "Thru"});
        return types;
    }();
    return table;
}

const ValueTable& EqFrequencies() {
    // There are 61 entries, and "Thru" stands at both ends, 0 and 60, so the text alone does not
    // identify an index. Values from 1000 up are written with a k; "1.0k" is entry 34.
    static const ValueTable table = {
        "Thru",  "22",    "25",    "28",    "32",    "36",    "40",   "45",   "50",
        "56",    "63",    "70",    "80",    "90",    "100",   "110",  "125",  "140",
        "160",   "180",   "200",   "225",   "250",   "280",   "315",  "355",  "400",
        "450",   "500",   "560",   "630",   "700",   "800",   "900",  "1.0k", "1.1k",
        "1.2k",  "1.4k",  "1.6k",  "1.8k",  "2.0k",  "2.2k",  "2.5k", "2.8k", "3.2k",
        "3.6k",  "4.0k",  "4.5k",  "5.0k",  "5.6k",  "6.3k",  "7.0k", "8.0k", "9.0k",
        "10.0k", "11.0k", "12.0k", "14.0k", "16.0k", "18.0k", "Thru"};
    return table;
}

const ValueTable& VariRevTimes() {
    // Seventy entries whose step grows: 0.1 up to 5.0 at entry 47, 0.5 up to 10.0 at entry 57, 1.0
    // up to 20.0 at entry 67, and then 25.0 and 30.0. An index can therefore not be turned into a
    // time with one formula.
    static const ValueTable table = SplitBlanks(
        "0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.1 1.2 1.3 1.4 1.5 1.6 1.7 1.8 1.9 2.0 2.1 2.2 2.3 "
        "2.4 2.5 2.6 2.7 2.8 2.9 3.0 3.1 3.2 3.3 3.4 3.5 3.6 3.7 3.8 3.9 4.0 4.1 4.2 4.3 4.4 "
        "4.5 4.6 4.7 4.8 4.9 5.0 5.5 6.0 6.5 7.0 7.5 8.0 8.5 9.0 9.5 10.0 11.0 12.0 13.0 14.0 "
        "15.0 16.0 17.0 18.0 19.0 20.0 25.0 30.0");
    return table;
}

// Holds 64 entries about 1.6 apart, against the 128 entries about 3.15 apart in VariDelays128. The
// same index means different delays in the two: entry 10 is 15.8 here and 31.6 there.
const ValueTable& VariDelays64() {
    // Entry 25 is 39.5: the list rises steadily through it (49.5 here was a typo).
    static const ValueTable table = SplitBlanks(
        "0.1 1.7 3.2 4.8 6.4 8.0 9.5 11.1 12.7 14.3 15.8 17.4 19.0 20.6 22.1 23.7 25.3 26.9 "
        "28.4 30.0 31.6 33.2 34.7 36.3 37.9 39.5 41.0 42.6 44.2 45.7 47.3 48.9 50.5 52.0 53.6 "
        "55.2 56.8 58.3 59.9 61.5 63.1 64.6 66.2 67.8 69.4 70.9 72.5 74.1 75.7 77.2 78.8 80.4 "
        "81.9 83.5 85.1 86.7 88.2 89.9 91.4 93.0 94.5 96.1 97.7 99.3");
    return table;
}

const ValueTable& VariRoomSizes() {
    // The 45 entries spread 0.1 to 7.0 evenly, about 0.157 apart, and are rounded to one decimal.
    // That is why steps of 0.1 and 0.2 are mixed: entry 20 is 0.1 + 20 * 0.157, shown as 3.2.
    static const ValueTable table = SplitBlanks(
        "0.1 0.3 0.4 0.6 0.7 0.9 1.0 1.2 1.4 1.5 1.7 1.8 2.0 2.1 2.3 2.5 2.6 2.8 2.9 3.1 3.2 "
        "3.4 3.5 3.7 3.9 4.0 4.2 4.3 4.5 4.6 4.8 5.0 5.1 5.3 5.4 5.6 5.7 5.9 6.1 6.2 6.4 6.5 "
        "6.7 6.8 7.0");
    return table;
}

// Has 128 entries, one for each value of a seven-bit data byte. The spacing is even at about 3.15,
// so entry 64 is 0.1 + 64 * 3.149, shown as 201.6, which is a quick way to check a doubtful entry.
const ValueTable& VariDelays128() {
    // Entry 118 is 371.7: the list rises steadily through it (371.1 here was a typo).
    static const ValueTable table = SplitBlanks(
        "0.1 3.2 6.4 9.5 12.7 15.8 19.0 22.1 25.3 28.4 31.6 34.7 37.9 41.0 44.2 47.3 50.5 53.6 "
        "56.8 59.9 63.1 66.2 69.4 72.5 75.7 78.8 82.0 85.1 88.3 91.4 94.6 97.7 100.9 104.0 "
        "107.2 110.3 113.5 116.6 119.8 122.9 126.1 129.2 132.4 135.5 138.6 141.8 144.9 148.1 "
        "151.2 154.4 157.5 160.7 163.8 167.0 170.1 173.3 176.4 179.6 182.7 185.9 189.0 192.2 "
        "195.3 198.5 201.6 204.8 207.9 211.1 214.2 217.4 220.5 223.7 226.8 230.0 233.1 236.3 "
        "239.4 242.6 245.7 248.9 252.0 255.2 258.3 261.5 264.6 267.7 270.9 274.0 277.2 280.3 "
        "283.5 286.6 289.8 292.9 296.1 299.2 302.4 305.5 308.7 311.8 315.0 318.1 321.3 324.4 "
        "327.6 330.7 333.9 337.0 340.2 343.3 346.5 349.6 352.8 355.9 359.1 362.2 365.4 368.5 "
        "371.7 374.8 378.0 381.1 384.3 387.4 390.6 393.7 396.9 400.0");
    return table;
}

// Also 128 entries, but the step roughly doubles at entries 64, 76, 88, 101, 113 and 125: it is
// about 0.04 at the start, 0.08 after 2.69 and 2.7 at the very end. From entry 101, "10.1", the
// texts have one decimal instead of two.
const ValueTable& VariLfoFreqs() {
    // Entry 68 is 3.03: the list rises steadily through it (2.03 here was a typo).
    static const ValueTable table = SplitBlanks(
        "0.00 0.04 0.08 0.13 0.17 0.21 0.25 0.29 0.34 0.38 0.42 0.46 0.51 0.55 0.59 0.63 0.67 "
        "0.72 0.76 0.80 0.84 0.88 0.93 0.97 1.01 1.05 1.09 1.14 1.18 1.22 1.26 1.30 1.35 1.39 "
        "1.43 1.47 1.51 1.56 1.60 1.64 1.68 1.72 1.77 1.81 1.85 1.89 1.94 1.98 2.02 2.06 2.10 "
        "2.15 2.19 2.23 2.27 2.31 2.36 2.40 2.44 2.48 2.52 2.57 2.61 2.65 2.69 2.78 2.86 2.94 "
        "3.03 3.11 3.20 3.28 3.37 3.45 3.53 3.62 3.70 3.87 4.04 4.21 4.37 4.54 4.71 4.88 5.05 "
        "5.22 5.38 5.55 5.72 6.06 6.39 6.73 7.07 7.40 7.74 8.08 8.41 8.75 9.08 9.42 9.76 10.1 "
        "10.8 11.4 12.1 12.8 13.5 14.1 14.8 15.5 16.2 16.8 17.5 18.2 19.5 20.9 22.2 23.6 24.9 "
        "26.2 27.6 28.9 30.3 31.6 33.0 34.3 37.0 39.7");
    return table;
}

const ValueTable& VariModDelays() {
    // Up to entry 100 the value is the index divided by ten, so entry 37 is "3.7". The remaining
    // 27 entries go on from 10.0 to 50.0 in wider steps, first of 1.1 up to 15.5 and then of about
    // 1.6.
    static const ValueTable table = SplitBlanks(
        "0.0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.1 1.2 1.3 1.4 1.5 1.6 1.7 1.8 1.9 2.0 "
        "2.1 2.2 2.3 2.4 2.5 2.6 2.7 2.8 2.9 3.0 3.1 3.2 3.3 3.4 3.5 3.6 3.7 3.8 3.9 4.0 4.1 "
        "4.2 4.3 4.4 4.5 4.6 4.7 4.8 4.9 5.0 5.1 5.2 5.3 5.4 5.5 5.6 5.7 5.8 5.9 6.0 6.1 6.2 "
        "6.3 6.4 6.5 6.6 6.7 6.8 6.9 7.0 7.1 7.2 7.3 7.4 7.5 7.6 7.7 7.8 7.9 8.0 8.1 8.2 8.3 "
        "8.4 8.5 8.6 8.7 8.8 8.9 9.0 9.1 9.2 9.3 9.4 9.5 9.6 9.7 9.8 9.9 10.0 11.1 12.2 13.3 "
        "14.4 15.5 17.1 18.6 20.2 21.8 23.3 24.9 26.5 28.0 29.6 31.2 32.8 34.3 35.9 37.5 39.0 "
        "40.6 42.2 43.7 45.3 46.9 48.4 50.0");
    return table;
}

const ValueTable& VariWahFreqs() {
    // The 128 steps grow with the frequency, from 5 at the low end to a few hundred at the top.
    // The k suffix starts at entry 46, "1.00k", and one decimal is dropped from "10.2k" at entry
    // 114.
    static const ValueTable table = SplitBlanks(
        "50 55 60 66 72 80 86 94 100 110 120 130 140 150 162 174 186 200 215 230 245 260 280 "
        "300 315 335 355 380 400 425 450 475 500 530 560 590 620 650 680 720 760 800 840 880 "
        "920 960 1.00k 1.05k 1.10k 1.15k 1.20k 1.26k 1.32k 1.38k 1.43k 1.50k 1.56k 1.62k 1.69k "
        "1.76k 1.83k 1.90k 1.98k 2.06k 2.14k 2.22k 2.31k 2.40k 2.49k 2.58k 2.67k 2.77k 2.87k "
        "2.97k 3.08k 3.19k 3.30k 3.41k 3.53k 3.65k 3.77k 3.90k 4.03k 4.16k 4.29k 4.43k 4.57k "
        "4.72k 4.87k 5.02k 5.18k 5.34k 5.50k 5.67k 5.84k 6.02k 6.20k 6.38k 6.56k 6.75k 6.95k "
        "7.15k 7.35k 7.56k 7.78k 8.00k 8.22k 8.44k 8.67k 8.90k 9.14k 9.38k 9.63k 9.90k 10.2k "
        "10.4k 10.7k 10.9k 11.2k 11.5k 11.8k 12.1k 12.4k 12.7k 13.0k 13.3k 13.7k 14.0k");
    return table;
}

const ValueTable& VariAttackTimes() {
    // Twenty entries; the index is one less than the value only up to entry 9, "10", and entry 10
    // is already "12".
    static const ValueTable table =
        SplitBlanks("1 2 3 4 5 6 7 8 9 10 12 14 16 18 20 23 26 30 35 40");
    return table;
}

const ValueTable& VariReleaseTimes() {
    // Sixteen entries with uneven gaps that widen sharply at the end, where 340 at entry 14 is
    // followed by 680.
    static const ValueTable table =
        SplitBlanks("10 15 25 35 45 55 65 75 85 100 115 140 170 230 340 680");
    return table;
}

const ValueTable& VariRatios() {
    // Eight entries; a ratio has to be found by its place in the list, as entry 4 is "5.0" and
    // entry 5 is "7.0".
    static const ValueTable table = SplitBlanks("1.0 1.5 2.0 3.0 5.0 7.0 10.0 20.0");
    return table;
}
const ValueTable& NoteNames() {
    static const ValueTable table = [] {
        static const char* const pitchClasses[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                   "F#", "G",  "G#", "A",  "A#", "B"};
        ValueTable names;
        for (int note = 0; note < 128; ++note) {
            // The remainder picks the pitch class and the whole quotient the octave, with note 0
            // in octave -2. Note 60 gives 60 % 12 = 0 and 60 / 12 - 2 = 3, so "C3"; note 127, the
            // last, gives 7 and 8, so "G8".
            names.push_back(Joined({pitchClasses[note % 12], std::to_string(note / 12 - 2)}));
        }
        return names;
    }();
    return table;
}

const ValueTable& PanPositions() {
    static const ValueTable table = [] {
        ValueTable positions;
        // The left side counts down so that the list runs from far left to far right: "L63" is
        // entry 0 and "L1" entry 62.
        for (int step = 63; step >= 1; --step) {
            positions.push_back(Joined({"L", std::to_string(step)}));
        }
        // The centre is entry 63 and "R1" follows at 64. The list ends with "R63" at 126, so it
        // has 127 entries, and an index of 127 is out of range.
        positions.push_back("CTR");
        for (int step = 1; step <= 63; ++step) {
            positions.push_back(Joined({"R", std::to_string(step)}));
        }
        return positions;
    }();
    return table;
}

const ValueTable& VariDryWet() {
    // Entry 0 is "D63>W", entry 63 "D=W" and entry 126 "D<W63".
    static const ValueTable table = BalanceTable("D", "W");
    return table;
}

const ValueTable& VariLowHigh() {
    // Same positions as in VariDryWet with other letters, so entry 73 is "L<H10".
    static const ValueTable table = BalanceTable("L", "H");
    return table;
}

std::string EntryOrNumber(const ValueTable& table, int index) {
    // Both limits are tested on the signed index before the cast, since a negative number would
    // turn into a huge unsigned one. An index outside the table is shown as its own digits: 127
    // with PanPositions gives "127", and -1 gives "-1".
    return index >= 0 && index < static_cast<int>(table.size())
               ? table[static_cast<std::size_t>(index)]
               : std::to_string(index);
}

std::string CategoryCode(int category) {
    const ValueTable& categories = Categories();
    // A number outside the list gives the same "--" as category 0, so the result does not show
    // which of the two it was.
    if (category < 0 || category >= static_cast<int>(categories.size())) {
        return "--";
    }
    return categories[static_cast<std::size_t>(category)].substr(0, 2);
}

std::string MapListText(const ValueTable& table) {
    std::string text;
    for (const std::string& entry : table) {
        // An empty text means that nothing has been added yet, which keeps a comma from the front;
        // an empty table gives an empty text. VariRatios starts "1.0,1.5,2.0". Nothing is quoted,
        // so entries must be free of commas if the text is to be split again.
        if (!text.empty()) {
            text += ',';
        }
        text += entry;
    }
    return text;
}

// Entry k is the code of name k in ReverbTypes, so the two must be changed together. The codes are
// not consecutive: {4, 0} for "Plate" at 8 is followed by {16, 0} at 9.
const std::array<EffectTypeCode, 13> ReverbTypeCodes = {{{0, 0},
                                                         {1, 0},
                                                         {1, 1},
                                                         {2, 0},
                                                         {2, 1},
                                                         {2, 2},
                                                         {3, 0},
                                                         {3, 1},
                                                         {4, 0},
                                                         {16, 0},
                                                         {17, 0},
                                                         {18, 0},
                                                         {19, 0}}};

// Entry k belongs to name k in ChorusTypes. The order is that of the names, with {87, 0} for
// "Ensemble Detune" before {72, 0} for "Phaser 1", so a search that relies on sorted codes would
// fail here.
const std::array<EffectTypeCode, 15> ChorusTypeCodes = {{{0, 0},
                                                         {65, 0},
                                                         {65, 1},
                                                         {65, 2},
                                                         {65, 8},
                                                         {66, 0},
                                                         {66, 1},
                                                         {66, 2},
                                                         {66, 8},
                                                         {67, 0},
                                                         {67, 1},
                                                         {67, 8},
                                                         {68, 0},
                                                         {87, 0},
                                                         {72, 0}}};

// Type code and caption row of each variation type.
const std::array<VariTypeCode, 64> VariTypeCodes = {
    {{0, 0, 26},  {1, 0, 0},   {1, 1, 0},   {2, 0, 0},   {2, 1, 0},   {2, 2, 0},   {3, 0, 0},
     {3, 1, 0},   {4, 0, 0},   {16, 0, 0},  {17, 0, 0},  {18, 0, 0},  {19, 0, 0},  {5, 0, 1},
     {6, 0, 2},   {7, 0, 3},   {8, 0, 4},   {9, 0, 5},   {9, 1, 5},   {10, 0, 5},  {11, 0, 5},
     {20, 0, 6},  {20, 1, 6},  {20, 2, 6},  {65, 0, 7},  {65, 1, 7},  {65, 2, 7},  {65, 8, 7},
     {66, 0, 7},  {66, 1, 7},  {66, 2, 7},  {66, 8, 7},  {67, 0, 7},  {67, 1, 7},  {67, 8, 7},
     {68, 0, 8},  {87, 0, 9},  {88, 0, 10}, {69, 0, 11}, {86, 0, 12}, {70, 0, 13}, {71, 0, 14},
     {72, 0, 15}, {72, 8, 15}, {73, 0, 16}, {73, 1, 16}, {74, 0, 16}, {75, 0, 17}, {76, 0, 18},
     {77, 0, 19}, {78, 0, 20}, {78, 1, 20}, {78, 2, 20}, {82, 0, 21}, {82, 8, 21}, {82, 1, 21},
     {82, 2, 21}, {80, 0, 22}, {80, 1, 22}, {81, 0, 23}, {83, 0, 24}, {84, 0, 25}, {85, 0, 26},
     {64, 0, 26}}};

// The index returned fits ReverbTypes directly: the value of code {2, 1} is found at entry 4,
// "Room 2".
int ReverbTypeIndex(int value) {
    return FirstIndexOf(ReverbTypeCodes, value);
}
// A chorus code also has an entry in VariTypeCodes, but at another place: {65, 0} is entry 1 here
// and 24 there, so the index must be used with ChorusTypes only.
int ChorusTypeIndex(int value) {
    return FirstIndexOf(ChorusTypeCodes, value);
}
// The index serves both VariationTypes and VariTypeCodes, where the third number gives the caption
// row. Several types can share a row: {65, 0} is found at 24, "Chorus 1", with row 7, which the
// other chorus, celeste and flanger types use too.
int VariTypeIndex(int value) {
    return FirstIndexOf(VariTypeCodes, value);
}

} // namespace sonvirelle
