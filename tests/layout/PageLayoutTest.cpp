/*
 * Checks the table that places and describes the controls of the editor window. The tests read one
 * shared layout, PageLayout::Editor(), by name through Find, as a flat list through All and page
 * by page through OnPage, and they change nothing in it, so their order does not matter. Some
 * compare hand-written rows with single controls. Others walk the whole list and hold a rule
 * against each control, so a control added later is checked by them without a row of its own. A
 * deliberate change of the table needs the same change in the rows and counts here.
 */
#include "PageLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace sonvirelle {
namespace {

const PageLayout& Layout() {
    return PageLayout::Editor();
}

// Turns a missing name into an exception that carries the name. Without it a misspelt or renamed
// control would be a null dereference that takes the whole test program down; GoogleTest reports
// the exception as a failure of the one test instead. The reference points at the layout's own
// entry, not at a copy.
const ControlLayout& Control(std::string_view name) {
    const ControlLayout* control = Layout().Find(name);
    if (control == nullptr) {
        throw std::runtime_error("no control named " + std::string(name));
    }
    return *control;
}

// Holds places relative to the control's own page. Labels and LEDs can be checked against their
// control by hand: PotiLFOSpeed at {15, 18} with width 25 has its 17 wide label at 15 + 4 = 19 and
// 18 - 11 = 7, which centres it. BtnArpeggioOn at {366, 205} has its 13 wide LED at 366 + 6 = 372
// and 205 - 8 = 197. The wider labels of 22 and 27 pixels are the cases that do not fit the 17
// pixel pattern.
TEST(PageLayout, PlacesControlsAndDerivesLabelsAndLeds) {
    const struct {
        const char* name;
        EditorPage page;
        LayoutRect place;
    } cases[] = {
        {"PotiLFOSpeed", EditorPage::Performance, {15, 18, 25, 25}},
        {"PosLblLFOSpeed", EditorPage::Performance, {19, 7, 17, 7}},
        {"PotiLyr3Pan", EditorPage::Performance, {203, 326, 25, 25}},
        {"PosLblLyr3Pan", EditorPage::Performance, {207, 315, 17, 7}},
        {"BtnArpeggioOn", EditorPage::Performance, {366, 205, 25, 11}},
        {"LedArpeggioOn", EditorPage::Performance, {372, 197, 13, 7}},
        {"BtnGlobalExit", EditorPage::Performance, {579, 519, 25, 11}},
        // The three label exceptions: EQ frequencies, variation knobs, preferences knobs.
        {"PosLblLyr2TrebleFreq", EditorPage::Performance, {93, 207, 22, 7}},
        {"PosLblLyr1BassFreq", EditorPage::Performance, {16, 261, 22, 7}},
        {"PosLblEffectsVari10", EditorPage::Performance, {535, 414, 27, 7}},
        {"PosLblPrefsKnob5", EditorPage::Preferences, {270, 52, 17, 7}},
        {"PosLblPrefsFootSw", EditorPage::Preferences, {517, 52, 17, 7}},
        // Labels whose names do not follow the knob's.
        {"PosLblPortaTm", EditorPage::Performance, {327, 136, 17, 7}},
        {"PosLblSceneHPFCutoff", EditorPage::Performance, {583, 414, 17, 7}},
        {"PosLblSceneLPFCutoff", EditorPage::Performance, {617, 414, 17, 7}},
        {"PosLblSceneResonance", EditorPage::Performance, {651, 414, 17, 7}},
        {"PosLblMasterVolume", EditorPage::Performance, {328, 316, 17, 7}},
        // LEDs with their own names, and the two page LEDs on the other page.
        {"LedLayer1", EditorPage::Performance, {585, 29, 13, 7}},
        {"LedLayerAll", EditorPage::Performance, {585, 6, 13, 7}},
        {"LedPagePerf", EditorPage::Performance, {440, 134, 13, 7}},
        {"LedPageBank", EditorPage::Bank, {119, 5, 13, 7}},
        {"LedBEPerfMove", EditorPage::Bank, {325, 309, 13, 7}},
        {"LedPrefsRndPEG", EditorPage::Preferences, {109, 80, 13, 7}},
        // Mix strip repeats, faders and switches.
        {"SliderLyr4Volume", EditorPage::Performance, {251, 327, 18, 143}},
        {"BtnLyr4On", EditorPage::Performance, {280, 458, 25, 11}},
        {"LedLyr2Mute", EditorPage::Performance, {132, 427, 13, 7}},
        {"SliderMasterVolume", EditorPage::Performance, {328, 327, 18, 143}},
        {"SwitchLFOWaveForm", EditorPage::Performance, {23, 66, 11, 38}},
        {"SwitchLFOPhase", EditorPage::Performance, {91, 66, 11, 29}},
        {"SwitchAssign2Layer", EditorPage::Performance, {587, 244, 11, 38}},
        {"SwitchOctave", EditorPage::Performance, {177, 560, 11, 29}},
        {"Keyboard", EditorPage::Performance, {197, 549, 513, 50}},
        {"LCDEffects", EditorPage::Performance, {397, 319, 121, 33}},
        {"Bank2Listview", EditorPage::Bank, {194, 57, 155, 192}},
        {"Bank1NameLabel", EditorPage::Bank, {26, 37, 156, 7}},
        {"LCDMidiPort", EditorPage::Preferences, {66, 18, 175, 22}},
    };
    for (const auto& expected : cases) {
        // A wrong page or place is reported and the loop goes on with the next row, but a name
        // that is not found throws from Control and ends the test, leaving the later rows
        // unchecked.
        const ControlLayout& control = Control(expected.name);
        EXPECT_EQ(control.page, expected.page) << expected.name;
        EXPECT_EQ(control.place, expected.place) << expected.name;
    }
}

// The button and its LED are on different pages here, so their places cannot be compared directly:
// each is first moved by the origin of its page's frame. LedPageBank at {119, 5} on the Bank frame
// at {355, 129} appears at 474, 134, which asks for its button at 468, 142 on screen. Moving a
// frame without moving these LEDs breaks the match.
TEST(PageLayout, PageLedsStaySixRightAndEightAboveTheirButtonOnScreen) {
    for (const char* name : {"BtnPageBank", "BtnPagePerf"}) {
        const ControlLayout& button = Control(name);
        const ControlLayout& led = Control(button.led);
        const LayoutRect& buttonPage = PageLayout::Frame(button.page).place;
        const LayoutRect& ledPage = PageLayout::Frame(led.page).place;
        EXPECT_NE(led.page, button.page) << name;
        EXPECT_EQ(ledPage.x + led.place.x, buttonPage.x + button.place.x + 6) << name;
        EXPECT_EQ(ledPage.y + led.place.y, buttonPage.y + button.place.y - 8) << name;
    }
}

// The row depends on the kind as well as on the caption: "BANK" is row 0 on a push button and row
// 20 on a toggle button, "RND" is row 11 and row 7, "VARI" row 9 and row 6. Looking up a row by
// the text alone would therefore pick the wrong face.
TEST(PageLayout, ButtonsShowTheCaptionRowOfTheirFaceGrid) {
    const struct {
        const char* name;
        ControlKind kind;
        const char* caption;
        int row;
    } cases[] = {
        {"BtnGlobalExit", ControlKind::PushButton, "EXIT", 22},
        {"BtnPrefsDone", ControlKind::PushButton, "DONE", 34},
        {"BtnOscBank", ControlKind::PushButton, "BANK", 0},
        {"BtnPageBank", ControlKind::ToggleButton, "BANK", 20},
        {"BtnLyr2RndPan", ControlKind::ToggleButton, "RND", 7},
        {"BtnLayerRnd", ControlKind::PushButton, "RND", 11},
        {"BtnLyr1Vari", ControlKind::ToggleButton, "VARI", 6},
        {"BtnEffectsVariType", ControlKind::PushButton, "VARI", 9},
        {"BtnBEPerfMove", ControlKind::ToggleButton, "MOVE", 23},
        {"BtnOscVelocity", ControlKind::ToggleButton, "VEL", 31},
        {"BtnLayerInit", ControlKind::PushButton, "INIT", 10},
        {"BtnAssign2Param4", ControlKind::ToggleButton, "4", 5},
        {"BtnBEBankRecvUsr2", ControlKind::PushButton, "USR2", 28},
        {"BtnPrefsReset", ControlKind::PushButton, "RES", 30},
    };
    for (const auto& expected : cases) {
        const ControlLayout& button = Control(expected.name);
        EXPECT_EQ(button.kind, expected.kind) << expected.name;
        EXPECT_EQ(button.caption, expected.caption) << expected.name;
        EXPECT_EQ(button.captionRow, expected.row) << expected.name;
    }
    // CaptionRow answers -1 when the kind has no row for the text. That holds for an unknown
    // caption, for the empty caption and for a kind that is not a button, even though "ON" is a
    // text one might expect to find.
    EXPECT_EQ(PageLayout::CaptionRow(ControlKind::PushButton, "SOLO"), -1);
    EXPECT_EQ(PageLayout::CaptionRow(ControlKind::ToggleButton, ""), -1);
    EXPECT_EQ(PageLayout::CaptionRow(ControlKind::Knob, "ON"), -1);
}

// Pages are checked one at a time because places are relative to their page and the two panels lie
// on top of the performance page, so equal coordinates on two pages mean nothing.
TEST(PageLayout, NoTwoControlsOfAPageOverlap) {
    for (EditorPage page : {EditorPage::Performance, EditorPage::Bank, EditorPage::Preferences}) {
        const auto controls = Layout().OnPage(page);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            // Starting at i + 1 compares each pair once and keeps a control from being compared
            // with itself, which would count as an overlap.
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                EXPECT_FALSE(controls[i]->place.Overlaps(controls[j]->place))
                    << controls[i]->name << " and " << controls[j]->name;
            }
        }
    }
}

