/*
 * Gives each control whose label has a value table that table as its knob's map list, then writes
 * the first texts of four displays, taken from the voice lists, fixed table entries and the effect
 * types in the state.
 */
#include "FormStartValues.h"

#include "CommonArea.h"
#include "Controls.h"
#include "EditorState.h"
#include "PageControls.h"
#include "PageLayout.h"
#include "ValueTables.h"

namespace sonvirelle {

void ShowFormStartValues(PageControls& controls, const VoiceLists& voices,
                         const EditorState& state) {
    for (const ControlLayout& layout : PageLayout::Editor().All()) {
        if (const ValueTable* table = PageLayout::MapTable(layout.label)) {
            controls.Get<TVurxPoti>(layout.name)
                .SetMapList(QString::fromStdString(MapListText(*table)));
        }
    }
    // The voice texts use value(0), which gives an empty line instead of failing when a list is
    // empty.
    const std::pair<const char*, QStringList> displays[] = {
        {"LCDOscillator", {voices.VoiceBankNames.value(0), voices.CurVoicePatches.value(0)}},
        {"LCDArpeggio",
         {TableEntry(ArpTypes(), 9), TableEntry(ArpDivisions(), 7) + QStringLiteral(" note")}},
        {"LCDEffects",
         {TableEntry(ReverbTypes(), state.ActReverbType),
          TableEntry(ChorusTypes(), state.ActChorusType),
          TableEntry(VariationTypes(), state.ActVariType)}},
        {"LCDAssign", {TableEntry(Assign1Targets(), 0), TableEntry(Assign2Targets(), 0)}},
    };
    for (const auto& [name, lines] : displays) {
        auto& display = controls.Get<TVurxLCD>(name);
        for (qsizetype line = 0; line < lines.size(); ++line) {
            display.SetLine(static_cast<int>(line) + 1, lines[line]);
        }
    }
}

} // namespace sonvirelle
