// Learning, forgetting and playing mapped controllers in the window, and the mapping page, at
// every zoom the window has.

#include "ControllerCommands.h"
#include "AreaTestSupport.h"
#include "ControllerMappingsWindow.h"
#include "ControllerTestSupport.h"
#include "DataPaths.h"
#include "EditorLibrary.h"
#include "FileBytes.h"
#include "LayerArea.h"
#include "LibraryStore.h"
#include "PerformanceComparison.h"
#include "StageView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>

namespace sonvirelle::testing {
namespace {

// Drives a whole editor window by feeding raw MIDI messages straight into its ControllerInput, so
// no MIDI device is needed, and checks the bank, the LCD, the mapping table and the saved file. A
// mapping is made in two steps: Learn or a right click names the target, and the message played
// next gives the source. After that, messages from the same source change the parameter or run the
// action. The mappings file lies at one path shared by the tests, so NoMappings clears it as a
// fixture is constructed. The bank is read at once after a message, while controls on screen are
// waited for with QTRY.
Bytes Cc(int channel, int number, int value) {
    return ControlChange(channel, number, value);
}

// The window's own mappings file starts empty for every test.
struct NoMappings {
    // Files set aside from damaged mappings go too: DamagedMappings expects to find exactly one
    // after its start, and one left by an earlier run would make two.
    NoMappings() {
        QFile::remove(DataPaths::ControllerMappingsPath());
        for (const QString& aside : QDir(QFileInfo(DataPaths::ControllerMappingsPath()).path())
                                        .entryList({QStringLiteral("*.damaged-*")})) {
            // entryList gives bare file names, so each is joined to the folder again; alone it
            // would be looked up in the working directory.
            QFile::remove(QFileInfo(DataPaths::ControllerMappingsPath()).dir().filePath(aside));
        }
    }
};

class ControllerCommandsTest : public AreaWindowTest<LayerArea> {
protected:
    // As a member it is constructed before SetUp runs, so a derived fixture can write a mappings
    // file in its own SetUp and still have it there when the window starts.
    NoMappings Fresh;

    ControllerCommands& Commands() { return Window->Controllers(); }
    ControllerInput& Input() { return Commands().Input(); }
    void Play(const Bytes& message) { Input().Take(message); }
    // Reads the performance selected at the time of the call, so after SelectPerformance the same
    // call gives the value of another slot.
    int LfoSpeed(int layer = 1) { return Bank().GetLFOSpeed(Perf(), layer); }

    QStringList MenuOver(QWidget* control) {
        // No mouse event takes place here, so the control under the pointer is set by hand; null
        // stands for the page's background.
        Window->ContextMenu().Control = control;
        QMenu menu;
        Window->ContextMenu().Fill(menu);
        QStringList items;
        // The texts are copied out because the menu is a local and is gone when this returns.
        for (QAction* action : menu.actions()) {
            items << action->text();
        }
        return items;
    }
};

TEST_F(ControllerCommandsTest, LearnsByARightClickAndAKnobMoveAtEveryZoom) {
    auto& knob = Get<TVurxPoti>("PotiLFOSpeed");
    for (int zoom = MinZoom; zoom <= MaxZoom; zoom += ZoomStep) {
        SCOPED_TRACE(zoom);
        Window->SetZoomPercent(zoom);
        ASSERT_EQ(Window->ZoomPercent(), zoom) << "run with the two-screens configuration";
        // Each zoom gets a CC number of its own, one higher a pass. The lookup at the end of the
        // pass therefore cannot succeed on the mapping left by the pass before, and the new source
        // has to replace the old one.
        const int cc = 20 + zoom / ZoomStep;
        RightClickAndChoose(knob, QStringLiteral("Learn controller"));
        EXPECT_TRUE(Input().Learning());
        EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("Move a controller"));
        Play(Cc(1, cc, 3));
        EXPECT_FALSE(Input().Learning());
        EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("Learned ch 1 CC %1").arg(cc));
        EXPECT_EQ(Input().Map().SourceOf(ParameterTarget{Param::LFOSpeed, 1, false}),
                  (ControllerSource{1, false, cc}));
    }
    ASSERT_EQ(Input().Map().Mappings().size(), 1u) << "a control follows one controller";

