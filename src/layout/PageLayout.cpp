/*
 * Builds the list of editor controls with their places, ranges and texts, and answers lookups in
 * it by name or by page. Table holds the hand-written rows. The constructor sends a mix-strip row
 * through ForLayer once per layer, then every row through Placed, which adds the LED or value
 * label, and Add, which indexes the result by name. Places are relative to the frame of the
 * control's own page. A row that breaks a naming or caption rule, or repeats a name, throws
 * std::logic_error, so a bad table shows at the first call of Editor.
 */
#include "PageLayout.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

namespace sonvirelle {
namespace {

constexpr auto Perf = EditorPage::Performance;
constexpr auto BankPage = EditorPage::Bank;
constexpr auto Prefs = EditorPage::Preferences;

// Sizes and distances are in pixels. Changing one moves or resizes every control derived from it,
// while the coordinates written in Table stay as they are.
constexpr int KnobSize = 25;
constexpr int ButtonWidth = 25;
constexpr int ButtonHeight = 11;
constexpr int LedWidth = 13;
constexpr int LedHeight = 7;
// Measured from the top of the button up to the top of the LED, so 8 less the LED height of 7
// leaves one free pixel between them.
constexpr int LedRise = 8;
constexpr int LabelHeight = 7;
// Also measured top to top: 11 less the label height of 7 leaves four pixels above the control,
// and the 10 used on the preferences panel leaves three.
constexpr int LabelRise = 11;
constexpr int PreferencesLabelRise = 10;
constexpr int FaderWidth = 18;
constexpr int FaderHeight = 143;
constexpr int SwitchThumb = 11;
constexpr int SwitchStep = 9;
constexpr int Layers = 4;
// Distance from one layer's column to the next. Layer 4 is shifted by 3 * 77 = 231, so its knobs
// at x 49 land at 280 and end at 305, left of the master section that starts at 323.
constexpr int MixColumnPitch = 77;

// The page frames. The two panels cover the right half and the foot of the performance page.
constexpr std::array<PageFrame, 3> Frames{{
    {Perf, "", "ImageBG", {0, 0, 721, 600}},
    {BankPage, "PanelBankEdit", "ImageBankEditor", {355, 129, 366, 359}},
    {Prefs, "PanelPrefs", "ImagePrefs", {168, 489, 553, 111}},
}};

// Captions of the button face grids, one per row; the toggle grid ends in three blank keys.
constexpr std::array<std::string_view, 36> ToggleCaptions{
    "POLY",  "ALL",  "1",    "2",   "3",    "4",    "VARI", "RND",  "SOLO", "MUTE", "ON", "HOLD",
    "SPLIT", "MIDI", "THRU", "ACT", "SCN1", "SCN2", "PORT", "PERF", "BANK", "A",    "B",  "MOVE",
    "DISP",  "LONG", "MW",   "FC",  "AEG",  "FEG",  "PEG",  "VEL",  "NOTE", "",     "",   ""};
// The index of a caption is its row in the picture, so the order must follow the picture. The two
// grids number the same word differently: VARI is row 6 for toggles and row 9 here. INIT stands
// here twice, and the lookup takes the first, row 10.
constexpr std::array<std::string_view, 36> PushCaptions{
    "BANK", "PAT",  "VEL",  "TYPE", "DIV",  "ASN1", "ASN2", "REV",  "CHO",  "VARI", "INIT", "RND",
    "PERF", "COPY", "PSTE", "LOAD", "SAVE", "INFO", "PREF", "INIT", "UNDO", "HELP", "EXIT", "SEND",
    "RECV", "NAME", "CATH", "USR1", "USR2", "MOVE", "RES",  "EDIT", "IN",   "OUT",  "DONE", "FIND"};

// Value labels are centred above their control; these are the widths that hold their texts.
enum class LabelFit { Standard, EqFrequency, Variation };

// The width also decides where the label starts, because ValueLabelOf centres it. Over a 25 pixel
// knob a 17 wide label starts 4 pixels in, a 22 wide one 1 pixel in, and a 27 wide one 1 pixel to
// the left of the knob.
int LabelWidth(LabelFit fit) {
    switch (fit) {
    case LabelFit::EqFrequency:
        return 22;
    case LabelFit::Variation:
        return 27;
    case LabelFit::Standard:
        break;
    }
    return 17;
}

// Keeps the defaults of LabelRule. Knob falls back on it when a row names no rule.
constexpr LabelRule Number{};
// Makes 64 the zero point: position 40 reads -24, 64 reads 0 and 88 reads +24.
constexpr LabelRule Signed{.offset = -64, .positiveSign = true};
constexpr LabelRule EqGain{.offset = -64, .divisor = 5.333, .digits = 0, .positiveSign = true};
// Tenths around 128: position 0 reads -12.8, 128 reads 0.0 and 255 reads +12.7.
constexpr LabelRule FineTune{.offset = -128, .divisor = 10.0, .digits = 1, .positiveSign = true};
// Position 1 reads 40 and position 201 reads 240; the start value 101 reads 140.
constexpr LabelRule Tempo{.offset = 39};
// The name must be one that MapTable knows. With an unknown name the rule gets no table and the
// knob shows plain numbers, with no error raised.
constexpr LabelRule Notes{.mapList = "NoteNames"};
// The offset equals the minimum of the knobs that use the rule. KnobText subtracts that minimum
// again, so the position itself is the table index: 54 + 28 - 28 = 54. Changing the minimum in the
// rows without this offset would shift every frequency shown. The bass rule works the same way
// with 4.
constexpr LabelRule TrebleFrequencies{.offset = 28, .mapList = "EqFrequencies"};
constexpr LabelRule BassFrequencies{.offset = 4, .mapList = "EqFrequencies"};
// The pan knobs start at 1 and KnobText counts from the minimum, so without an offset position 1
// takes entry 0 and the centre, 64, takes entry 63.
constexpr LabelRule Pans{.mapList = "PanPositions"};

// Both ends belong to the range. The start is a position too, not the number on the label: the
// pitch-bend knob starts at 66, which its label shows as +2.
struct Range {
    int minimum;
    int maximum;
    int start;
};

// One row of the table: what the placement rules cannot derive. The modifiers read like the
// properties of a form file.
struct Row {
    // The control is filled in by the helper functions and modifiers below, except for its area,
    // which Table stamps on, and the caption row and the names of its LED or label, which Placed
    // works out.
    ControlLayout control;
    bool perLayer = false; // mix-strip column 1, repeated for the layers 2 to 4
    // The fit and the label name are read for knobs and faders, the LED name and page for toggle
    // buttons. On other kinds of control they have no effect.
    LabelFit fit = LabelFit::Standard;
    // These views do not own their text, so they need strings that outlive the row. The table
    // passes literals.
    std::string_view labelName;        // where not "PosLbl" + the name after "Poti" or "Slider"
    std::string_view ledName;          // where not "Led" + the name after "Btn"
    std::optional<EditorPage> ledPage; // where the LED lies on another page than its button

