/*
 * Walks the parameter catalogue and asks ControlOf where each parameter is shown, for each index
 * it can have. The answer names a control, the toggle buttons that must be selected first and the
 * edit layer, and the names are looked up in the editor's layout. A parameter added without a
 * control on the performance page fails here.
 */
#include "ParameterControls.h"

#include "PageLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace sonvirelle {
namespace {

TEST(ParameterControls, EveryParameterAtEveryIndexHasAControlOfThePerformancePage) {
    const PageLayout& layout = PageLayout::Editor();
    std::set<std::string> perLayerControls;
    for (const ParameterDescriptor& row : ParameterCatalogue()) {
        // A common parameter has the single index 0; the others count from 1 up to their
        // indexCount.
        const int first = row.scope == Scope::Common ? 0 : 1;
        const int last = row.scope == Scope::Common ? 0 : row.indexCount;
        for (int index = first; index <= last; ++index) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(index));
            const ParameterControl place = ControlOf(row.param, index);
            const ControlLayout* control = layout.Find(place.Control);
            // Ends the whole test at the first missing control, because the pointer is used right
            // after.
            ASSERT_NE(control, nullptr) << "no control \"" << place.Control << "\"";
            EXPECT_EQ(control->page, EditorPage::Performance);
            for (const std::string& selector : place.Selectors) {
                const ControlLayout* button = layout.Find(selector);
                ASSERT_NE(button, nullptr) << selector;
                EXPECT_EQ(button->kind, ControlKind::ToggleButton) << selector;
            }
            if (row.scope != Scope::Layer) {
                EXPECT_EQ(place.EditLayer, 0);
            } else if (row.allLayers) {
                EXPECT_EQ(place.EditLayer, index) << "shown on the edit layer's controls";
            } else {
                EXPECT_EQ(control->tag, index) << "shown in the layer's own column";
                perLayerControls.insert(place.Control);
            }
        }
    }
    // The set drops repeated names, so a control used for two layers or two parameters makes the
    // count too small.
    EXPECT_EQ(perLayerControls.size(), 10u * LayerCount) << "no two columns share a control";
}

} // namespace
} // namespace sonvirelle