    // The knob turns the parameter once it has caught it; the control on screen follows.
    const int cc = 20 + MaxZoom / ZoomStep;
    // Drops what was sent so far, so the last message checked below comes from the two moves that
    // follow.
    ClearSent();
    // A move to the value the parameter already has catches it without a jump; the move to 100
    // then gets through.
    Play(Cc(1, cc, LfoSpeed()));
    Play(Cc(1, cc, 100));
    EXPECT_EQ(LfoSpeed(), 100);
    // The bank holds 100 already, but the control is brought up to date later, so the event loop
    // has to run before it can be compared.
    QTRY_COMPARE(knob.Position(), 100);
    // F0 43 10 63 <address> <value> F7: the last change carries the last value.
    QTRY_VERIFY(!Sent().empty() && Sent().back().size() > 3 &&
                Sent().back()[Sent().back().size() - 2] == 100);
}

TEST_F(ControllerCommandsTest, ForgetsAndEscapeCancelsLearning) {
    auto& knob = Get<TVurxPoti>("PotiLFOSpeed");
    EXPECT_EQ(MenuOver(&knob).filter(QStringLiteral("Forget")).size(), 0);
    Input().Learn(ParameterTarget{Param::LFOSpeed, 1, false}, QStringLiteral("LFO speed"));
    // Learning takes the source from the message, here channel 2 and CC 30; for a parameter a
    // value of 0 teaches as well as another.
    Play(Cc(2, 30, 0));
    const QStringList items = MenuOver(&knob);
    ASSERT_TRUE(items.contains(QStringLiteral("Forget controller (ch 2 CC 30)")))
        << items.join(", ").toStdString();
    EXPECT_FALSE(MenuOver(nullptr).contains(QStringLiteral("Learn controller")))
        << "the page's background edits nothing";
    RightClickAndChoose(knob, QStringLiteral("Forget controller (ch 2 CC 30)"));
    EXPECT_TRUE(Input().Map().Mappings().empty());
    // Taken after the mapping was removed, so the full move to 127 must leave just this value.
    const int before = LfoSpeed();
    Play(Cc(2, 30, 127));
    EXPECT_EQ(LfoSpeed(), before);

    RightClickAndChoose(knob, QStringLiteral("Learn controller"));
    // The key goes to the knob that was right-clicked, and learning must still end from there.
    QTest::keyClick(&knob, Qt::Key_Escape);
    EXPECT_FALSE(Input().Learning());
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("Learn cancelled"));
    // While learning was on, this message would have become the source; after the cancel it must
    // leave the map empty.
    Play(Cc(2, 31, 0));
    EXPECT_TRUE(Input().Map().Mappings().empty());
}

// The layer is written into the mapping when it is learned, from the layer being edited then:
// layer 3 here, though the knob on the page is the same one for the four layers.
TEST_F(ControllerCommandsTest, TheLayerFollowsTheEditLayerAndAnotherPerformanceWaitsForTheKnob) {
    Click("BtnLayer3Edit");
    RightClickAndChoose(Get<TVurxPoti>("PotiLFOSpeed"), QStringLiteral("Learn controller"));
    Play(Cc(1, 40, 0));
    ASSERT_EQ(Input().Map().SourceOf(ParameterTarget{Param::LFOSpeed, 3, false}),
              (ControllerSource{1, false, 40}));
    Play(Cc(1, 40, LfoSpeed(3)));
    Play(Cc(1, 40, 20));
    EXPECT_EQ(LfoSpeed(3), 20);

    // The next performance gets 90 while the knob stands at 20. The moves to 30 and 60 both end
    // below 90 and are ignored; the move from 60 to 95 passes 90, so 95 is taken.
    Bank().SetLFOSpeed(Perf() + 1, 3, false, 90);
    Window->SelectPerformance(Perf() + 1);
    Window->ShowPerformance();
    Play(Cc(1, 40, 30));
    Play(Cc(1, 40, 60));
    EXPECT_EQ(LfoSpeed(3), 90) << "held until the knob passes the performance's value";
    Play(Cc(1, 40, 95));
    EXPECT_EQ(LfoSpeed(3), 95);
}

