#include "PerformanceComparison.h"
#include "AreaTestSupport.h"
#include "BankArea.h"
#include "BankLists.h"
#include "CommonArea.h"
#include "LayerArea.h"
#include "MixStripArea.h"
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
        Original = Stored();
        TurnKnob("PotiLPFCutoff", 30);
        Edit = Stored();
        Compare();
        ASSERT_EQ(Stored(), Original);
        ASSERT_EQ(Line("LCDPerformance", 2), PerformanceComparison::OriginalLine);
    }
    void DoubleClickRow(int slot) {
        Click("BtnPageBank");
        QTreeWidget& list = *Window->State().Active().ListView;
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        SetUp();
        EditAndCompare();
        c.leave();
        EXPECT_FALSE(Window->State().Comparing.has_value());
        EXPECT_NE(Line("LCDPerformance", 2), PerformanceComparison::OriginalLine);
        PerformanceRecord slot{};
        Window->State().BankEntry(1).Bank->CopyOut(0, slot);
        EXPECT_EQ(slot, c.slotHoldsEdit ? Edit : Original);
        EXPECT_EQ(UndoText(), c.undoText);
        TearDown();
    }
}

TEST_F(Comparing, TheSessionKeepsTheEditWhileTheOriginalIsShown) {
    QTemporaryDir folder;
    SessionKeeper session(*Window, folder.path());
    EditAndCompare();
    const SessionData kept = session.Snapshot();
    EXPECT_EQ(kept.Banks[0].Contents[0], Edit);
}

TEST_F(Comparing, WithNothingChangedSaysSoAndSendsNothing) {
    Compare();
    EXPECT_FALSE(Window->State().Comparing.has_value());
    EXPECT_EQ(Line("LCDPerformance", 2), "Nothing changed");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Comparing, TheMenuItemSwitchesLikeTheKeysAndASwitchSendsOnlyWhatDiffers) {
    Original = Stored();
    TurnKnob("PotiLPFCutoff", 30);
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
    EXPECT_EQ(Sent()[0][7], 64);
    EXPECT_EQ(Get<TVurxPoti>("PotiLPFCutoff").Position(), 64);
}

} // namespace
} // namespace sonvirelle::testing
