#include "EditorAreas.h"

#include "ArpeggioAndAssignArea.h"
#include "BankArea.h"
#include "CommonArea.h"
#include "EffectsArea.h"
#include "LayerArea.h"
#include "MixStripArea.h"
#include "PerformanceComparison.h"
#include "PreferencesArea.h"
#include "TMainWindow.h"

#include <memory>

namespace sonvirelle {

BankArea& AddEditorAreas(TMainWindow& window) {
    // One line per area, in the order their controls' handlers should be wired.
    window.AddArea(std::make_unique<LayerArea>(window));
    window.AddArea(std::make_unique<MixStripArea>(window));
    window.AddArea(std::make_unique<CommonArea>(window));
    window.AddArea(std::make_unique<ArpeggioAndAssignArea>(window));
    window.AddArea(std::make_unique<EffectsArea>(window));
    auto bankArea = std::make_unique<BankArea>(window);
    BankArea& bank = *bankArea;
    window.AddArea(std::move(bankArea));
    window.AddArea(std::make_unique<PreferencesArea>(window));
    window.AddArea(std::make_unique<PerformanceComparison>(window));
    return bank;
}

} // namespace sonvirelle