TEST(PageLayout, RectanglesThatOnlyTouchDoNotOverlap) {
    // The far edges do not belong to the rectangle: this one covers x 288 to 312 and y 18 to 42. A
    // neighbour starting at y 43 or x 313 only touches it, one starting at 312, 42 shares a single
    // pixel, and the last one lies wholly inside.
    const LayoutRect knob{288, 18, 25, 25};
    EXPECT_FALSE(knob.Overlaps({288, 43, 129, 14}));
    EXPECT_FALSE(knob.Overlaps({313, 18, 5, 5}));
    EXPECT_TRUE(knob.Overlaps({312, 42, 5, 5}));
    EXPECT_TRUE(knob.Overlaps({290, 20, 2, 2}));
}

TEST(PageLayout, EveryControlLiesInsideItsPage) {
    // The page sizes are written out again with their origin at 0, 0, because a control's place
    // counts from its page's corner. Using the frames themselves would be wrong for the panels,
    // whose frames start at their position on the performance page.
    const std::map<EditorPage, LayoutRect> pages{
        {EditorPage::Performance, {0, 0, 721, 600}},
        {EditorPage::Bank, {0, 0, 366, 359}},
        {EditorPage::Preferences, {0, 0, 553, 111}},
    };
    for (const ControlLayout& control : Layout().All()) {
        const LayoutRect& frame = PageLayout::Frame(control.page).place;
        // Ties the frame to the sizes above; for the performance page this is the check that the
        // layout and the test mean the same width.
        EXPECT_EQ(frame.width, pages.at(control.page).width);
        EXPECT_TRUE(control.place.Inside(pages.at(control.page))) << control.name;
    }
    // Both panels lie on the performance page, flush with its right edge and, for the
    // preferences, with its foot.
    EXPECT_EQ(PageLayout::Frame(EditorPage::Bank).place, (LayoutRect{355, 129, 366, 359}));
    // 355 + 366 and 168 + 553 both give 721, the right edge, and 489 + 111 gives 600, the foot.
    // The Bank panel ends at 129 + 359 = 488, one pixel above the top of the preferences panel, so
    // the two do not cover each other.
    EXPECT_EQ(PageLayout::Frame(EditorPage::Preferences).place, (LayoutRect{168, 489, 553, 111}));
}

