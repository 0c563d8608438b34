// The Explore window driven as a musician drives it: Ctrl+E, the keys, the sliders, the pad and
// the candidates with the mouse and the keyboard; each result lands in the performance being
// edited as one step that Ctrl+Z takes back.

#include "ExploreWindow.h"
#include "BuiltInEmulatorBackend.h"
#include "CandidateTile.h"
#include "EditSteps.h"
#include "EditorAreas.h"
#include "EditorTestSupport.h"
#include "ExploreTestSupport.h"
#include "Morph.h"
#include "MorphPad.h"
#include "TPerfBank.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include <set>

namespace sonvirelle::testing {
namespace {

// Runs the editor with all its areas against the built-in emulator. Slot and Edited read whole
// performances out of the banks, so a test can compare the sound before a gesture, after it and
// after Undo.
class ExploreWindowTest : public ::testing::Test {
protected:
    CapturingEditorPrompts Prompts;
    std::unique_ptr<TMainWindow> Window;
    // Has to be set before SetUp runs, which a derived fixture does in its constructor.
    QString StoredLocks; // the locks in the settings the window starts with

    void SetUp() override {
        Preferences preferences;
        preferences.MidiInDevice = QString::fromLatin1(BuiltInEmulatorName);
        preferences.MidiOutDevice = preferences.MidiInDevice;
        preferences.ExploreLocks = StoredLocks;
        // Saved before the window is built, because the window takes its devices and locks from
        // the stored settings.
        SavePreferences(preferences);
        EditorEnvironment environment;
        environment.MakeBackends = [] {
            std::vector<std::unique_ptr<MidiBackend>> backends;
            backends.push_back(std::make_unique<BuiltInEmulatorBackend>());
            return backends;
        };
        environment.Prompts = &Prompts;
        environment.CatalogueFile = CatalogueInSources();
        Window = std::make_unique<TMainWindow>(environment);
        AddEditorAreas(*Window);
        ShowWhenCreated(*Window);
        // Waits for the start-up status to go away, so that each test begins with a settled
        // window.
        ASSERT_TRUE(WaitFor([&] { return !Window->StatusShown(); }, std::chrono::seconds(5)));
    }
    void TearDown() override { Window.reset(); }

    // Banks count from 1 and slots from 0: bank B slot 3 is Slot(2, 2).
    PerformanceRecord Slot(int bankNo, int slot) {
        PerformanceRecord record{};
        Window->State().BankEntry(bankNo).Bank->CopyOut(slot, record);
        return record;
    }
    PerformanceRecord Edited() { return Slot(Window->State().ActBank, Window->State().ActPerf); }
    // The name of the step that the next Ctrl+Z would take back, or an empty string when there is
    // none.
    QString LastStep() {
        const HistoryStep* step = Window->Steps().Recorded().Steps().NextUndo();
        return step == nullptr ? QString() : QString::fromStdString(step->Name);
    }
    void Undo() {
        // The key goes to the main window, which must be active again after work in the Explore
        // window.
        Window->activateWindow();
        QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
    }

    ExploreWindow& Open(ExploreWindow::Mode mode) {
        Window->activateWindow();
        QTest::keyClick(Window.get(), Qt::Key_E, Qt::ControlModifier);
        auto* explore = Window->findChild<ExploreWindow*>();
        // Expectations rather than assertions, since ASSERT_* cannot be used in a function that
        // returns a value.
        EXPECT_NE(explore, nullptr);
        EXPECT_TRUE(explore->isVisible());
        explore->ShowMode(mode);
        explore->activateWindow();
        return *explore;
    }

