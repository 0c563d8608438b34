/*
 * Compares an edited performance with its original on a scripted MIDI system, where the bytes sent
 * can be read back directly. The first group of tests covers leaving a comparison, what a session
 * keeps during one and how little a switch sends. The next works with the What changed list: it
 * must follow edits, lead to the right control when a line is clicked, and also serve for two
 * selected performances. The last test checks that the words used for a value are the ones on the
 * knob. Most tests begin with an edit, because without one there is nothing to compare.
 */
#include "PerformanceComparison.h"
#include "AreaTestSupport.h"
#include "ArpeggioAndAssignArea.h"
#include "BankArea.h"
#include "BankLists.h"
#include "ChangesWindow.h"
#include "CommonArea.h"
#include "EffectsArea.h"
#include "LayerArea.h"
#include "MixStripArea.h"
#include "ParameterDisplay.h"
#include "ParameterPanelText.h"
#include "SessionKeeper.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>

namespace sonvirelle::testing {
namespace {

// Compare on a scripted MIDI system: the ways out of comparing, and what is kept meanwhile.
class Comparing
    : public AreaWindowTest<LayerArea, MixStripArea, CommonArea, BankArea, PerformanceComparison> {
protected:
    // Filled in by EditAndCompare, so they hold zeros until it has run.
    PerformanceRecord Original{};
    PerformanceRecord Edit{};

    void SetUp() override {
        AreaWindowTest::SetUp();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    void Compare() { QTest::keyClick(Window.get(), Qt::Key_K, Qt::ControlModifier); }
    QString UndoText() {
        Window->Steps().PrepareActions();
        return Window->Steps().UndoAction().text();
    }
    // Edits performance 001, then shows its original.
    void EditAndCompare() {
        // Order matters: the original is copied before the knob turn, the edit after it and before
        // the switch, since Stored() returns whatever is on show at the time.
        Original = Stored();
        TurnKnob("PotiLPFCutoff", 30);
        Edit = Stored();
        Compare();
        // A failed assertion here only leaves this helper; the calling test goes on.
        ASSERT_EQ(Stored(), Original);
        ASSERT_EQ(Line("LCDPerformance", 2), PerformanceComparison::OriginalLine);
    }
    // The list of the open What changed window, a line per row of texts.
    std::vector<QStringList> PanelLines() {
        std::vector<QStringList> lines;
        // A panel that was never opened and one that is hidden both give an empty list, so a check
        // of the lines also proves that the panel is visible.
        ChangesWindow* panel = Panel();
        if (panel == nullptr || panel->isHidden()) {
            return lines;
        }
        QTreeWidget& list = panel->List();
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            QStringList texts;
            for (int column = 0; column < list.columnCount(); ++column) {
                texts.append(list.topLevelItem(row)->text(column));
            }
            lines.push_back(texts);
        }
        return lines;
    }
    ChangesWindow* Panel() { return Window->findChild<ChangesWindow*>(); }
    // Item rectangles are given in the viewport's coordinates, and the viewport is also what
    // receives the mouse events, so the click goes there and not to the list.
    void ClickLine(int row) {
        QTreeWidget& list = Panel()->List();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.topLevelItem(row)).center());
    }
    // The menu belongs to the caller, so that the returned action can still be triggered after
    // this function ends. The result is null when no item has the text.
    QAction* MenuItem(QMenu& menu, const QString& text) {
        Window->ContextMenu().Fill(menu);
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    // Opens the bank page before measuring the row, then selects the row with a single click ahead
    // of the double click.
    void DoubleClickRow(int slot) {
        Click("BtnPageBank");
        QTreeWidget& list = Window->Lists().ActiveList();
        const QPoint row = list.visualItemRect(list.topLevelItem(slot)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row);
    }
};

TEST_F(Comparing, EndsByTheWayItIsLeftAndNeverLosesTheEdit) {
    struct Case {
        const char* way;
        std::function<void()> leave;
        bool slotHoldsEdit; // else the original, one undo away from the edit
        QString undoText;
    };
    const Case cases[] = {
        {"selecting another performance", [this] { DoubleClickRow(4); }, true,
         "Undo Filter cutoff-frequency"},
        {"the undo button", [this] { Click("BtnPerfUndo"); }, false, "Undo Performance undo"},
        {"an undo", [this] { Window->Steps().Undo(); }, false, "Undo"},
    };
    // Each case gets a fresh window by calling SetUp and TearDown itself. The framework also calls
    // both around the test, so each must stand being run twice in a row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        SetUp();
        EditAndCompare();
        c.leave();
        EXPECT_FALSE(Window->State().Comparing.has_value());
        EXPECT_NE(Line("LCDPerformance", 2), PerformanceComparison::OriginalLine);
        PerformanceRecord slot{};
        // Reads slot 0 of the bank directly, because after the first case another performance is
        // selected and Stored() might no longer mean this one.
        Window->State().BankEntry(1).Bank->CopyOut(0, slot);
        EXPECT_EQ(slot, c.slotHoldsEdit ? Edit : Original);
        // The undo text shows what the history holds: leaving by selection adds no step, the undo
        // button adds one of its own, and a plain undo takes back the only edit, leaving the bare
        // word.
        EXPECT_EQ(UndoText(), c.undoText);
        TearDown();
    }
}