TEST_F(ControllerCommandsTest, AFootSwitchStepsThroughThePerformances) {
    Input().Learn(ControllerAction::NextPerformance, QStringLiteral("next"));
    // This press only teaches the source; the one after the release steps. The second half proves
    // it: from first + 1, two presses of CC 65 end at first, where a teaching press that also
    // stepped would have ended one lower. The releases, sent as 0, do not step either.
    Play(Cc(1, 64, 127));
    Play(Cc(1, 64, 0));
    const int first = Perf();
    Play(Cc(1, 64, 127));
    Play(Cc(1, 64, 0));
    EXPECT_EQ(Perf(), first + 1);
    Input().Learn(ControllerAction::PreviousPerformance, QStringLiteral("previous"));
    Play(Cc(1, 65, 127));
    Play(Cc(1, 65, 0));
    Play(Cc(1, 65, 127));
    EXPECT_EQ(Perf(), first);
}

class ControllerOnStage : public ControllerCommandsTest {
protected:
    QTemporaryDir Folder;
    // Gives the window a library file in a new temporary folder, so the search without conditions
    // in the test finds just the records stored there.
    void Prepare(EditorEnvironment& environment) override {
        environment.LibraryFile = Folder.filePath(QStringLiteral("library.sqlite"));
    }
};

TEST_F(ControllerOnStage, AFootSwitchStepsTheSetListWhileTheStageViewIsShown) {
    ASSERT_TRUE(Window->Library().Usable());
    LibraryStore& store = Window->Library().Store();
    std::vector<Sighting> seen;
    for (const char* name : {"Stage A ", "Stage B ", "Stage C "}) {
        Sighting sighting{.Record = MakeInitPerf(), .Place = QStringLiteral("set.SPB")};
        // NameLength characters are copied with no look at the end of the string, so each literal
        // must be at least that long; hence the space at the end of the names.
        std::copy(name, name + NameLength, sighting.Record.begin());
        // The size before the push numbers the slots 0, 1 and 2.
        sighting.Slot = static_cast<int>(seen.size());
        seen.push_back(sighting);
    }
    ASSERT_EQ(store.Record(seen, SeenHow::Loaded), 3);
    const std::optional<qint64> set = store.CreateSetList(QStringLiteral("Gig"));
    ASSERT_TRUE(set);
    std::vector<qint64> ids;
    for (const LibraryEntry& entry : store.Search({})) {
        // Putting each id at the front turns the order of the search round: results 3, 2, 1 go
        // into the set list as 1, 2, 3.
        ids.insert(ids.begin(), entry.Id);
    }
    ASSERT_TRUE(store.InsertIntoSetList(*set, 0, ids));
    Window->Library().OnPlaySetList(*set);
    StageView* stage = nullptr;
    // The stage view is a window of its own, so it is looked for among the application's top-level
    // widgets; the first match is kept and later widgets do not replace it.
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        stage = stage != nullptr ? stage : qobject_cast<StageView*>(shown);
    }
    ASSERT_TRUE(stage != nullptr && stage->isVisible());
    // Slot and name are read once the set list is playing. A step in the list changes the name
    // held in this slot and leaves the slot number alone, which tells it from a step in the bank.
    const int slot = Perf();
    const std::string first = Bank().GetPerfName(slot);

    Input().Learn(ControllerAction::NextPerformance, QStringLiteral("next"));
    Play(Cc(1, 64, 127));
    Play(Cc(1, 64, 0));
    Play(Cc(1, 64, 127));
    EXPECT_EQ(Perf(), slot) << "the set list steps, not the bank";
    EXPECT_NE(Bank().GetPerfName(slot), first) << "the next entry is in the edited slot";

    QTest::keyClick(stage, Qt::Key_Escape);
    // The switch was left down at 127 by the last press, so it is let go first to make the next
    // 127 a new press.
    Play(Cc(1, 64, 0));
    Play(Cc(1, 64, 127));
    EXPECT_EQ(Perf(), slot + 1) << "with the stage view gone, the switch steps the bank again";
}