// Find goes by name alone, so a name used twice would leave one of the two controls out of reach.
TEST(PageLayout, NamesAreUniqueAndFoundOnTheirPage) {
    std::set<std::string> names;
    std::size_t onPages = 0;
    for (const ControlLayout& control : Layout().All()) {
        EXPECT_TRUE(names.insert(control.name).second) << control.name;
        // Compares addresses, not contents: Find must hand out the very element of the list, which
        // a copy with equal fields would not satisfy.
        EXPECT_EQ(Layout().Find(control.name), &control);
    }
    for (EditorPage page : {EditorPage::Performance, EditorPage::Bank, EditorPage::Preferences}) {
        for (const ControlLayout* control : Layout().OnPage(page)) {
            EXPECT_EQ(control->page, page) << control->name;
            ++onPages;
        }
    }
    // The three page lists together must be as long as the full list; a control left out of its
    // page's list, or listed twice, changes the sum.
    EXPECT_EQ(onPages, Layout().All().size());
    EXPECT_EQ(Layout().Find("PotiLyr5Pan"), nullptr);
    // An empty name finds nothing. The links of controls without an LED or a value label are empty
    // strings, so looking one up gives null and not some unrelated control.
    EXPECT_EQ(Layout().Find(""), nullptr);
}

// The counts depend on each other. 94 buttons with 55 toggles leave 39 push buttons, and the 55
// LEDs are one for each toggle. 91 knobs and 5 sliders take 96 value labels, which leaves 2 of the
// 98 labels for names. Adding a knob therefore changes two numbers here, and so does adding a push
// button's LED counterpart, a toggle, together with its LED.
TEST(PageLayout, HasEveryControlOfTheWindow) {
    std::map<ControlKind, int> kinds;
    for (const ControlLayout& control : Layout().All()) {
        // A kind that does not occur reads as 0 from the map below, so its check fails with a
        // plain number instead of a missing key.
        ++kinds[control.kind];
    }
    EXPECT_EQ(kinds[ControlKind::Knob], 91);
    EXPECT_EQ(kinds[ControlKind::ToggleButton] + kinds[ControlKind::PushButton], 94);
    EXPECT_EQ(kinds[ControlKind::ToggleButton], 55);
    EXPECT_EQ(kinds[ControlKind::Led], 55);
    EXPECT_EQ(kinds[ControlKind::ValueLabel] + kinds[ControlKind::NameLabel], 98);
    EXPECT_EQ(kinds[ControlKind::Slider], 5);
    EXPECT_EQ(kinds[ControlKind::Switch], 4);
    EXPECT_EQ(kinds[ControlKind::Lcd], 6);
    EXPECT_EQ(kinds[ControlKind::ImageStrip], 2);
    EXPECT_EQ(kinds[ControlKind::ListView], 2);
    EXPECT_EQ(kinds[ControlKind::Keyboard], 1);
}