    // A performance of bank B slot `slot` that differs from the edit in its continuous values.
    void PutApart(int slot, int value) {
        // Cutoff and release move in opposite directions: value 10 gives a release of 117, value
        // 120 gives 7. The value must stay within 0..127 for both to fit.
        TPerfBank& bank = *Window->State().BankEntry(2).Bank;
        for (int layer = 1; layer <= LayerCount; ++layer) {
            bank.SetFilterCutoff(slot, layer, false, value);
            bank.SetAEGRelease(slot, layer, false, 127 - value);
        }
        // Closes the gesture so that the first edit of a test is not joined to this preparation.
        Window->Steps().CloseGesture();
    }
};

TEST_F(ExploreWindowTest, RandomizeWithTheKeysKeepsALockedLayerAndIsOneStep) {
    ExploreWindow& explore = Open(ExploreWindow::Mode::Randomize);
    QTest::keyClick(&explore.AmountSlider(), Qt::Key_End);
    EXPECT_EQ(explore.AmountSlider().value(), 100);
    // Layer 2 kept: the lock list's checkbox, clicked.
    QTableWidget& locks = explore.LockList();
    // The text check below guards this fixed row, in case the list is ever reordered.
    const int layer2Row = 4;
    ASSERT_TRUE(locks.item(layer2Row, 0)->text().startsWith(QStringLiteral("Layer 2")));
    const QRect row = locks.visualItemRect(locks.item(layer2Row, 0));
    // The checkbox sits at the left end of the row, so the click goes half a row height plus two
    // pixels in; the middle of the row would miss it.
    QTest::mouseClick(locks.viewport(), Qt::LeftButton, {},
                      QPoint(row.left() + row.height() / 2 + 2, row.center().y()));
    // Proves that the click hit the box; otherwise the comparison of layer 2 would fail for the
    // wrong reason.
    ASSERT_EQ(locks.item(layer2Row, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(Window->Prefs().ExploreLocks, QStringLiteral("layer2"));

    const PerformanceRecord before = Edited();
    QTest::mouseClick(&explore.RandomizeKey(), Qt::LeftButton);
    const PerformanceRecord after = Edited();
    EXPECT_NE(after, before);
    // Compares the bytes from the start of layer 2 up to the start of layer 3, which is all of the
    // locked layer.
    EXPECT_TRUE(std::equal(after.begin() + LayerOffset(2), after.begin() + LayerOffset(3),
                           before.begin() + LayerOffset(2)))
        << "layer 2 is locked";
    EXPECT_EQ(LastStep(), QStringLiteral("Randomize 100 %"));
    EXPECT_EQ(explore.SeedField().value(), 2) << "the next press gives another sound";
    // A single undo has to bring back every byte, which shows that the press was recorded as one
    // step.
    Undo();
    EXPECT_EQ(Edited(), before);
}

// Settings kept by an earlier version: the locks by the catalogue's names, as the command line's
// --keep takes them.
class StoredLocksTest : public ExploreWindowTest {
protected:
    // The constructor runs before SetUp, so the locks are in the settings when the window reads
    // them.
    StoredLocksTest() { StoredLocks = QStringLiteral("arpeggio,FilterCutoff"); }
};

TEST_F(StoredLocksTest, TheLockListReadsAsThePageWhileTheSettingsKeepTheCatalogueNames) {
    ExploreWindow& explore = Open(ExploreWindow::Mode::Randomize);
    QTableWidget& locks = explore.LockList();
    // Looks a row up by both columns, as neither text alone has to be unique; gives -1 when
    // nothing matches.
    const auto rowOf = [&](const QString& name, const QString& where) {
        for (int row = 0; row < locks.rowCount(); ++row) {
            if (locks.item(row, 0)->text() == name && locks.item(row, 1)->text() == where) {
                return row;
            }
        }
        return -1;
    };
    // Only the two stored locks may be ticked; the other lines check the wording and that no
    // further lock was switched on.
    const struct {
        const char* Name;
        const char* Where;
        bool Kept;
    } shown[] = {
        {"Arpeggio", "", true},
        {"Filter cutoff-frequency", "Every layer", true},
        {"Volume", "Every layer", false},
        {"Reverb-send level", "Every layer", false},
        {"Performance master volume", "Common", false},
        {"Knobs 1-8, actual settings", "Common", false},
        {"Knobs 1-8, scene 1 and 2 settings", "Common", false},
        {"Arpeggiator tempo", "Arpeggio", false},
        {"Reverb effect type", "Effects", false},
    };
    for (const auto& line : shown) {
        SCOPED_TRACE(line.Name);
        const int row = rowOf(QString::fromLatin1(line.Name), QString::fromLatin1(line.Where));
        // Stops here on a missing row, because item(-1, 0) would give a null pointer to the next
        // line.
        ASSERT_GE(row, 0);
        EXPECT_EQ(locks.item(row, 0)->checkState() == Qt::Checked, line.Kept);
    }
    const int cutoff =
        rowOf(QStringLiteral("Filter cutoff-frequency"), QStringLiteral("Every layer"));
    // The spoken text joins both columns, so a listener can tell which part of the sound a row
    // belongs to.
    EXPECT_EQ(locks.item(cutoff, 0)->data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Filter cutoff-frequency, every layer"));
    // A set refuses a pair it already holds, so `second` turns false at the first two rows that
    // read alike.
    std::set<std::pair<QString, QString>> seen;
    for (int row = 0; row < locks.rowCount(); ++row) {
        EXPECT_TRUE(seen.insert({locks.item(row, 0)->text(), locks.item(row, 1)->text()}).second)
            << "two rows read " << locks.item(row, 0)->text().toStdString();
    }

    // A tick is stored by the catalogue's name.
    QTableWidgetItem* tempo =
        locks.item(rowOf(QStringLiteral("Arpeggiator tempo"), QStringLiteral("Arpeggio")), 0);
    // Scrolled into view first, since a row outside the viewport cannot be clicked at its
    // rectangle.
    locks.scrollToItem(tempo);
    const QRect box = locks.visualItemRect(tempo);
    QTest::mouseClick(locks.viewport(), Qt::LeftButton, {},
                      QPoint(box.left() + box.height() / 2 + 2, box.center().y()));
    // The new name lands between the two stored ones, so the setting does not follow the order of
    // ticking.
    EXPECT_EQ(Window->Prefs().ExploreLocks, QStringLiteral("arpeggio,ArpTempo,FilterCutoff"));
}

TEST_F(ExploreWindowTest, APadDragMorphsAmongFourCornersAndIsOneStep) {
    // Three well separated sounds in bank B, slots 1 to 3, so that each corner pulls the result
    // its own way.
    PutApart(0, 10);
    PutApart(1, 60);
    PutApart(2, 120);
    ExploreWindow& explore = Open(ExploreWindow::Mode::Morph);
    const PerformanceRecord before = Edited();
    Choose(explore.CornerChooser(0), ExploreWindow::ChoiceEdit);
    for (int corner = 1; corner < 4; ++corner) {
        // Corner 1 takes bank B slot 1 and corner 3 takes slot 3, the one the title of corner D
        // must name.
        Choose(explore.CornerChooser(corner),
               ExploreWindow::ChoiceFirstSlot + BankSize + corner - 1);
    }
    EXPECT_TRUE(explore.findChild<QLabel*>(QStringLiteral("CornerDTitle"))
                    ->text()
                    .contains(QStringLiteral("bank B slot 3")));
    // Counted after the corners are chosen, so only the drag can add to it.
    const std::size_t stepsBefore = Window->Steps().Recorded().Steps().Done();

    MorphPad& pad = explore.Pad();
    // From above left of the middle to below right of it, inside the square field.
    const qreal reach = std::min(pad.width(), pad.height()) * 0.25;
    const QPointF middle = QRectF(pad.rect()).center();
    const QPointF from = middle - QPointF(reach, reach * 1.2);
    const QPointF to = middle + QPointF(reach * 0.6, reach * 0.3);
    std::vector<QPointF> path;
    for (int step = 0; step <= 20; ++step) {
        path.push_back(from + (to - from) * step / 20.0);
    }
    Drag(pad, path);
    // Reads the position from the pad instead of working it out from pixels, so the test does not
    // depend on the pad's margins.
    const QPointF at = pad.Position();
    EXPECT_GT(at.x(), 0.1);
    EXPECT_LT(at.x(), 0.9);
    // The result must be the blend at the last position alone, made from the sound before the
    // drag; blending onto already morphed values would drift away from it.
    const PerformanceRecord expected =
        MorphCorners({before, Slot(2, 0), Slot(2, 1), Slot(2, 2)}, at.x(), at.y());
    EXPECT_EQ(Edited(), expected);
    EXPECT_EQ(Window->Steps().Recorded().Steps().Done(), stepsBefore + 1) << "one drag, one step";
    EXPECT_EQ(LastStep(), QStringLiteral("Morph"));
    Undo();
    EXPECT_EQ(Edited(), before);

    // The A-B slider: the End key is a move of its own, to B.
    QTest::keyClick(&explore.PairSlider(), Qt::Key_End);
    // At its far end the slider gives exactly the sound of corner B, with nothing left of A.
    EXPECT_EQ(Edited(), Slot(2, 0));
    EXPECT_EQ(LastStep(), QStringLiteral("Morph"));
}

TEST_F(ExploreWindowTest, ClimbCandidatesPlayByKeyAndTheFavouritesBreedTheNextRound) {
    ExploreWindow& explore = Open(ExploreWindow::Mode::Climb);
    const PerformanceRecord before = Edited();
    QTest::mouseClick(&explore.Key(QStringLiteral("NewClimb")), Qt::LeftButton);
    // Sixteen tiles are shown, 0 to 15, and tile 11 is named Candidate 12 because names count from
    // 1.
    ASSERT_TRUE(explore.Tile(15).isVisible());
    EXPECT_FALSE(explore.Tile(16).isVisible());
    EXPECT_EQ(explore.Tile(11).accessibleName(), QStringLiteral("Candidate 12"));

    QTest::keyClick(&explore, Qt::Key_C); // the twelfth: 1-9, then A, B, C
    const PerformanceRecord twelfth = Edited();
    EXPECT_NE(twelfth, before);
    EXPECT_EQ(LastStep(), QStringLiteral("Climb candidate 12"));
    // Playing another candidate replaces the sound and adds a step of its own.
    QTest::mouseClick(&explore.Tile(2), Qt::LeftButton);
    const PerformanceRecord third = Edited();
    EXPECT_EQ(LastStep(), QStringLiteral("Climb candidate 3"));

    // Starred in reverse on purpose: the next round lists favourites in candidate order, so key 1
    // plays the third and key 2 the twelfth.
    for (const int favourite : {11, 2}) {
        QTest::mouseClick(&explore.Tile(favourite).Star(), Qt::LeftButton);
    }
    QTest::mouseClick(&explore.Key(QStringLiteral("NextRound")), Qt::LeftButton);
    EXPECT_EQ(explore.findChild<QLabel*>(QStringLiteral("Round"))->text(),
              QStringLiteral("Round 2, 0 of 3 favourites"));
    QTest::keyClick(&explore, Qt::Key_1);
    EXPECT_EQ(Edited(), third) << "the favourites come first, unchanged";
    QTest::keyClick(&explore, Qt::Key_2);
    EXPECT_EQ(Edited(), twelfth);

    QTest::mouseClick(&explore.Key(QStringLiteral("More")), Qt::LeftButton);
    // More adds a second set of sixteen, up to tile 31.
    EXPECT_TRUE(explore.Tile(31).isVisible());
    QTest::mouseClick(&explore.Key(QStringLiteral("Back")), Qt::LeftButton);
    // Back returns to the first round with its sixteen tiles and its stars; the second round had
    // no favourites yet.
    EXPECT_FALSE(explore.Tile(16).isVisible());
    EXPECT_TRUE(explore.Tile(2).Star().isChecked());

    // Four candidates were played (C, the third tile, then keys 1 and 2), so four undos lead back
    // to the start.
    Undo();
    Undo();
    Undo();
    Undo();
    EXPECT_EQ(Edited(), before);
}

// The pictures of the manual: each mode with something in it. SONVIRELLE_SHOTS=<folder> keeps
// them (docs/screenshots/explore-*.png); without it they are only drawn.
TEST_F(ExploreWindowTest, EachModeDrawsWithItsContents) {
    PutApart(0, 10);
    PutApart(1, 60);
    PutApart(2, 120);
    ExploreWindow& explore = Open(ExploreWindow::Mode::Randomize);
    // A fixed size, so that the pictures of all three modes match.
    explore.resize(660, 600);
    QTest::keyClick(&explore.AmountSlider(), Qt::Key_PageUp);
    QTest::mouseClick(&explore.RandomizeKey(), Qt::LeftButton);

    // Empty when the variable is not set, and then shoot only checks that the window can be drawn.
    const QString folder = qEnvironmentVariable("SONVIRELLE_SHOTS");
    const auto shoot = [&](const char* name) {
        QTest::qWait(20); // as the screen shows it: laid out again after a change
        const QImage picture = explore.grab().toImage();
        // Leaves only the lambda on failure; the test goes on to the next picture.
        ASSERT_FALSE(picture.isNull());
        if (!folder.isEmpty()) {
            EXPECT_TRUE(picture.save(folder + QStringLiteral("/explore-%1.png").arg(name)));
        }
    };
    shoot("randomize");

    explore.ShowMode(ExploreWindow::Mode::Morph);
    Choose(explore.CornerChooser(0), ExploreWindow::ChoiceEdit);
    for (int corner = 1; corner < 4; ++corner) {
        Choose(explore.CornerChooser(corner),
               ExploreWindow::ChoiceFirstSlot + BankSize + corner - 1);
    }
    // Moves the slider off corner A, so that the picture shows a blend.
    QTest::keyClick(&explore.PairSlider(), Qt::Key_PageUp);
    QTest::keyClick(&explore.PairSlider(), Qt::Key_PageUp);
    // The arrow keys below are meant for the pad, so it takes the focus first.
    explore.Pad().setFocus();
    for (int step = 0; step < 12; ++step) {
        QTest::keyClick(&explore.Pad(), Qt::Key_Right);
        QTest::keyClick(&explore.Pad(), Qt::Key_Down);
    }
    EXPECT_EQ(LastStep(), QStringLiteral("Morph"));
    shoot("morph");

    explore.ShowMode(ExploreWindow::Mode::Climb);
    QTest::mouseClick(&explore.Key(QStringLiteral("NewClimb")), Qt::LeftButton);
    // Tile 6 is the seventh candidate, the one key 7 plays, so the picture has a tile that is both
    // starred and playing.
    for (const int favourite : {1, 6}) {
        QTest::mouseClick(&explore.Tile(favourite).Star(), Qt::LeftButton);
    }
    QTest::keyClick(&explore, Qt::Key_7);
    shoot("climb");

    // The window follows the editor's zoom, as the other tool windows do: its text and tiles grow.
    const QSize tileAt100 = explore.Tile(0).sizeHint();
    Window->SetZoomPercent(200);
    // Stops if the zoom was not granted in full, because the size check needs the real 200
    // percent.
    ASSERT_EQ(Window->ZoomPercent(), 200)
        << "run with QT_QPA_PLATFORM=offscreen:configfile=tests/data/two-screens.json";
    // Asks for more than one and a half times the height instead of exactly double, which leaves
    // room for parts that do not scale evenly.
    EXPECT_GT(explore.Tile(0).sizeHint().height(), tileAt100.height() * 3 / 2);
    // Grows the window to its new size hint but never shrinks it, so the larger tiles fit in the
    // picture.
    explore.resize(explore.sizeHint().expandedTo(explore.size()));
    shoot("climb-200");
    explore.ShowMode(ExploreWindow::Mode::Randomize);
    shoot("randomize-200");
    explore.ShowMode(ExploreWindow::Mode::Morph);
    shoot("morph-200");
}

} // namespace
} // namespace sonvirelle::testing