TEST_F(ControllerCommandsTest, TheMappingPageListsChangesAndRemovesMappingsAtEveryZoom) {
    Input().Learn(ParameterTarget{Param::LFOSpeed, 2, false}, QString());
    Play(Cc(3, 74, 0));
    Input().Learn(ControllerAction::Undo, QString());
    // An NRPN comes in three messages: CC 99 carries the high seven bits of its number, CC 98 the
    // low seven and CC 6 the value. Here 1 * 128 + 2 = 130, which is the number the page must show
    // instead of three separate CCs.
    Play(Cc(16, 99, 1));
    Play(Cc(16, 98, 2));
    Play(Cc(16, 6, 127));
    Commands().ShowMappings();
    ControllerMappingsWindow& page = *Commands().MappingsWindow();
    QTableWidget& list = page.List();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.item(0, 0)->text(), QStringLiteral("ch 3 CC 74"));
    EXPECT_EQ(list.item(0, 2)->text(), QStringLiteral("LFO speed, layer 2"));
    EXPECT_EQ(list.item(1, 0)->text(), QStringLiteral("ch 16 NRPN 130"));
    EXPECT_EQ(list.item(1, 1)->text(), QStringLiteral("Button"));
    EXPECT_EQ(list.item(1, 2)->text(), QStringLiteral("Undo"));
    EXPECT_EQ(page.DeviceChooser().itemText(0), QStringLiteral("None"));

    for (int zoom = MinZoom; zoom <= MaxZoom; zoom += ZoomStep) {
        SCOPED_TRACE(zoom);
        Window->SetZoomPercent(zoom);
        ASSERT_EQ(Window->ZoomPercent(), zoom) << "run with the two-screens configuration";
        // Fills the page again at the new zoom before anything is measured; the metrics below are
        // taken from the list's font as it is after that.
        page.Refresh();
        const QFontMetrics metrics(list.font());
        for (int row = 0; row < list.rowCount(); ++row) {
            EXPECT_LE(metrics.horizontalAdvance(list.item(row, 0)->text()), list.columnWidth(0))
                << "the controller can be read";
            EXPECT_GE(list.rowHeight(row), metrics.height());
        }
    }
    Window->SetZoomPercent(100);

    // A row for a parameter holds a mode chooser in this column, while a row for an action holds
    // plain text, as the "Button" check above shows. So only row 0 can be asked for a combo box
    // here.
    auto* mode = qobject_cast<QComboBox*>(list.cellWidget(0, 1));
    ASSERT_NE(mode, nullptr);
    mode->setCurrentIndex(1);
    // Qt emits activated when a user picks an entry and not when code sets the index, so the
    // signal is sent by hand.
    emit mode->activated(1);
    QTRY_COMPARE(Input().Map().Mappings()[0].Mode, ControllerMode::RelativeTwos);
    // The file is read back with no further wait: once the map has the new mode, the saved copy
    // must have it too.
    EXPECT_EQ(ControllerMappingsFile(DataPaths::ControllerMappingsPath()).Load().Mappings,
              Input().Map().Mappings());

    list.selectRow(0);
    page.RemoveSelected();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.item(0, 2)->text(), QStringLiteral("Undo"));
}

// Compare and undo from buttons, as Ctrl+K and Ctrl+Z do.
class ControllerActions : public AreaWindowTest<LayerArea, PerformanceComparison> {
protected:
    // Cleared here as well, since this fixture has its own base: it needs the comparison in the
    // window and does not derive from ControllerCommandsTest.
    NoMappings Fresh;
    ControllerInput& Input() { return Window->Controllers().Input(); }
    // A whole press, down and up, so the next call with the same number counts as a new one.
    void Press(int cc) {
        Input().Take(Cc(1, cc, 127));
        Input().Take(Cc(1, cc, 0));
    }
};