// Checks the links in both directions: a control names its LED or value label, and that part names
// the control as its owner. Because an owner is a single name, two controls cannot share one part
// without failing here.
TEST(PageLayout, LedsAndValueLabelsBelongToTheirControls) {
    for (const ControlLayout& control : Layout().All()) {
        const bool hasLed = control.kind == ControlKind::ToggleButton;
        const bool hasLabel =
            control.kind == ControlKind::Knob || control.kind == ControlKind::Slider;
        // Comparing two booleans covers both mistakes, a toggle button without an LED and an LED
        // named by a control of another kind.
        EXPECT_EQ(!control.led.empty(), hasLed) << control.name;
        EXPECT_EQ(!control.valueLabel.empty(), hasLabel) << control.name;
        // The parts are looked up only where one is due. If the link is empty although it is due,
        // the check above reports it, and Control then throws for the empty name and ends the
        // test.
        if (hasLed) {
            EXPECT_EQ(Control(control.led).kind, ControlKind::Led) << control.name;
            EXPECT_EQ(Control(control.led).owner, control.name);
            EXPECT_EQ(Control(control.led).area, control.area) << control.name;
        }
        if (hasLabel) {
            EXPECT_EQ(Control(control.valueLabel).kind, ControlKind::ValueLabel) << control.name;
            EXPECT_EQ(Control(control.valueLabel).owner, control.name);
            EXPECT_EQ(Control(control.valueLabel).area, control.area) << control.name;
        }
    }
}

