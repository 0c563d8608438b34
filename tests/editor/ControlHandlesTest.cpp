#include "AreaTestSupport.h"

#include "ArpeggioAndAssignArea.h"
#include "BankArea.h"
#include "CommonArea.h"
#include "EffectsArea.h"
#include "LayerArea.h"
#include "MixStripArea.h"
#include "PreferencesArea.h"

#include <array>
#include <functional>
#include <stdexcept>

namespace sonvirelle::testing {
namespace {

// The areas reach their controls through handles made once from the pages the layout table
// builds: a name or kind the table does not have fails when a handle is made, not when a
// handler first runs. Every area is added here, so each has made all its handles.
using ControlHandles = AreaWindowTest<LayerArea, MixStripArea, CommonArea, ArpeggioAndAssignArea,
                                      EffectsArea, BankArea, PreferencesArea>;

TEST_F(ControlHandles, AWrongNameOrKindFailsWhenTheHandleIsMade) {
    const struct {
        const char* what;
        std::function<void(const PageControls&)> find;
    } cases[] = {
        {"a knob asked for as a button",
         [](const PageControls& pages) { pages.Get<TVurxBtn>("PotiArpeggioTempo"); }},
        {"a name the layout lacks",
         [](const PageControls& pages) { pages.Get<TVurxPoti>("NoSuchKnob"); }},
        {"a family longer than the layout's",
         [](const PageControls& pages) { pages.GetNumbered<TVurxBtn, 5>("BtnAssign2Param"); }},
        {"a family of the wrong kind",
         [](const PageControls& pages) { pages.GetNumbered<TVurxPoti, 4>("BtnLayer", "Edit"); }},
        {"a name table with one misspelt name",
         [](const PageControls& pages) {
             pages.GetAll<TVurxPoti>(std::array<const char*, 2>{"PotiSceneAtk", "PotiSceneDecay"});
         }},
    };
    for (const auto& test : cases) {
        EXPECT_THROW(test.find(Window->Controls()), std::logic_error) << test.what;
    }
}

TEST_F(ControlHandles, FamiliesAndNameTablesKeepTheirOrder) {
    const PageControls& pages = Window->Controls();
    const auto layers = pages.GetNumbered<TVurxBtn, 4>("BtnLayer", "Edit");
    const auto knobs = pages.GetNumbered<TVurxPoti, 8>("PotiPrefsKnob");
    const auto scenes =
        pages.GetAll<TVurxPoti>(std::array<const char*, 2>{"PotiSceneRel", "PotiSceneAtk"});
    for (std::size_t index = 0; index < layers.size(); ++index) {
        EXPECT_EQ(layers[index]->objectName(), QStringLiteral("BtnLayer%1Edit").arg(index + 1));
    }
    for (std::size_t index = 0; index < knobs.size(); ++index) {
        EXPECT_EQ(knobs[index]->objectName(), QStringLiteral("PotiPrefsKnob%1").arg(index + 1));
    }
    EXPECT_EQ(scenes[0]->objectName(), QStringLiteral("PotiSceneRel"));
    EXPECT_EQ(scenes[1]->objectName(), QStringLiteral("PotiSceneAtk"));
}

// The last member of each family the areas show through reaches the control of its own name.
TEST_F(ControlHandles, ShowingAPerformanceReachesTheLastOfEachFamily) {
    Bank().SetLayerVolume(Perf(), 4, 33);
    Bank().SetParam(Param::EQBassGain, Perf(), 4, false, 71);
    Bank().SetKnobValue(Perf(), ArpeggioAndAssignArea::SceneKnobCount, 21);
    Window->ShowPerformance();
    EXPECT_EQ(Get<TVurxSlider>("SliderLyr4Volume").PositionReverse(), 33);
    EXPECT_EQ(Get<TVurxPoti>("PotiLyr4BassGain").Position(), 71);
    EXPECT_EQ(Get<TVurxPoti>("PotiSceneAsn2").Position(), 21);
}

} // namespace
} // namespace sonvirelle::testing