TEST_F(ControllerActions, CompareAndUndoFromButtons) {
    Input().Learn(ControllerAction::Compare, QString());
    // This press teaches the button and is used up by that, so the comparison is still off when
    // the knob is turned.
    Press(80);
    Input().Learn(ControllerAction::Undo, QString());
    Press(81);
    const int original = Bank().GetLFOSpeed(Perf(), 1);
    // Picks a value that differs from the start whatever the start is: 30 when it is 100,
    // otherwise 100. Without a real change, compare and undo would have nothing to show.
    TurnKnob("PotiLFOSpeed", original == 100 ? 30 : 100);
    const int edited = Bank().GetLFOSpeed(Perf(), 1);

    // The first press puts the original value in the bank, and the second brings the edited one
    // back, so the undo that follows starts from the edit.
    Press(80);
    EXPECT_EQ(Bank().GetLFOSpeed(Perf(), 1), original);
    QTRY_COMPARE(Line("LCDPerformance", 2), PerformanceComparison::OriginalLine);
    Press(80);
    EXPECT_EQ(Bank().GetLFOSpeed(Perf(), 1), edited);

    Press(81);
    EXPECT_EQ(Bank().GetLFOSpeed(Perf(), 1), original);
    QTRY_COMPARE(Get<TVurxPoti>("PotiLFOSpeed").Position(), original);
}

// The mapping page says what a controller turns as the performance page names the control, and
// what a button does as the action chooser offers it; the file keeps its own names.
TEST_F(ControllerCommandsTest, TheMappingPageNamesTargetsAsThePerformancePageDoes) {
    // Scene knobs are numbered from 1 straight through both scenes, eight to a scene: 11 is 8 + 3,
    // so knob 3 of scene 2. A target for all layers is shown without its layer number, and the
    // tempo, which belongs to no layer, carries 0.
    const struct {
        ControllerTarget Target;
        const char* Shown;
    } mappings[] = {
        {ParameterTarget{Param::FilterCutoff, 1, true}, "Filter cutoff-frequency, all layers"},
        {ParameterTarget{Param::LFOSpeed, 3, false}, "LFO speed, layer 3"},
        {ParameterTarget{Param::ArpTempo, 0, false}, "Arpeggiator tempo"},
        {ParameterTarget{Param::SceneKnob, 11, false}, "Knob 3, scene 2"},
        {ParameterTarget{Param::KnobValue, 5, false}, "Knob 5"},
        {ControllerAction::PreviousPerformance, "Previous performance"},
    };
    // Counts up from 20 so that the six targets get six sources; a shared CC number would not give
    // a row to each.
    int number = 20;
    for (const auto& mapping : mappings) {
        Input().Learn(mapping.Target, QString());
        Play(Cc(1, number++, 127));
    }
    Commands().ShowMappings();
    QTableWidget& list = Commands().MappingsWindow()->List();
    ASSERT_EQ(list.rowCount(), static_cast<int>(std::size(mappings)));
    for (int row = 0; row < list.rowCount(); ++row) {
        EXPECT_EQ(list.item(row, 2)->text(), QString::fromLatin1(mappings[row].Shown));
    }
    EXPECT_EQ(Commands().MappingsWindow()->ActionChooser().itemText(0),
              QStringLiteral("Next performance"));
    // Mappings are saved in the order they were learned, so the last one in the file is the last
    // of the table above. It must load as the action itself, whatever text the page shows for it.
    EXPECT_EQ(
        ControllerMappingsFile(DataPaths::ControllerMappingsPath()).Load().Mappings.back().Target,
        ControllerTarget(ControllerAction::PreviousPerformance));
}