// The texts are compared letter by letter, spelling and punctuation included, so a hint reworded
// in the layout has to be changed here as well.
TEST(PageLayout, HintsAreTheProgramsOwnTexts) {
    const struct {
        const char* name;
        const char* hint;
    } cases[] = {
        {"BtnPerfName", "Performance name (<CR> to end editing)"},
        {"BtnPerfCath", "Performance cathegory"},
        {"PotiMainPitchBend", "Pitch-bend (semitones)"},
        {"BtnArpeggioMidi", "Arpeggiator tempo synchronized to midi-clock"},
        {"BtnAssign2Type", "Assign 2 parameter (depends on parameter no.)"},
        {"BtnAssign2Param3", "Assign 2 parameter no. 3"},
        {"PotiSceneRes", "Knob 7 (LPF resonance) scene value"},
        {"PotiEffectsVari10", "Variation parameter 10 (depends on variation-type)"},
        {"PotiEffectsVariToCho", "Variation on layer chorus send-level"},
        {"PotiOscNoteLow", "Note-limit low (lowest played note)"},
        {"PotiLFOFMod", "Filter-cutoff-modulation amount (wah-wah)"},
        {"PotiAmpRelTm", "Amplifier-EG release-time"},
        {"BtnLayerAllEdit", "Edit all Layers simultaneous (following changes only)"},
        {"BtnLayer4Edit", "Edit Layer 4"},
        {"BtnLayerPaste", "Paste Buffer to actual Layer"},
        {"PotiLyr3Pan", "Layer 3 pan-position"},
        {"SliderLyr4Volume", "Layer 4 Volume"},
        {"BtnLyr2Mute", "Layer 2 mute"},
        {"BtnLyr3Porta", "Layer portamento on/off"},
        {"PotiLyr4BassFreq", "Layer 4 EQ bass-frequency (Hz)"},
        {"PotiFCVariDepth", "Foot-controller variation control depth"},
        {"Bank2Listview", "Performance-bank B - double-click item to edit, drag to copy/move"},
        {"BtnBEBankSendUsr1", "Send acive bank to Zq4n-Userbank 1"},
        {"BtnBEBankRecvUsr2", "Receive Userbank 2 from Zq4n to actual bank"},
        {"BtnPerfInit", "Initialize Performance with default data (no undo!)"},
        {"BtnBEPerfDataInit", "Initialize selected Performance with default data"},
        {"BtnGlobalPrefs", "Program preferences"},
        {"BtnPrefsHints", "Display short help on parameters (what you see now)"},
        {"BtnPrefsSceneFC", "Scene-morphing contolled by Foot-controller"},
        {"PotiPrefsKnob5", "Knob 5 (HPF-cutoff) Controller-no."},
        {"PotiPrefsFootCtrl", "Foot-ctrl. Controller-no."},
        {"BtnPrefsDone", "Exit preferences"},
    };
    for (const auto& expected : cases) {
        EXPECT_EQ(Control(expected.name).hint, expected.hint) << expected.name;
    }
    // Everything the musician can touch explains itself.
    for (const ControlLayout& control : Layout().All()) {
        // The equality also forbids hints on the remaining kinds: an LED, a label, an LCD or an
        // image strip with a hint fails just like a knob without one.
        const bool touchable =
            control.kind == ControlKind::Knob || control.kind == ControlKind::ToggleButton ||
            control.kind == ControlKind::PushButton || control.kind == ControlKind::Slider ||
            control.kind == ControlKind::Switch || control.kind == ControlKind::Keyboard ||
            control.kind == ControlKind::ListView;
        EXPECT_EQ(!control.hint.empty(), touchable) << control.name;
    }
}

