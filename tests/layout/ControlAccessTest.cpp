/*
 * Checks the names and the reading order that ControlAccess derives from the editor's page layout.
 * The controls are looked up in PageLayout::Editor(), so the expected values depend on the real
 * layout and must follow it when controls are renamed or moved.
 */
#include "ControlAccess.h"

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

const ControlLayout& Control(std::string_view name) {
    const ControlLayout* found = PageLayout::Editor().Find(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

TEST(ControlAccess, NamesSayTheFunctionTheLayerAndTheCaption) {
    const struct {
        std::string_view control;
        // Layer selected for editing. It appears only in names of controls that act on the
        // selected layer: PotiLFOSpeed takes it, while BtnLayer2Edit says Layer 2 even with 3
        // selected and PotiArpeggioTempo names no layer at all.
        int editLayer;
        // Empty for the indicator and the position label, which have no name to announce.
        std::string name;
    } cases[] = {
        {"PotiLFOSpeed", 1, "Layer 1 LFO speed"},
        {"PotiLPFCutoff", ControlAccess::AllLayers, "All layers Filter cutoff-frequency"},
        {"LCDOscillator", 2, "Layer 2 Voice display"},
        {"PotiLyr3Pan", 1, "Layer 3 pan-position"}, // the mix strip keeps its own layer
        {"BtnLyr2Porta", 1, "Layer 2 portamento on/off (PORT)"},
        {"SliderLyr4Volume", 1, "Layer 4 Volume"},
        {"BtnLayer2Edit", 3, "Edit Layer 2 (2)"},
        {"BtnOscNote", 2, "Show Note-limit/-detune knobs (NOTE)"},
        {"BtnArpeggioType", 1, "Arpeggio type (TYPE)"},
        {"PotiArpeggioTempo", 4, "Arpeggiator tempo"},
        {"LCDPerformance", 1, "Performance display"},
        {"Bank2Listview", 1, "Performance bank B"},
        {"Keyboard", 1, "Keyboard"},
        {"LedArpeggioOn", 1, ""},
        {"PosLblLFOSpeed", 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControlAccess::Name(Control(c.control), c.editLayer), c.name) << c.control;
    }
}

TEST(ControlAccess, ReadingOrderGoesSectionBySection) {
    // Two sections side by side: everything in the left one first, row by row; the PAT button
    // reads on the row of the knobs beside it.
    const std::vector<LayoutRect> sections{{5, 2, 145, 113}, {153, 2, 272, 113}};
    const auto order = ControlAccess::ReadingOrder(EditorPage::Performance, sections);
    std::vector<std::string> names;
    for (const ControlLayout* control : order) {
        names.push_back(control->name);
    }
    // Guards the begin() + 8 below. Only the first eight places are fixed, so later controls may
    // move without breaking this test.
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 8),
              (std::vector<std::string>{"PotiLFOSpeed", "PotiLFOPMod", "PotiLFOFMod", "PotiLFOAMod",
                                        "SwitchLFOWaveForm", "SwitchLFOPhase", "BtnOscBank",
                                        "BtnOscPatch"}));
    // Holds for the whole list: a control that takes no keyboard input, or one from another page,
    // must not appear in the order.
    for (const ControlLayout* control : order) {
        EXPECT_TRUE(ControlAccess::TakesKeyboard(*control)) << control->name;
        EXPECT_EQ(control->page, EditorPage::Performance);
    }
}

} // namespace
} // namespace sonvirelle