    // The modifiers work on temporaries only, which is what the && demands, and hand the row on by
    // move, so they can be chained behind Toggle or Knob. Calling one on a named Row does not
    // compile without std::move. A toggle's start of 1 means on.
    Row SwitchedOn() && {
        control.start = 1;
        return std::move(*this);
    }
    // Buttons with the same number form one group: 1 is the layer selection, 2 the assign
    // parameters, 3 the scenes and 5 the note and velocity views. One button of each group is
    // SwitchedOn in the table, and a new group needs a number of its own.
    Row Radio(int group) && {
        control.radioGroup = group;
        return std::move(*this);
    }
    // Has no lasting effect on a PerLayer row, because ForLayer overwrites the tag with the layer
    // number.
    Row Tagged(int tag) && {
        control.tag = tag;
        return std::move(*this);
    }
    Row Reversed() && {
        control.reverse = true;
        return std::move(*this);
    }
    Row Disabled() && {
        control.enabled = false;
        return std::move(*this);
    }
    // Do not combine this with LabelNamed on a knob or LedNamed on a toggle. ForLayer renames the
    // control but not those two, so all four columns would bring an LED or label of the same name
    // and Add would throw on the second.
    Row PerLayer() && {
        perLayer = true;
        return std::move(*this);
    }
    Row Fit(LabelFit labelFit) && {
        fit = labelFit;
        return std::move(*this);
    }
    Row LabelNamed(std::string_view name) && {
        labelName = name;
        return std::move(*this);
    }
    Row LedNamed(std::string_view name) && {
        ledName = name;
        return std::move(*this);
    }
    // The place needs no second set of coordinates, since LedOf converts the button's place into
    // the frame of this page.
    Row LedOn(EditorPage page) && {
        ledPage = page;
        return std::move(*this);
    }
};

// Sets what every kind of control has. Everything else keeps the defaults of ControlLayout until a
// more specific helper or a modifier changes it.
Row Control(ControlKind kind, EditorPage page, std::string_view name, LayoutRect place,
            std::string_view hint) {
    Row row;
    row.control.name = name;
    row.control.kind = kind;
    row.control.page = page;
    row.control.place = place;
    row.control.hint = hint;
    return row;
}

// Takes the numbers as they are, so each row must itself keep the start between minimum and
// maximum. It also sets the start, so it has to run before a modifier such as SwitchedOn.
Row Ranged(Row row, Range range) {
    row.control.minimum = range.minimum;
    row.control.maximum = range.maximum;
    row.control.start = range.start;
    return row;
}

Row Knob(EditorPage page, std::string_view name, int x, int y, std::string_view hint, Range range,
         LabelRule label = Number) {
    Row row =
        Ranged(Control(ControlKind::Knob, page, name, {x, y, KnobSize, KnobSize}, hint), range);
    row.control.label = label;
    return row;
}

// The caption has to stand in the grid of the given kind, because Placed looks it up there and
// throws when it is not found.
Row Button(ControlKind kind, EditorPage page, std::string_view name, int x, int y,
           std::string_view caption, std::string_view hint) {
    Row row = Control(kind, page, name, {x, y, ButtonWidth, ButtonHeight}, hint);
    row.control.caption = caption;
    return row;
}

Row Toggle(EditorPage page, std::string_view name, int x, int y, std::string_view caption,
           std::string_view hint) {
    return Button(ControlKind::ToggleButton, page, name, x, y, caption, hint);
}

Row Push(EditorPage page, std::string_view name, int x, int y, std::string_view caption,
         std::string_view hint) {
    return Button(ControlKind::PushButton, page, name, x, y, caption, hint);
}

// Volume faders read and label their reverse position, so the top is the loudest.
Row Fader(EditorPage page, std::string_view name, int x, int y, std::string_view hint,
          Range range) {
    // Ranged returns a temporary, which is why the modifier can follow directly. The range keeps
    // its normal order; only the reverse flag tells that the fader is read from the other end.
    return Ranged(Control(ControlKind::Slider, page, name, {x, y, FaderWidth, FaderHeight}, hint),
                  range)
        .Reversed();
}

// A switch is as long as its positions need: one thumb plus one step per further position.
Row Switch(EditorPage page, std::string_view name, int x, int y, int positions,
           std::string_view hint, int start = 0) {
    // With four positions the switch is 11 + 9 * 3 = 38 pixels high and its range runs from 0 to
    // 3, as positions count from zero.
    const LayoutRect place{x, y, SwitchThumb, SwitchThumb + SwitchStep * (positions - 1)};
    return Ranged(Control(ControlKind::Switch, page, name, place, hint), {0, positions - 1, start});
}

Row Lcd(EditorPage page, std::string_view name, LayoutRect place, int lines, int columns) {
    // Gets no hint and no range. The size in characters is stored beside the place in pixels, and
    // neither is worked out from the other.
    Row row = Control(ControlKind::Lcd, page, name, place, {});
    row.control.textLines = lines;
    row.control.textColumns = columns;
    return row;
}

Row Strip(EditorPage page, std::string_view name, LayoutRect place, int rows) {
    Row row = Control(ControlKind::ImageStrip, page, name, place, {});
    row.control.pictureRows = rows;
    return row;
}

Row Keys(EditorPage page, std::string_view name, LayoutRect place, std::string_view hint,
         int lowestNote, int highestNote) {
    // A keyboard has no setting of its own, so the range holds its lowest and highest note and the
    // start simply repeats the lowest.
    return Ranged(Control(ControlKind::Keyboard, page, name, place, hint),
                  {lowestNote, highestNote, lowestNote});
}

Row List(EditorPage page, std::string_view name, LayoutRect place, std::string_view hint) {
    return Control(ControlKind::ListView, page, name, place, hint);
}

Row NameLabel(EditorPage page, std::string_view name, LayoutRect place) {
    return Control(ControlKind::NameLabel, page, name, place, {});
}

// The controls the placement rules do not derive, by page area. LEDs, value labels and the mix
// strip's columns 2 to 4 are derived from these rows.
std::vector<Row> Table() {
    std::vector<Row> rows;
    PageArea area{};
    // Captures the area by reference, so each assignment to it below applies to all rows added
    // after it, up to the next assignment. Moving a row into another block therefore changes its
    // area, and a new block must set the area before its first row.
    const auto add = [&rows, &area](Row row) {
        row.control.area = area;
        rows.push_back(std::move(row));
    };

    // Oscillator, pitch EG, LFO, filter and amplifier EG of the edit layer, layer selection and
    // the layer operations.
    area = PageArea::Layer;
    add(Push(Perf, "BtnOscBank", 160, 10, "BANK", "Layer bank"));
    add(Push(Perf, "BtnOscPatch", 160, 23, "PAT", "Layer patch"));
    // This button starts on, so the four knobs PotiOscNoteLow to PotiOscDetuneFine below are
    // described in their note view.
    add(Toggle(Perf, "BtnOscNote", 160, 46, "NOTE", "Show Note-limit/-detune knobs")
            .Radio(5)
            .SwitchedOn());
    add(Toggle(Perf, "BtnOscVelocity", 193, 46, "VEL", "Show Velocity-limit/-sense knobs")
            .Radio(5));
    add(Toggle(Perf, "BtnOscPoly", 160, 86, "POLY", "Layer mono/poly").SwitchedOn());
    add(Lcd(Perf, "LCDOscillator", {191, 11, 85, 22}, 2, 14));
    add(Strip(Perf, "ImageVelocity", {288, 43, 129, 14}, 2));
    // The ranges, offsets and hints of these four knobs repeat the note views in DualUseKnobs.
    // Change both together, or a knob will differ between its first appearance and the return from
    // the velocity view.
    add(Knob(Perf, "PotiOscNoteLow", 289, 18, "Note-limit low (lowest played note)", {0, 127, 0},
             Notes));
    add(Knob(Perf, "PotiOscNoteHigh", 323, 18, "Note-limit high (highest played note)",
             {0, 127, 127}, Notes));
    add(Knob(Perf, "PotiOscDetuneTones", 357, 18, "Oscillator detune (semitones)", {40, 88, 64},
             Signed));
    add(Knob(Perf, "PotiOscDetuneFine", 391, 18, "Oscillator finetune (Hz)", {0, 255, 128},
             FineTune));
    add(Knob(Perf, "PotiOscPEGInit", 221, 72, "Pitch-EG initial-level", {0, 127, 64}, Signed));
    add(Knob(Perf, "PotiOscPEGAtkTm", 255, 72, "Pitch-EG attack-time", {1, 127, 64}, Signed));
    add(Knob(Perf, "PotiOscPEGAtkLvl", 289, 72, "Pitch-EG attack-level", {0, 127, 64}, Signed));
    add(Knob(Perf, "PotiOscPEGDcyTm", 323, 72, "Pitch-EG decay-time", {1, 127, 64}, Signed));
    add(Knob(Perf, "PotiOscPEGRelTm", 357, 72, "Pitch-EG release-time", {1, 127, 64}, Signed));
    add(Knob(Perf, "PotiOscPEGRelLvl", 391, 72, "Pitch-EG release-level", {0, 127, 64}, Signed));
    add(Knob(Perf, "PotiLFOSpeed", 15, 18, "LFO speed", {1, 127, 64}, Signed));
    add(Switch(Perf, "SwitchLFOWaveForm", 23, 66, 4, "LFO waveform"));
    add(Switch(Perf, "SwitchLFOPhase", 91, 66, 3, "LFO phase-init mode"));
    add(Knob(Perf, "PotiLFOPMod", 49, 18, "Pitch-modulation amount (vibrato)", {1, 127, 64},
             Signed));
    add(Knob(Perf, "PotiLFOFMod", 83, 18, "Filter-cutoff-modulation amount (wah-wah)", {49, 79, 64},
             Signed));
    add(Knob(Perf, "PotiLFOAMod", 117, 18, "Amplitude-modulation amount (tremolo)", {33, 95, 64},
             Signed));
    add(Knob(Perf, "PotiLPFCutoff", 434, 18, "Filter cutoff-frequency", {0, 127, 64}, Signed));
    add(Knob(Perf, "PotiLPFRes", 502, 18, "Filter resonance", {1, 127, 64}, Signed));
    add(Knob(Perf, "PotiLPFAtkTm", 434, 72, "Filter-EG attack-time", {1, 127, 64}, Signed));
    add(Knob(Perf, "PotiLPFDcyTm", 468, 72, "Filter-EG decay-time", {1, 127, 64}, Signed));
    add(Knob(Perf, "PotiLPFSusLvl", 502, 72, "Filter-EG sustain-level", {0, 127, 64}, Signed));
    add(Knob(Perf, "PotiLPFRelTm", 536, 72, "Filter-EG release-time", {1, 127, 64}, Signed));
    add(Knob(Perf, "PotiAmpAtkTm", 579, 72, "Amplifier-EG attack-time", {1, 127, 64}, Signed));
    add(Knob(Perf, "PotiAmpDcyTm", 613, 72, "Amplifier-EG decay-time", {1, 127, 64}, Signed));
    add(Knob(Perf, "PotiAmpSusLvl", 647, 72, "Amplifier-EG sustain-level", {0, 127, 64}, Signed));
    add(Knob(Perf, "PotiAmpRelTm", 681, 72, "Amplifier-EG release-time", {1, 127, 64}, Signed));

    // The layer buttons name their LEDs themselves because the derived name would keep the ending,
    // as in LedLayerAllEdit. ALL stands for no single layer and carries no tag, while the other
    // four carry their layer number.
    add(Toggle(Perf, "BtnLayerAllEdit", 579, 14, "ALL",
               "Edit all Layers simultaneous (following changes only)")
            .Radio(1)
            .LedNamed("LedLayerAll"));
    add(Toggle(Perf, "BtnLayer1Edit", 579, 37, "1", "Edit Layer 1")
            .Radio(1)
            .Tagged(1)
            .LedNamed("LedLayer1")
            .SwitchedOn());
    add(Toggle(Perf, "BtnLayer2Edit", 613, 37, "2", "Edit Layer 2")
            .Radio(1)
            .Tagged(2)
            .LedNamed("LedLayer2"));
    add(Toggle(Perf, "BtnLayer3Edit", 647, 37, "3", "Edit Layer 3")
            .Radio(1)
            .Tagged(3)
            .LedNamed("LedLayer3"));
    add(Toggle(Perf, "BtnLayer4Edit", 681, 37, "4", "Edit Layer 4")
            .Radio(1)
            .Tagged(4)
            .LedNamed("LedLayer4"));
    add(Push(Perf, "BtnLayerInit", 203, 506, "INIT", "Initialize actual Layer with default data"));
    add(Push(Perf, "BtnLayerCopy", 237, 506, "COPY", "Copy actual Layer to buffer"));
    add(Push(Perf, "BtnLayerRnd", 203, 519, "RND", "Randomize Layerdata"));
    // The one row that starts disabled; whoever fills the buffer has to enable it.
    add(Push(Perf, "BtnLayerPaste", 237, 519, "PSTE", "Paste Buffer to actual Layer").Disabled());

    area = PageArea::MixStrip; // column 1
    // Each row of this block needs Lyr1 in its name, or ForLayer throws, and should write the
    // layer in its hint as "Layer 1", the text that is replaced for the other columns.
    add(Knob(Perf, "PotiLyr1Reverb", 15, 147, "Layer 1 reverb-send level", {0, 127, 40})
            .PerLayer());
    add(Knob(Perf, "PotiLyr1Chorus", 49, 147, "Layer 1 chorus-send level", {0, 127, 0}).PerLayer());
    add(Toggle(Perf, "BtnLyr1Vari", 49, 191, "VARI", "Layer 1 variation on/off")
            .SwitchedOn()
            .PerLayer());
    // The range starts at 28 because TrebleFrequencies relies on it.
    add(Knob(Perf, "PotiLyr1TrebleFreq", 15, 218, "Layer 1 EQ treble-frequency (Hz)", {28, 58, 54},
             TrebleFrequencies)
            .Fit(LabelFit::EqFrequency)
            .PerLayer());
    add(Knob(Perf, "PotiLyr1TrebleGain", 49, 218, "Layer 1 EQ treble-gain (dB)", {0, 127, 64},
             EqGain)
            .PerLayer());
    add(Knob(Perf, "PotiLyr1BassFreq", 15, 272, "Layer 1 EQ bass-frequency (Hz)", {4, 40, 12},
             BassFrequencies)
            .Fit(LabelFit::EqFrequency)
            .PerLayer());
    add(Knob(Perf, "PotiLyr1BassGain", 49, 272, "Layer 1 EQ bass-gain (dB)", {0, 127, 64}, EqGain)
            .PerLayer());
    add(Fader(Perf, "SliderLyr1Volume", 20, 327, "Layer 1 Volume", {0, 127, 100}).PerLayer());
    add(Knob(Perf, "PotiLyr1Pan", 49, 326, "Layer 1 pan-position", {1, 127, 64}, Pans).PerLayer());
    add(Toggle(Perf, "BtnLyr1RndPan", 49, 370, "RND", "Layer 1 random panning").PerLayer());
    add(Toggle(Perf, "BtnLyr1Porta", 49, 403, "PORT", "Layer portamento on/off").PerLayer());
    add(Toggle(Perf, "BtnLyr1Mute", 49, 435, "MUTE", "Layer 1 mute").PerLayer());
    add(Toggle(Perf, "BtnLyr1On", 49, 458, "ON", "Layer 1 on/off").SwitchedOn().PerLayer());

    area = PageArea::Common; // master section, controllers, name and category
    // The label name is given because the derived one would be PosLblMainPortaTm.
    add(Knob(Perf, "PotiMainPortaTm", 323, 147, "Portamento time", {0, 127, 0})
            .LabelNamed("PosLblPortaTm"));
    add(Knob(Perf, "PotiMainPitchBend", 323, 272, "Pitch-bend (semitones)", {40, 88, 66}, Signed));
    add(Fader(Perf, "SliderMasterVolume", 328, 327, "Performance master volume", {0, 127, 100}));
    add(Knob(Perf, "PotiMWFilterMod", 366, 249, "Mod-wheel LFO filter-modulation depth",
             {0, 127, 0}));
    add(Knob(Perf, "PotiMWFilterCtrl", 400, 249, "Mod-wheel filter control", {0, 127, 64}, Signed));
    add(Knob(Perf, "PotiMWPitchMod", 434, 249, "Mod-wheel LFO pitch-modulation depth",
             {0, 127, 10}));
    add(Knob(Perf, "PotiFCFilterMod", 468, 249, "Foot-controller LFO filter-modulation depth",
             {0, 127, 0}));
    add(Knob(Perf, "PotiFCFilterCtrl", 502, 249, "Foot-controller filter control", {0, 127, 64},
             Signed));
    add(Knob(Perf, "PotiFCVariDepth", 536, 249, "Foot-controller variation control depth",
             {0, 127, 64}, Signed));
    add(Push(Perf, "BtnPerfName", 366, 506, "NAME", "Performance name (<CR> to end editing)"));
    add(Push(Perf, "BtnPerfCath", 366, 519, "CATH", "Performance cathegory"));
    add(Lcd(Perf, "LCDPerformance", {397, 507, 121, 22}, 2, 20));

    area = PageArea::ArpeggioAndAssign; // and the scenes
    add(Push(Perf, "BtnArpeggioType", 366, 169, "TYPE", "Arpeggio type"));
    add(Push(Perf, "BtnArpeggioDiv", 366, 182, "DIV", "Arpeggio subdivide"));
    add(Lcd(Perf, "LCDArpeggio", {397, 170, 121, 22}, 2, 20));
    add(Knob(Perf, "PotiArpeggioTempo", 536, 177, "Arpeggiator tempo", {1, 201, 101}, Tempo));
    add(Toggle(Perf, "BtnArpeggioOn", 366, 205, "ON", "Arpeggiator on/off"));
    add(Toggle(Perf, "BtnArpeggioHold", 400, 205, "HOLD", "Arpeggio hold-mode on/off"));
    add(Toggle(Perf, "BtnArpeggioSplit", 434, 205, "SPLIT", "Arpeggio split-mode on/off")
            .SwitchedOn());
    add(Toggle(Perf, "BtnArpeggioMidi", 502, 205, "MIDI",
               "Arpeggiator tempo synchronized to midi-clock"));
    add(Push(Perf, "BtnAssign1Type", 579, 169, "ASN1", "Assign 1 parameter"));
    add(Push(Perf, "BtnAssign2Type", 579, 182, "ASN2",
             "Assign 2 parameter (depends on parameter no.)"));
    add(Lcd(Perf, "LCDAssign", {610, 170, 91, 22}, 2, 15));
    // The tag is the parameter number, counted from 1, so a single handler can tell the four
    // buttons apart.
    add(Toggle(Perf, "BtnAssign2Param1", 579, 205, "1", "Assign 2 parameter no. 1")
            .Radio(2)
            .Tagged(1)
            .SwitchedOn());
    add(Toggle(Perf, "BtnAssign2Param2", 613, 205, "2", "Assign 2 parameter no. 2")
            .Radio(2)
            .Tagged(2));
    add(Toggle(Perf, "BtnAssign2Param3", 647, 205, "3", "Assign 2 parameter no. 3")
            .Radio(2)
            .Tagged(3));
    add(Toggle(Perf, "BtnAssign2Param4", 681, 205, "4", "Assign 2 parameter no. 4")
            .Radio(2)
            .Tagged(4));
    // The positions run from 0 to 3, so they are one less than the layer numbers 1 to 4.
    add(Switch(Perf, "SwitchAssign2Layer", 587, 244, 4, "Assign 2 setting affects Layer x"));
    add(Knob(Perf, "PotiAssign2Depth", 647, 249, "Assign 2 sensitivity", {32, 96, 64}, Signed));
    add(Toggle(Perf, "BtnSceneAct", 579, 330, "ACT", "Actual (default) knob settings")
            .Radio(3)
            .SwitchedOn());
    add(Toggle(Perf, "BtnScene1", 647, 330, "SCN1", "Scene 1 knob settings").Radio(3));
    add(Toggle(Perf, "BtnScene2", 681, 330, "SCN2", "Scene 2 knob settings").Radio(3));
    // The eight scene knobs are tagged 1 to 8 across both rows, in the same order as
    // PotiPrefsKnob1 to PotiPrefsKnob8, which set the controller number of the same knob. Keep the
    // two series in step.
    add(Knob(Perf, "PotiSceneAtk", 579, 370, "Knob 1 (Amp-EG attack-time) scene value",
             {0, 127, 64}, Signed)
            .Tagged(1));
    add(Knob(Perf, "PotiSceneDcy", 613, 370, "Knob 2 (Amp-EG decay-time) scene value", {0, 127, 64},
             Signed)
            .Tagged(2));
    add(Knob(Perf, "PotiSceneRel", 647, 370, "Knob 3 (Amp-EG release-time) scene value",
             {0, 127, 64}, Signed)
            .Tagged(3));
    add(Knob(Perf, "PotiSceneAsn1", 681, 370, "Knob 4 (Assign 1) scene value", {0, 127, 64}, Signed)
            .Tagged(4));
    // The label names of this knob and the next two are longer than the derived ones:
    // PosLblSceneHPF would be the name without LabelNamed.
    add(Knob(Perf, "PotiSceneHPF", 579, 425, "Knob 5 (HPF cutoff-frequency) scene value",
             {0, 127, 64}, Signed)
            .Tagged(5)
            .LabelNamed("PosLblSceneHPFCutoff"));
    add(Knob(Perf, "PotiSceneLPF", 613, 425, "Knob 6 (LPF cutoff-frequency) scene value",
             {0, 127, 64}, Signed)
            .Tagged(6)
            .LabelNamed("PosLblSceneLPFCutoff"));
    add(Knob(Perf, "PotiSceneRes", 647, 425, "Knob 7 (LPF resonance) scene value", {0, 127, 64},
             Signed)
            .Tagged(7)
            .LabelNamed("PosLblSceneResonance"));
    add(Knob(Perf, "PotiSceneAsn2", 681, 425, "Knob 8 (Assign 2) scene value", {0, 127, 64}, Signed)
            .Tagged(8));

    // The variation knobs get their ranges and labels from the variation layout.
    area = PageArea::Effects;
    add(Push(Perf, "BtnEffectsRevType", 366, 317, "REV", "Reverb effect type"));
    add(Push(Perf, "BtnEffectsChoType", 366, 330, "CHO", "Chorus effect type"));
    add(Push(Perf, "BtnEffectsVariType", 366, 343, "VARI", "Variation effect type"));
    add(Lcd(Perf, "LCDEffects", {397, 319, 121, 33}, 3, 20));
    add(Toggle(Perf, "BtnEffectsVariThru", 536, 361, "THRU", "Variation effect THRU"));
    add(Toggle(Perf, "BtnEffectsRevOn", 468, 384, "ON", "Reverb effect on/off").SwitchedOn());
    add(Toggle(Perf, "BtnEffectsChoOn", 502, 384, "ON", "Chorus effect on/off").SwitchedOn());
    add(Toggle(Perf, "BtnEffectsVariOn", 536, 384, "ON", "Variation effect on/off").SwitchedOn());
    add(Knob(Perf, "PotiEffectsChorusToRev", 366, 370, "Chorus to reverb send-level", {0, 127, 0}));
    add(Knob(Perf, "PotiEffectsVariToRev", 400, 370, "Variation on layer reverb send-level",
             {0, 127, 40}));
    add(Knob(Perf, "PotiEffectsVariToCho", 434, 370, "Variation on layer chorus send-level",
             {0, 127, 0}));
    // The number in the name is that of the variation parameter, not of the knob, so the sixth
    // knob is called 10. The knobs stand 34 pixels apart, which leaves 7 pixels between two labels
    // of width 27.
    add(Knob(Perf, "PotiEffectsVari1", 366, 425,
             "Variation parameter 1 (depends on variation-type)", {0, 127, 64})
            .Fit(LabelFit::Variation));
    add(Knob(Perf, "PotiEffectsVari2", 400, 425,
             "Variation parameter 2 (depends on variation-type)", {0, 127, 64})
            .Fit(LabelFit::Variation));
    add(Knob(Perf, "PotiEffectsVari3", 434, 425,
             "Variation parameter 3 (depends on variation-type)", {0, 127, 64})
            .Fit(LabelFit::Variation));
    add(Knob(Perf, "PotiEffectsVari4", 468, 425,
             "Variation parameter 4 (depends on variation-type)", {0, 127, 64})
            .Fit(LabelFit::Variation));
    add(Knob(Perf, "PotiEffectsVari5", 502, 425,
             "Variation parameter 5 (depends on variation-type)", {0, 127, 64})
            .Fit(LabelFit::Variation));
    add(Knob(Perf, "PotiEffectsVari10", 536, 425,
             "Variation parameter 10 (depends on variation-type)", {0, 127, 64})
            .Fit(LabelFit::Variation));
    add(Strip(Perf, "ImageVari", {365, 450, 201, 14}, 27));

    area = PageArea::Window; // page switching, global buttons and the keyboard
    // The frame of the bank panel covers this spot of the performance page, so the LED goes on the
    // panel, where it stays in view while the panel is up. BtnPagePerf does the reverse.
    add(Toggle(Perf, "BtnPageBank", 468, 142, "BANK", "Performance banks, files and transfers")
            .LedOn(BankPage));
    add(Toggle(BankPage, "BtnPagePerf", 79, 13, "PERF", "Back to the performance editor")
            .LedOn(Perf));
    add(Push(Perf, "BtnGlobalAbout", 579, 506, "INFO", "About this program"));
    add(Push(Perf, "BtnGlobalHelp", 545, 519, "HELP", "Open the user manual"));
    add(Push(Perf, "BtnGlobalExit", 579, 519, "EXIT", "Exit program"));
    // Starts on the middle one of its three positions, with one step to either side.
    add(Switch(Perf, "SwitchOctave", 177, 560, 3, "Keyboard octave shift", 1).Reversed());
    add(Keys(Perf, "Keyboard", {197, 549, 513, 50}, "Click the keys to play the performance", 0,
             96));

    area = PageArea::Bank; // with the performance page's buttons that share its handlers
    // The area does not follow from the page: these four buttons lie on the performance page but
    // belong to the bank area.
    add(Push(Perf, "BtnPerfInit", 280, 506, "INIT",
             "Initialize Performance with default data (no undo!)"));
    add(Push(Perf, "BtnPerfLoad", 314, 506, "LOAD", "Load actual Performance from disc"));
    add(Push(Perf, "BtnPerfUndo", 280, 519, "UNDO", "Undo complete Performance"));
    add(Push(Perf, "BtnPerfSave", 314, 519, "SAVE", "Save actual Performance to disc"));
    add(NameLabel(BankPage, "Bank1NameLabel", {26, 37, 156, 7}));
    add(NameLabel(BankPage, "Bank2NameLabel", {192, 37, 156, 7}));
    add(List(BankPage, "Bank1Listview", {28, 57, 155, 192},
             "Performance-bank A - double-click item to edit, drag to copy/move"));
    add(List(BankPage, "Bank2Listview", {194, 57, 155, 192},
             "Performance-bank B - double-click item to edit, drag to copy/move"));
    add(Toggle(BankPage, "BtnBank1Active", 158, 262, "A", "Set bank A as actual bank")
            .SwitchedOn());
    add(Toggle(BankPage, "BtnBank2Active", 192, 262, "B", "Set bank B as actual bank"));
    add(Push(BankPage, "BtnBEBankFileLoad", 31, 304, "LOAD",
             "Load Performance-bank from disc to active bank"));
    add(Push(BankPage, "BtnBEBankFileSave", 31, 317, "SAVE",
             "Save active Performance-bank to disc"));
    add(Push(BankPage, "BtnBEBankDataInit", 65, 317, "INIT",
             "Initialize active Performance-bank with defaults"));
    add(Push(BankPage, "BtnBEBankSendUsr1", 99, 304, "USR1", "Send acive bank to Zq4n-Userbank 1"));
    add(Push(BankPage, "BtnBEBankSendUsr2", 99, 317, "USR2",
             "Send active bank to Zq4n-Userbank 2"));
    add(Push(BankPage, "BtnBEBankRecvUsr1", 133, 304, "USR1",
             "Receive Userbank 1 from Zq4n to active bank"));
    add(Push(BankPage, "BtnBEBankRecvUsr2", 133, 317, "USR2",
             "Receive Userbank 2 from Zq4n to actual bank"));
    add(Push(BankPage, "BtnBEPerfFileLoad", 251, 304, "LOAD",
             "Load selected Performance from disc"));
    add(Push(BankPage, "BtnBEPerfFileSave", 251, 317, "SAVE", "Save selected Performance to disc"));
    add(Push(BankPage, "BtnBEPerfDataInit", 285, 304, "INIT",
             "Initialize selected Performance with default data"));
    add(Push(BankPage, "BtnBEPerfPerfEdit", 285, 317, "EDIT",
             "Load selected Performance into editor"));
    add(Toggle(BankPage, "BtnBEPerfMove", 319, 317, "MOVE", "Move selected Performance"));

    // The knobs' start values are the design's, until the instrument answers.
    area = PageArea::Preferences;
    // Another button whose page and area differ. OnPage lists it with the performance page,
    // although its area is the preferences.
    add(Push(Perf, "BtnGlobalPrefs", 545, 506, "PREF", "Program preferences"));
    add(Lcd(Prefs, "LCDMidiPort", {66, 18, 175, 22}, 2, 29));
    add(Push(Prefs, "BtnPrefsMidiIn", 35, 17, "IN", "Midi-IN device"));
    add(Push(Prefs, "BtnPrefsMidiOut", 35, 30, "OUT", "Midi-OUT device"));
    add(Push(Prefs, "BtnPrefsFind", 513, 17, "FIND",
             "Find the instrument: ask every MIDI port and take the one that answers"));
    add(Push(Prefs, "BtnPrefsDone", 513, 30, "DONE", "Exit preferences"));
    add(Toggle(Prefs, "BtnPrefsHints", 35, 59, "DISP",
               "Display short help on parameters (what you see now)")
            .SwitchedOn());
    add(Toggle(Prefs, "BtnPrefsSysexDelay", 69, 59, "LONG",
               "Long SysEx-blockdelay on performance-bank send/receive"));
    add(Toggle(Prefs, "BtnPrefsSceneMW", 164, 59, "MW", "Scene-morphing contolled by Mod-wheel")
            .SwitchedOn());
    add(Toggle(Prefs, "BtnPrefsSceneFC", 198, 59, "FC",
               "Scene-morphing contolled by Foot-controller"));
    add(Toggle(Prefs, "BtnPrefsRndAEG", 35, 88, "AEG", "Include Amp-EG in layer-randomize"));
    add(Toggle(Prefs, "BtnPrefsRndFEG", 69, 88, "FEG", "Include Filter-EG in layer-randomize"));
    add(Toggle(Prefs, "BtnPrefsRndPEG", 103, 88, "PEG", "Include Pitch-EG in layer-randomize"));
    add(Push(Prefs, "BtnPrefsReset", 198, 88, "RES", "Reset all Controllers to default values"));
    // The tag is the knob number from the hint. The four controller knobs at the end of the block
    // have no tag and must be told apart by name.
    add(Knob(Prefs, "PotiPrefsKnob1", 266, 17, "Knob 1 (Attack) Controller-no.", {0, 95, 73})
            .Tagged(1));
    add(Knob(Prefs, "PotiPrefsKnob2", 300, 17, "Knob 2 (Decay) Controller-no.", {0, 95, 80})
            .Tagged(2));
    add(Knob(Prefs, "PotiPrefsKnob3", 334, 17, "Knob 3 (Release) Controller-no.", {0, 95, 72})
            .Tagged(3));
    add(Knob(Prefs, "PotiPrefsKnob4", 368, 17, "Knob 4 (Assign 1) Controller-no.", {0, 95, 17})
            .Tagged(4));
    add(Knob(Prefs, "PotiPrefsKnob5", 266, 62, "Knob 5 (HPF-cutoff) Controller-no.", {0, 95, 81})
            .Tagged(5));
    add(Knob(Prefs, "PotiPrefsKnob6", 300, 62, "Knob 6 (LPF-cutoff) Controller-no.", {0, 95, 74})
            .Tagged(6));
    add(Knob(Prefs, "PotiPrefsKnob7", 334, 62, "Knob 7 (Resonance) Controller-no.", {0, 95, 71})
            .Tagged(7));
    add(Knob(Prefs, "PotiPrefsKnob8", 368, 62, "Knob 8 (Assign 2) Controller-no.", {0, 95, 18})
            .Tagged(8));
    add(Knob(Prefs, "PotiPrefsMW", 411, 62, "Modulation-wheel Controller-no.", {0, 95, 1}));
    add(Knob(Prefs, "PotiPrefsFootCtrl", 445, 62, "Foot-ctrl. Controller-no.", {0, 95, 10}));
    add(Knob(Prefs, "PotiPrefsFootVol", 479, 62, "Foot-volume Controller-no.", {0, 95, 11}));
    add(Knob(Prefs, "PotiPrefsFootSw", 513, 62, "Foot-switch Controller-no.", {0, 95, 64}));
    return rows;
}

// Works on its own copy and changes the first match only. Without a match the text comes back
// unchanged, so a hint that does not name layer 1 is the same in all four columns.
std::string ReplaceFirst(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Mix-strip column n: the names and hints of column 1 with the layer's number, moved right.
Row ForLayer(Row row, int layer) {
    // Without the layer in its name all four columns would be called the same. The check also runs
    // for layer 1, so the fault is reported here with a clear message and not later as a duplicate
    // name.
    if (row.control.name.find("Lyr1") == std::string::npos) {
        throw std::logic_error("mix-strip control without a layer in its name: " +
                               row.control.name);
    }
    const std::string number = std::to_string(layer);
    // Must happen before Placed, which derives the label and LED names from this one: PotiLyr1Pan
    // becomes PotiLyr3Pan and its label then PosLblLyr3Pan.
    row.control.name = ReplaceFirst(row.control.name, "Lyr1", "Lyr" + number);
    row.control.hint = ReplaceFirst(row.control.hint, "Layer 1", "Layer " + number);
    // Layer 1 stays where it is; for layer 3 a knob at x 15 moves by 154 to 169.
    row.control.place.x += MixColumnPitch * (layer - 1);
    row.control.tag = layer;
    return row;
}

// Turns PotiLFOSpeed into LFOSpeed. The prefix is required, so a control named against the
// convention stops the build of the layout and does not get an odd label or LED name.
std::string NameAfter(const std::string& name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        throw std::logic_error(name + " does not start with " + std::string(prefix));
    }
    return name.substr(prefix.size());
}

// The link to the owner is its name, not a pointer, as the owner is still being copied and moved
// into the list. The area always comes from the owner, while the page is passed in because an LED
// may lie elsewhere.
ControlLayout Attached(ControlKind kind, std::string name, EditorPage page, LayoutRect place,
                       const ControlLayout& owner) {
    ControlLayout attached;
    attached.name = std::move(name);
    attached.kind = kind;
    attached.page = page;
    attached.place = place;
    attached.area = owner.area;
    attached.owner = owner.name;
    return attached;
}

// Centred above its knob or fader; one pixel closer on the preferences panel.
ControlLayout ValueLabelOf(const Row& row, const ControlLayout& control) {
    // Placed calls this for knobs and sliders only, so whatever is not a knob is a slider here.
    const std::string_view prefix = control.kind == ControlKind::Knob ? "Poti" : "Slider";
    std::string name = row.labelName.empty() ? "PosLbl" + NameAfter(control.name, prefix)
                                             : std::string(row.labelName);
    const int width = LabelWidth(row.fit);
    const int rise = control.page == Prefs ? PreferencesLabelRise : LabelRise;
    // PotiLFOSpeed at 15, 18 gets its label at x 15 + (25 - 17) / 2 = 19 and y 18 - 11 = 7. For a
    // variation knob the difference is negative, and the label starts one pixel left of the knob.
    const LayoutRect place{control.place.x + (control.place.width - width) / 2,
                           control.place.y - rise, width, LabelHeight};
    return Attached(ControlKind::ValueLabel, std::move(name), control.page, place, control);
}

// Centred above its button. A page button's LED lies on the other page, at the same place on
// the screen.
ControlLayout LedOf(const Row& row, const ControlLayout& button) {
    std::string name =
        row.ledName.empty() ? "Led" + NameAfter(button.name, "Btn") : std::string(row.ledName);
    const EditorPage page = row.ledPage.value_or(button.page);
    // Both places are relative to their own page frame, so the sum goes through screen
    // coordinates. For a button whose LED is on the same page the two frames cancel out.
    const LayoutRect& from = PageLayout::Frame(button.page).place;
    const LayoutRect& to = PageLayout::Frame(page).place;
    // BtnPageBank at 468, 142 has its LED on the bank panel, whose frame starts at 355, 129: x is
    // 468 + 6 - 355 = 119 and y is 142 - 8 - 129 = 5.
    const LayoutRect place{from.x + button.place.x + (ButtonWidth - LedWidth) / 2 - to.x,
                           from.y + button.place.y - LedRise - to.y, LedWidth, LedHeight};
    return Attached(ControlKind::Led, std::move(name), page, place, button);
}

// The control of a row followed by the LED or value label it brings.
std::vector<ControlLayout> Placed(const Row& row) {
    // The row is constant and is used again for the LED or label, so the caption row and the names
    // of the attached control are filled in on a copy.
    ControlLayout control = row.control;
    std::vector<ControlLayout> placed;
    if (control.kind == ControlKind::ToggleButton || control.kind == ControlKind::PushButton) {
        // A missing caption stops the layout here, since -1 is no row that could be drawn.
        control.captionRow = PageLayout::CaptionRow(control.kind, control.caption);
        if (control.captionRow < 0) {
            throw std::logic_error(control.name + ": no face with the caption " +
                                   std::string(control.caption));
        }
    }
    // Push buttons have a face from a grid but no LED, so they fall through to the last branch.
    if (control.kind == ControlKind::ToggleButton) {
        ControlLayout led = LedOf(row, control);
        // The owner learns the name before it is copied into the result and before the LED is
        // moved from. From then on each of the two names the other.
        control.led = led.name;
        placed = {control, std::move(led)};
    } else if (control.kind == ControlKind::Knob || control.kind == ControlKind::Slider) {
        ControlLayout label = ValueLabelOf(row, control);
        control.valueLabel = label.name;
        placed = {control, std::move(label)};
    } else {
        placed = {control};
    }
    return placed;
}

} // namespace

// The comparisons are strict, so controls that only touch do not overlap: one that ends at x 25
// and one that starts at 25 are neighbours. Both rectangles must be relative to the same frame.
bool LayoutRect::Overlaps(const LayoutRect& other) const {
    return x < other.Right() && other.x < Right() && y < other.Bottom() && other.y < Bottom();
}

// Shared edges are allowed, so a rectangle lies inside itself. As control places are relative to
// their page, compare them with a rectangle that starts at 0, 0, not with the frame's place on the
// screen.
bool LayoutRect::Inside(const LayoutRect& outer) const {
    return x >= outer.x && y >= outer.y && Right() <= outer.Right() && Bottom() <= outer.Bottom();
}

// The layout is built at the first call and kept until the program ends, so pointers to its
// controls can be held. If building throws, nothing is kept and the next call tries again.
const PageLayout& PageLayout::Editor() {
    static const PageLayout layout;
    return layout;
}

PageLayout::PageLayout() {
    for (const Row& row : Table()) {
        // A row that is not repeated runs through the loop once and goes to Placed unchanged; the
        // layer number is then not used.
        const int columns = row.perLayer ? Layers : 1;
        for (int layer = 1; layer <= columns; ++layer) {
            // The columns of one row follow each other in the list, each control directly before
            // its LED or label. Placed returns its own copies, so they can be moved from here.
            for (ControlLayout& control : Placed(row.perLayer ? ForLayer(row, layer) : row)) {
                Add(std::move(control));
            }
        }
    }
}

void PageLayout::Add(ControlLayout control) {
    // The index is the place the control is about to take, so this has to come before the
    // push_back. The name is copied into the map, which leaves the control whole for the move
    // below. For a duplicate name it throws before the list has changed.
    if (!ByName.emplace(control.name, Controls.size()).second) {
        throw std::logic_error("two controls named " + control.name);
    }
    Controls.push_back(std::move(control));
}

// Returns null for an unknown name. The map holds indexes and not pointers because the list moves
// its elements as it grows; a pointer from here is good once the constructor is done.
const ControlLayout* PageLayout::Find(std::string_view name) const {
    const auto found = ByName.find(name);
    return found == ByName.end() ? nullptr : &Controls[found->second];
}

// Keeps the order of the table and includes LEDs and value labels. A page button's LED is listed
// under the page it lies on, not under that of its button.
std::vector<const ControlLayout*> PageLayout::OnPage(EditorPage page) const {
    std::vector<const ControlLayout*> onPage;
    for (const ControlLayout& control : Controls) {
        if (control.page == page) {
            onPage.push_back(&control);
        }
    }
    return onPage;
}

// The enum value is the index, so Frames must list the pages in the order of EditorPage. There is
// no range check.
const PageFrame& PageLayout::Frame(EditorPage page) {
    return Frames[static_cast<std::size_t>(page)];
}

int PageLayout::CaptionRow(ControlKind buttonKind, std::string_view caption) {
    // For any kind that is not a toggle this picks the push captions, so the test below has to
    // turn away kinds that are no buttons at all.
    const auto& captions = buttonKind == ControlKind::ToggleButton ? ToggleCaptions : PushCaptions;
    // An empty caption must be refused before the search, as it would match the first blank key of
    // the toggle grid, row 33.
    if (caption.empty() ||
        (buttonKind != ControlKind::ToggleButton && buttonKind != ControlKind::PushButton)) {
        return -1;
    }
    const auto found = std::find(captions.begin(), captions.end(), caption);
    return found == captions.end() ? -1 : static_cast<int>(found - captions.begin());
}

const ValueTable* PageLayout::MapTable(const LabelRule& rule) {
    // Holds functions and not tables, so a table is fetched only when a rule asks for it. To give
    // a knob a new table, add its name and function here and use the same name in a LabelRule.
    static const struct {
        std::string_view name;
        const ValueTable& (*table)();
    } knobTables[] = {
        {"NoteNames", NoteNames},
        {"EqFrequencies", EqFrequencies},
        {"PanPositions", PanPositions},
    };
    for (const auto& known : knobTables) {
        // A rule without a list name gives null, which KnobText takes as the sign to print
        // numbers.
        if (!rule.mapList.empty() && known.name == rule.mapList) {
            return &known.table();
        }
    }
    return nullptr;
}

} // namespace sonvirelle