// Each mix strip column is the first one moved right by 77 pixels per layer. PotiLyr3Pan at x 203
// means that PotiLyr1Pan is at 203 - 77 * 2 = 49. Layer 1 goes through the loop as well; it equals
// its own model, but its tag and its attached LED or label are still checked.
TEST(PageLayout, MixStripColumnsRepeatColumnOneForTheirLayer) {
    const char* columnOne[] = {"PotiLyr1Reverb",     "PotiLyr1Chorus",     "BtnLyr1Vari",
                               "PotiLyr1TrebleFreq", "PotiLyr1TrebleGain", "PotiLyr1BassFreq",
                               "PotiLyr1BassGain",   "SliderLyr1Volume",   "PotiLyr1Pan",
                               "BtnLyr1RndPan",      "BtnLyr1Porta",       "BtnLyr1Mute",
                               "BtnLyr1On"};
    for (const std::string first : columnOne) {
        const ControlLayout& model = Control(first);
        for (int layer = 1; layer <= 4; ++layer) {
            std::string name = first;
            // Replaces the four characters "Lyr1", so "PotiLyr1Pan" becomes "PotiLyr3Pan" for
            // layer 3. A name in the list above without "Lyr1" would make replace throw.
            name.replace(name.find("Lyr1"), 4, "Lyr" + std::to_string(layer));
            const ControlLayout& control = Control(name);
            EXPECT_EQ(control.tag, layer) << name;
            EXPECT_EQ(control.place.x, model.place.x + 77 * (layer - 1)) << name;
            EXPECT_EQ(control.place.y, model.place.y) << name;
            EXPECT_EQ(control.kind, model.kind) << name;
            EXPECT_EQ(control.label, model.label) << name;
            EXPECT_EQ(control.start, model.start) << name;
            // A toggle button is attached to its LED and a knob or slider to its value label. The
            // name must carry the same layer number, which catches a column whose link still
            // points at column one.
            const std::string& attached = control.led.empty() ? control.valueLabel : control.led;
            EXPECT_NE(attached.find("Lyr" + std::to_string(layer)), std::string::npos) << name;
        }
    }
    for (int layer = 1; layer <= 4; ++layer) {
        EXPECT_EQ(Control("BtnLayer" + std::to_string(layer) + "Edit").tag, layer);
    }
    // The edit-layer controls follow ActLayer instead.
    EXPECT_EQ(Control("PotiLPFCutoff").tag, 0);
    // A tag of 0 marks a control that is not bound to one layer, in contrast to the 1 to 4 of the
    // columns and edit buttons above.
    EXPECT_EQ(Control("BtnOscPoly").tag, 0);
}

// The area is kept apart from the page. The Keyboard lies on the performance page but belongs to
// the Window area, and SliderMasterVolume, which stands level with the mix strip's sliders,
// belongs to Common and not to MixStrip.
TEST(PageLayout, ControlsBelongToTheAreaThatHandlesThem) {
    const struct {
        const char* name;
        PageArea area;
    } cases[] = {
        {"PotiLFOSpeed", PageArea::Layer},
        {"BtnLayerPaste", PageArea::Layer},
        {"PotiLyr3Pan", PageArea::MixStrip},
        {"SliderLyr2Volume", PageArea::MixStrip},
        {"SliderMasterVolume", PageArea::Common},
        {"PotiMWPitchMod", PageArea::Common},
        {"PotiSceneAsn2", PageArea::ArpeggioAndAssign},
        {"LCDAssign", PageArea::ArpeggioAndAssign},
        {"ImageVari", PageArea::Effects},
        {"BtnPerfUndo", PageArea::Bank},
        {"BtnBEPerfMove", PageArea::Bank},
        {"BtnGlobalPrefs", PageArea::Preferences},
        {"PotiPrefsFootVol", PageArea::Preferences},
        {"Keyboard", PageArea::Window},
        {"BtnPagePerf", PageArea::Window},
    };
    for (const auto& expected : cases) {
        EXPECT_EQ(Control(expected.name).area, expected.area) << expected.name;
    }
}

