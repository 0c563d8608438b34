/*
 * Builds the areas of the editor window and hands each one to the window, which takes ownership.
 * They all work on the one context obtained from the window, and the order of the calls is the
 * order in which they are added.
 */
#include "EditorAreas.h"

#include "AreaContext.h"
#include "ArpeggioAndAssignArea.h"
#include "BankArea.h"
#include "CommonArea.h"
#include "EditorView.h"
#include "EffectsArea.h"
#include "ExploreTool.h"
#include "LayerArea.h"
#include "MixStripArea.h"
#include "PerformanceComparison.h"
#include "PreferencesArea.h"

#include <memory>

namespace sonvirelle {

BankArea& AddEditorAreas(EditorView& window) {
    AreaContext& context = window.Context();
    // One line per area, in the order their controls' handlers should be wired.
    window.AddArea(std::make_unique<LayerArea>(context));
    window.AddArea(std::make_unique<MixStripArea>(context));
    window.AddArea(std::make_unique<CommonArea>(context));
    window.AddArea(std::make_unique<ArpeggioAndAssignArea>(context));
    window.AddArea(std::make_unique<EffectsArea>(context));
    auto bankArea = std::make_unique<BankArea>(context);
    // The reference has to be taken before the move, which leaves bankArea null. The area itself
    // stays at the same address, so the returned reference holds as long as the window keeps the
    // area.
    BankArea& bank = *bankArea;
    window.AddArea(std::move(bankArea));
    window.AddArea(std::make_unique<PreferencesArea>(context));
    window.AddArea(std::make_unique<PerformanceComparison>(context));
    window.AddArea(std::make_unique<ExploreTool>(context));
    return bank;
}

} // namespace sonvirelle