// SONVIRELLE_SHOTS=<folder> keeps the page as the README shows it.
TEST_F(ControllerCommandsTest, PicturesTheMappingPage) {
    // Without the variable the test is skipped, not failed, so an ordinary run writes no picture.
    const QString shots = qEnvironmentVariable("SONVIRELLE_SHOTS");
    if (shots.isEmpty()) {
        GTEST_SKIP() << "no SONVIRELLE_SHOTS folder";
    }
    const struct {
        ControllerTarget Target;
        Bytes Message;
    } learned[] = {
        {ParameterTarget{Param::FilterCutoff, 1, true}, Cc(1, 74, 0)},
        {ParameterTarget{Param::FilterResonance, 1, true}, Cc(1, 71, 0)},
        {ParameterTarget{Param::LFOSpeed, 2, false}, Cc(1, 76, 0)},
        {ParameterTarget{Param::ArpTempo, 0, false}, Cc(1, 16, 0)},
        {ParameterTarget{Param::MasterVolume, 0, false}, Cc(1, 7, 0)},
        {ControllerAction::NextPerformance, Cc(16, 64, 127)},
        {ControllerAction::PreviousPerformance, Cc(16, 67, 127)},
    };
    for (const auto& mapping : learned) {
        Input().Learn(mapping.Target, QString());
        Play(mapping.Message);
    }
    // Modes are set by position from 0 in the order learned: 2 is the LFO speed and 3 the tempo.
    // The tempo's CC 16 suits fourteen bits, since MIDI pairs CCs 0 to 31 with the ones 32 higher
    // for the low seven bits, here CC 48.
    Input().SetMode(2, ControllerMode::RelativeTwos);
    Input().SetMode(3, ControllerMode::FourteenBit);
    Commands().ShowMappings();
    ControllerMappingsWindow& page = *Commands().MappingsWindow();
    page.List().selectRow(2);
    QTest::qWait(50); // the list lays out its choosers
    // Saving gives false when the folder does not exist, so a wrong path fails the test.
    ASSERT_TRUE(page.grab().save(QDir(shots).filePath(QStringLiteral("controller-mappings.png"))));
}

// A file of another program's or a crash's making does not stop the editor.
class DamagedMappings : public ControllerCommandsTest {
protected:
    // The broken file must be in place before the base SetUp starts the window, because the window
    // reads it then. The clearing by NoMappings is already done at this point.
    void SetUp() override {
        QDir().mkpath(QFileInfo(DataPaths::ControllerMappingsPath()).path());
        // Cut off in the middle: neither the list nor the object around it is closed, so it cannot
        // be parsed as JSON.
        WriteFileBytes(DataPaths::ControllerMappingsPath(), "{\"version\": 1, \"mappings\": [");
        ControllerCommandsTest::SetUp();
    }
};

TEST_F(DamagedMappings, AreSetAsideWithOneMessageAndTheEditorWorksOn) {
    QTRY_COMPARE(Prompts.Errors.size(), 1);
    EXPECT_TRUE(Prompts.Errors[0].startsWith(QStringLiteral("Controller mappings: ")));
    const QStringList aside =
        QFileInfo(DataPaths::ControllerMappingsPath())
            .dir()
            .entryList({QFileInfo(DataPaths::ControllerMappingsPath()).fileName() +
                        QStringLiteral(".damaged-*")});
    // The name found on disk must also appear in the message, so the user can tell which file was
    // kept.
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(Prompts.Errors[0].contains(aside[0])) << Prompts.Errors[0].toStdString();
    EXPECT_TRUE(Input().Map().Mappings().empty());
    // With the old file out of the way a new mapping must be saved under the usual name, and
    // loading that file gives just this one.
    Input().Learn(ParameterTarget{Param::LFOSpeed, 1, false}, QString());
    Play(Cc(1, 1, 0));
    EXPECT_EQ(ControllerMappingsFile(DataPaths::ControllerMappingsPath()).Load().Mappings.size(),
              1u);
}

} // namespace
} // namespace sonvirelle::testing