TEST(PageLayout, KnobLabelRulesShowTheTablesTexts) {
    // Fields left out of the braces take LabelRule's defaults, so each comparison also fails when
    // the layout sets a field that is not mentioned here. PotiPrefsMW is expected to have the
    // plain default rule.
    const LabelRule fineTune = Control("PotiOscDetuneFine").label;
    EXPECT_EQ(fineTune, (LabelRule{.offset = -128, .divisor = 10.0, .positiveSign = true}));
    const LabelRule trebleGain = Control("PotiLyr3TrebleGain").label;
    EXPECT_EQ(trebleGain,
              (LabelRule{.offset = -64, .divisor = 5.333, .digits = 0, .positiveSign = true}));
    EXPECT_EQ(Control("PotiArpeggioTempo").label, (LabelRule{.offset = 39}));
    EXPECT_EQ(Control("PotiLFOSpeed").label, (LabelRule{.offset = -64, .positiveSign = true}));
    EXPECT_EQ(Control("PotiPrefsMW").label, LabelRule{});

    // A mapped knob shows the entry at position + offset - minimum.
    const struct {
        const char* name;
        int position;
        const char* text;
    } mapped[] = {
        {"PotiLyr1TrebleFreq", 28, "500"},   {"PotiLyr2TrebleFreq", 54, "10.0k"},
        {"PotiLyr4TrebleFreq", 58, "16.0k"}, {"PotiLyr1BassFreq", 4, "32"},
        {"PotiLyr3BassFreq", 12, "80"},      {"PotiLyr1BassFreq", 40, "2.0k"},
        {"PotiLyr2Pan", 1, "L63"},           {"PotiLyr4Pan", 64, "CTR"},
        {"PotiLyr1Pan", 127, "R63"},         {"PotiOscNoteHigh", 127, "G8"},
    };
    for (const auto& expected : mapped) {
        const ControlLayout& knob = Control(expected.name);
        // The minimum is subtracted because a knob need not start at 0: PotiLyr1TrebleFreq starts
        // at 28, so position 28 reads the entry numbered by the label's offset and position 54 the
        // one 26 places further on.
        const ValueTable* table = PageLayout::MapTable(knob.label);
        // Stops the test here, since the table is dereferenced below.
        ASSERT_NE(table, nullptr) << expected.name;
        const int index = expected.position + knob.label.offset - knob.minimum;
        // A negative index turns into a very large number in the cast, so this one comparison
        // guards both ends of the table before it is read.
        ASSERT_LT(static_cast<std::size_t>(index), table->size()) << expected.name;
        EXPECT_EQ((*table)[static_cast<std::size_t>(index)], expected.text) << expected.name;
    }
    // A rule that names a map list must lead to a table and a rule without one must not; a
    // misspelt list name shows up here as a null table.
    for (const ControlLayout& control : Layout().All()) {
        EXPECT_EQ(control.label.mapList.empty(), PageLayout::MapTable(control.label) == nullptr)
            << control.name;
    }
}

// A start is a knob position, not the number shown beside it. PotiLyr1TrebleFreq starts at 54, the
// position that reads "10.0k" in the label test, and PotiLyr4BassFreq at 12, which reads "80"
// there. The ranges matter to those labels too, as the minimum goes into the table index.
TEST(PageLayout, ControlsStartWithTheDesignsValues) {
    const struct {
        const char* name;
        int minimum;
        int maximum;
        int start;
        bool reverse;
    } cases[] = {
        {"SliderMasterVolume", 0, 127, 100, true}, {"SliderLyr3Volume", 0, 127, 100, true},
        {"SwitchOctave", 0, 2, 1, true},           {"SwitchLFOWaveForm", 0, 3, 0, false},
        {"SwitchLFOPhase", 0, 2, 0, false},        {"PotiAssign2Depth", 32, 96, 64, false},
        {"PotiMainPitchBend", 40, 88, 66, false},  {"PotiOscDetuneFine", 0, 255, 128, false},
        {"PotiLFOFMod", 49, 79, 64, false},        {"PotiLyr2Reverb", 0, 127, 40, false},
        {"PotiLyr1TrebleFreq", 28, 58, 54, false}, {"PotiLyr4BassFreq", 4, 40, 12, false},
        {"PotiMWPitchMod", 0, 127, 10, false},     {"PotiPrefsKnob5", 0, 95, 81, false},
        {"PotiPrefsFootSw", 0, 95, 64, false},     {"Keyboard", 0, 96, 0, false},
    };
    for (const auto& expected : cases) {
        const ControlLayout& control = Control(expected.name);
        EXPECT_EQ(control.minimum, expected.minimum) << expected.name;
        EXPECT_EQ(control.maximum, expected.maximum) << expected.name;
        EXPECT_EQ(control.start, expected.start) << expected.name;
        EXPECT_EQ(control.reverse, expected.reverse) << expected.name;
    }
    // On a preferences knob the tag is the knob's number, while on the mix strip it is the layer.
    EXPECT_EQ(Control("PotiPrefsKnob5").tag, 5);
    EXPECT_EQ(Control("LCDEffects").textLines, 3);
    EXPECT_EQ(Control("LCDMidiPort").textColumns, 29);
    EXPECT_EQ(Control("ImageVari").pictureRows, 27);
    EXPECT_EQ(Control("ImageVelocity").pictureRows, 2);
    for (const ControlLayout& control : Layout().All()) {
        // BtnLayerPaste is the single control that must start disabled; a second disabled control
        // fails here under its own name.
        EXPECT_EQ(control.enabled, control.name != "BtnLayerPaste") << control.name;
    }
}