TEST_F(Comparing, TheSessionKeepsTheEditWhileTheOriginalIsShown) {
    QTemporaryDir folder;
    SessionKeeper session(Window->Model(), Window->Steps().Recorded(), Window->UserPrompts(),
                          Window->Prefs(), folder.path());
    EditAndCompare();
    // The bank itself holds the original at this moment, so a snapshot that merely copied it would
    // lose the edit.
    const SessionData kept = session.Snapshot();
    EXPECT_EQ(kept.Banks[0].Contents[0], Edit);
}

TEST_F(Comparing, WithNothingChangedSaysSoAndSendsNothing) {
    Compare();
    // No comparison is started when record and original are equal; the display says so, and no
    // message goes to the instrument.
    EXPECT_FALSE(Window->State().Comparing.has_value());
    EXPECT_EQ(Line("LCDPerformance", 2), "Nothing changed");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Comparing, TheMenuItemSwitchesLikeTheKeysAndASwitchSendsOnlyWhatDiffers) {
    Original = Stored();
    TurnKnob("PotiLPFCutoff", 30);
    // Drops the knob turn's own message, so the count further down covers the switch alone.
    ClearSent();
    QMenu menu;
    Window->ContextMenu().Fill(menu);
    QAction* item = nullptr;
    for (QAction* action : menu.actions()) {
        if (action->text() == QStringLiteral("Compare with the original")) {
            item = action;
        }
    }
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    item->trigger();
    EXPECT_EQ(Stored(), Original);
    ASSERT_EQ(Sent().size(), 1u) << "one parameter change, not the whole performance";
    // Byte 7 of the message carries the value: the original cutoff of 64, not the edited 30.
    EXPECT_EQ(Sent()[0][7], 64);
    EXPECT_EQ(Get<TVurxPoti>("PotiLPFCutoff").Position(), 64);
}

TEST_F(Comparing, WhatChangedListsTheEditAgainstTheOriginalAndFollowsIt) {
    TurnKnob("PotiLFOSpeed", 20);
    // The layer is changed between the two turns, so the list has to name a different layer on
    // each line.
    Click("BtnLayer3Edit");
    TurnKnob("PotiLPFCutoff", 30);
    QMenu menu;
    MenuItem(menu, "What changed")->trigger();
    // In the panel's words: the knobs' names and texts, the stored number in brackets.
    const std::vector<QStringList> edited = {
        {"Filter cutoff-frequency", "layer 3", "0 (64)", "-34 (30)"},
        {"LFO speed", "layer 1", "0 (64)", "-44 (20)"}};
    // The texts are distances from the centre: 30 - 64 = -34 and 20 - 64 = -44. The cutoff comes
    // first although it was turned last, so the lines are not in the order of editing.
    EXPECT_EQ(PanelLines(), edited);
    EXPECT_EQ(Panel()->List().headerItem()->text(2), "Original");

    TurnKnob("PotiLPFRes", 90);
    ASSERT_TRUE(WaitFor([&] { return PanelLines().size() == 3; }, std::chrono::seconds(2)))
        << "the list follows the edit";
    // Hidden first, so that the lines found after the click prove the click opened the panel
    // again.
    Panel()->hide();
    QMenu compare;
    MenuItem(compare, "Compare with the original")->trigger();
    ASSERT_TRUE(Window->State().Comparing.has_value());
    // The display is transparent to the mouse: the page under it gets the click.
    const QWidget& display = Get<TVurxLCD>("LCDPerformance");
    // The display's geometry is in its parent's coordinates, so its centre can be used for the
    // parent as it is.
    QTest::mouseClick(display.parentWidget(), Qt::LeftButton, {}, display.geometry().center());
    EXPECT_EQ(PanelLines().size(), 3u) << "a click on the compare status opens it, the edit listed";
}

TEST_F(Comparing, ALineShowsItsControlOnTheRightPageLayerAndView) {
    // Set in the bank directly, so no knob has been touched and each line must find its control by
    // itself. One value lies in another view, one on another layer and one on the mix strip.
    Bank().SetVelLimitLow(0, 2, false, 10);
    Bank().SetLFOSpeed(0, 4, false, 5);
    Bank().SetPan(0, 3, 0);
    // Covers the controls with the bank page, which the first clicked line must close again.
    Click("BtnPageBank");
    ClearSent();
    QMenu menu;
    MenuItem(menu, "What changed")->trigger();
    ASSERT_EQ(PanelLines().size(), 3u);
    struct Case {
        int line;
        const char* control;
        int layer;
        const char* view;
        int position;
    };
    // The cases depend on their order: the pan knob belongs to the mix strip, not to the edited
    // layer, so layer 4 from the case before must stay selected although the pan is layer 3's.
    const Case cases[] = {
        {0, "PotiOscNoteLow", 2, "BtnOscVelocity", 10},
        {1, "PotiLFOSpeed", 4, "BtnLayer4Edit", 5},
        {2, "PotiLyr3Pan", 4, "BtnLayer4Edit", 64}, // at the centre while panning at random
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        ClickLine(c.line);
        EXPECT_TRUE(Window->findChild<QWidget*>("PanelBankEdit")->isHidden());
        EXPECT_EQ(Window->State().ActLayer, c.layer);
        EXPECT_TRUE(Get<TVurxBtn>(c.view).Switched());
        QWidget& control = *Window->Controls().Find(c.control);
        EXPECT_TRUE(control.hasFocus());
        const auto* mark = Window->findChild<QWidget*>("ControlMark");
        ASSERT_NE(mark, nullptr);
        // The mark has to enclose the whole control, not merely touch it.
        EXPECT_TRUE(mark->geometry().contains(control.geometry()));
        EXPECT_EQ(Get<TVurxPoti>(c.control).Position(), c.position);
    }
    EXPECT_TRUE(Sent().empty()) << "showing a control changes nothing";
}