TEST(PageLayout, LcdsAreAsLargeAsTheirTextGrid) {
    // Cells 6 pixels apart plus one; lines of 7 dots 4 apart with a one-pixel border.
    int displays = 0;
    for (const ControlLayout& control : Layout().All()) {
        if (control.kind == ControlKind::Lcd) {
            // Counted so that the test cannot pass by finding no LCD at all.
            ++displays;
            EXPECT_EQ(control.place.width, control.textColumns * 6 + 1) << control.name;
            // LCDEffects with 3 lines needs 21 + 8 + 4 = 33 pixels, and LCDMidiPort is 29 * 6 + 1
            // = 175 wide. A change of the text grid must change the rectangle with it, or the
            // characters no longer fit the frame.
            EXPECT_EQ(control.place.height,
                      control.textLines * 7 + (control.textLines - 1) * 4 + 2 + 2)
                << control.name;
        }
    }
    EXPECT_EQ(displays, 6);
}

// Radio group 0 means that a control belongs to no group. The groups are gathered from the layout
// and compared as a whole, so a button too many, a button missing or a group number not listed
// here, such as 4, each fail.
TEST(PageLayout, EachRadioGroupStartsWithOneButtonOn) {
    const std::map<int, std::set<std::string>> groups{
        {1,
         {"BtnLayerAllEdit", "BtnLayer1Edit", "BtnLayer2Edit", "BtnLayer3Edit", "BtnLayer4Edit"}},
        {2, {"BtnAssign2Param1", "BtnAssign2Param2", "BtnAssign2Param3", "BtnAssign2Param4"}},
        {3, {"BtnSceneAct", "BtnScene1", "BtnScene2"}},
        {5, {"BtnOscNote", "BtnOscVelocity"}},
    };
    std::map<int, std::set<std::string>> found;
    std::map<int, int> switchedOn;
    for (const ControlLayout& control : Layout().All()) {
        if (control.radioGroup != 0) {
            EXPECT_EQ(control.kind, ControlKind::ToggleButton) << control.name;
            found[control.radioGroup].insert(control.name);
            // A start of 1 is a button that is on. Adding a 0 still creates the group's entry, so
            // a group with no button on is seen below as a sum of 0.
            switchedOn[control.radioGroup] += control.start;
        }
    }
    EXPECT_EQ(found, groups);
    for (const auto& [group, on] : switchedOn) {
        EXPECT_EQ(on, 1) << "group " << group;
    }
    EXPECT_EQ(Control("BtnLayer1Edit").start, 1);
    EXPECT_EQ(Control("BtnOscNote").start, 1);
    // These two are in no radio group, so their starts are free of the rule of one button per
    // group.
    EXPECT_EQ(Control("BtnArpeggioSplit").start, 1);
    EXPECT_EQ(Control("BtnArpeggioOn").start, 0);
}

} // namespace
} // namespace sonvirelle