TEST_F(Comparing, CompareSelectedListsHowTwoSelectedRowsDiffer) {
    Bank().SetPerfName(2, "Other");
    Bank().SetPan(2, 2, 0);
    Click("BtnPageBank");
    QTreeWidget& list = Window->Lists().ActiveList();
    const auto row = [&](int slot) {
        return list.visualItemRect(list.topLevelItem(slot)).center();
    };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row(2));
    QMenu oneRow;
    // A comparison needs two performances, so the item is there but disabled while one row is
    // selected.
    EXPECT_FALSE(MenuItem(oneRow, "Compare selected")->isEnabled());

    // Control adds the row to the selection; a plain click would replace the first one.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, row(5));
    QMenu twoRows;
    QAction* item = MenuItem(twoRows, "Compare selected");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // Names are compared at their stored length of eight, so "Other" appears padded with three
    // spaces. The headings count from 1, which makes slots 2 and 5 read 003 and 006, and show the
    // name without padding.
    const std::vector<QStringList> lines = {
        {"Performance name", "", "\"Other   \"", "\"InitPerf\""},
        {"Pan-position", "layer 2", "random", "CTR"}};
    EXPECT_EQ(PanelLines(), lines);
    EXPECT_EQ(Panel()->List().headerItem()->text(2).toStdString(), "A 003 Other");
    EXPECT_EQ(Panel()->List().headerItem()->text(3).toStdString(), "A 006 InitPerf");
}

// What changed says a value as the knob showing it does, in the knob's view and with the
// performance's variation type.
class PanelWords : public AreaWindowTest<LayerArea, MixStripArea, CommonArea, ArpeggioAndAssignArea,
                                         EffectsArea> {};

TEST_F(PanelWords, AValueReadsAsTheKnobThatShowsIt) {
    struct Case {
        const char* what;
        Param param;
        int index;
        int value;
        const char* knob;
        const char* view;
    };
    // Two parameters share the fine detune knob, so the view decides which of them it shows; a
    // case without a view uses the one already open.
    const Case cases[] = {
        {"a signed knob", Param::LFOSpeed, 1, 20, "PotiLFOSpeed", nullptr},
        {"tenths of a hertz", Param::Detune, 1, 133, "PotiOscDetuneFine", nullptr},
        {"the velocity view of that knob", Param::VelSenseOffset, 1, 70, "PotiOscDetuneFine",
         "BtnOscVelocity"},
        {"a note name", Param::NoteLimitLow, 1, 30, "PotiOscNoteLow", nullptr},
        {"decibels without decimals", Param::EQTrebleGain, 2, 90, "PotiLyr2TrebleGain", nullptr},
        {"a tempo", Param::ArpTempo, 0, 101, "PotiArpeggioTempo", nullptr},
        {"a time of the variation type", Param::VariationParam1, 0, 40, "PotiEffectsVari1",
         nullptr},
        {"the variation's balance", Param::VariationParam10, 0, 10, "PotiEffectsVari10", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bank().SetParam(c.param, Perf(), c.index, false, c.value);
        // The value was written to the bank behind the knobs' backs, so the page is shown again to
        // make them take it up.
        Window->ReshowPerformance();
        if (c.view != nullptr) {
            Click(c.view);
        }
        const auto& knob = Get<TVurxPoti>(c.knob);
        // Makes sure the knob stands at this value in this view; otherwise the texts compared
        // below would belong to different things.
        ASSERT_EQ(knob.Position(), c.value);
        PerformanceRecord record{};
        Bank().CopyOut(Perf(), record);
        // The record is passed along because some texts depend on other parameters, as the
        // variation knobs do on the variation type. Where no knob text is returned, the general
        // display text has to match the knob.
        const std::string said =
            ShownOnKnob(c.param, c.index, c.value, record).value_or(DisplayValue(c.param, c.value));
        EXPECT_EQ(QString::fromStdString(said), knob.ValueText());
        if (c.view != nullptr) {
            // Returns to the note view, which the later note name case relies on.
            Click("BtnOscNote");
        }
    }
}

} // namespace
} // namespace sonvirelle::testing
