// The window's zoom. The test program runs on two offscreen screens (tests/data/two-screens.json):
// a large one that holds the window at 300 % and a small one (1280 x 1024) that does not.

#include "AreaTestSupport.h"
#include "ChangesWindow.h"
#include "ControllerCommands.h"
#include "ControllerMappingsWindow.h"
#include "ControllerTestSupport.h"
#include "ExploreTool.h"
#include "ExploreWindow.h"
#include "LayerArea.h"
#include "LibraryWindow.h"
#include "MidiMonitorWindow.h"
#include "MixStripArea.h"
#include "PageArt.h"
#include "PageBackground.h"
#include "PageLayout.h"
#include "PageZoom.h"
#include "PerformanceComparison.h"
#include "Skin.h"
#include "TPerfBank.h"
#include "WindowShot.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWindow>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>

namespace sonvirelle::testing {
namespace {

// The window at 100 %. Scaled sizes round to whole pixels: 721 * 1.5 = 1081.5 gives a width of
// 1082 at 150 %.
constexpr QSize NaturalSize(721, 600);

// The direction is a sign: 1 goes up a step, -1 goes down and 0 stays. At 75 and 300 a step
// outwards returns the same value.
TEST(PageZoom, StepsByAQuarterWithinSeventyFiveAndThreeHundred) {
    const struct {
        int from, direction, to;
    } cases[] = {{100, 1, 125}, {100, -1, 75}, {75, -1, 75},   {300, 1, 300},
                 {275, 1, 300}, {125, 0, 125}, {250, -1, 225}, {75, 1, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(PageZoom::Stepped(c.from, c.direction), c.to) << c.from << " " << c.direction;
    }
}

// A large screen does not raise the wanted zoom: 150 stays 150 in 2560 x 1920. 500 would need 3605
// x 3000, which 4000 x 4000 could hold, and still gives 300, the highest step. In 320 x 240
// nothing fits, and 75 is returned all the same.
TEST(PageZoom, TheLargestStepThatFitsIsKeptAndTheSmallestWhenNoneDoes) {
    const struct {
        int wanted;
        QSize available;
        int fitting;
    } cases[] = {
        {300, {2163, 1800}, 300}, // exactly the size of the window at 300 %
        {300, {2162, 1800}, 275}, {300, {2163, 1799}, 275}, {300, {1280, 1024}, 150},
        {150, {2560, 1920}, 150}, {100, {800, 600}, 100},   {125, {800, 600}, 100},
        {100, {640, 480}, 75},    {100, {320, 240}, 75},    {500, {4000, 4000}, 300},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageZoom::LargestFitting(c.wanted, NaturalSize, c.available), c.fitting)
            << c.wanted << " in " << c.available.width() << "x" << c.available.height();
    }
}

// Opens the window with the layer and mix areas on the large screen. Tests name places in layout
// pixels, as at 100 %, and OnWindow turns them into window pixels at the current zoom, so one
// gesture can be repeated at several zooms.
class WindowZoom : public AreaWindowTest<LayerArea, MixStripArea> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, which matters because
        // SmallScreen reads the second entry.
        ASSERT_GE(QGuiApplication::screens().size(), 2)
            << "run with QT_QPA_PLATFORM=offscreen:configfile=tests/data/two-screens.json";
        AreaWindowTest::SetUp();
        // On the small screen zooms above 150 % would be reduced, and the tests at 200 and 300 %
        // would measure the wrong sizes.
        ASSERT_EQ(Window->screen(), LargeScreen());
    }
    // The font is compared after the base has torn down, so a font set for the whole program must
    // have been undone by then.
    void TearDown() override {
        AreaWindowTest::TearDown();
        EXPECT_EQ(QApplication::font(), PlainFont) << "the program's font comes back";
    }

    // The screens are told apart by their order in the list: the large one first, the small one
    // second.
    static QScreen* LargeScreen() { return QGuiApplication::screens().at(0); }
    static QScreen* SmallScreen() { return QGuiApplication::screens().at(1); }

    // A control's place on its page.
    static QRect LayoutPlace(const char* name) {
        // The place counts from the corner of the page the control lies on. The name has to be one
        // the layout knows.
        const LayoutRect& place = PageLayout::Editor().Find(name)->place;
        return {place.x, place.y, place.width, place.height};
    }
    // A control's place on the window.
    static QRect WindowPlace(const char* name) {
        // Adds the page's own corner, since mouse events and childAt count from the corner of the
        // window.
        const LayoutRect& page = PageLayout::Frame(PageLayout::Editor().Find(name)->page).place;
        return LayoutPlace(name).translated(page.x, page.y);
    }
    // A point of the window in layout pixels, where it is at the zoom.
    QPoint OnWindow(QPoint layoutPoint) const {
        // Read at each call, so the same layout point gives another pixel once the zoom has
        // changed: (27, 30) becomes (81, 90) at 300 %.
        const qreal zoom = Window->ZoomPercent() / 100.0;
        return QPointF(layoutPoint.x() * zoom, layoutPoint.y() * zoom).toPoint();
    }
    // Mouse events as the window system delivers them: to the window, which routes them to the
    // control under the pointer.
    QWindow* Surface() const { return Window->windowHandle(); }

    // Taken while the fixture is constructed, before SetUp runs, so that TearDown has the earlier
    // font to compare with.
    const QFont PlainFont = QApplication::font();
};

TEST_F(WindowZoom, WindowPagesAndControlsTakeTheirLayoutSizeTimesTheZoom) {
    // The zoom goes both up and down and ends at 100, which the check after the loop relies on.
    for (const int percent : {75, 150, 300, 125, 100}) {
        SCOPED_TRACE(percent);
        Window->SetZoomPercent(percent);
        ASSERT_EQ(Window->ZoomPercent(), percent);
        const qreal zoom = percent / 100.0;
        EXPECT_EQ(Window->size(), PageZoom::Scaled(NaturalSize, percent));
        for (const char* name : {"PotiLFOSpeed", "SliderLyr1Volume", "BtnPageBank",
                                 "LCDPerformance", "Keyboard", "Bank1Listview", "BtnPagePerf"}) {
            QWidget* control = Window->Controls().Find(name);
            // Null for a control that is not a TVurxGraphicControl; its size is then taken from
            // the layout.
            const auto* graphic = qobject_cast<TVurxGraphicControl*>(control);
            // A skinned control's size comes from its pictures, the list's from the layout.
            const QRect natural = graphic != nullptr ? graphic->LayoutPlace() : LayoutPlace(name);
            // Only the corner has to agree with the layout, since the pictures of a skinned
            // control may give it another size than its entry there.
            EXPECT_EQ(natural.topLeft(), LayoutPlace(name).topLeft()) << name;
            // geometry() counts from the control's parent, so the expected place is the one on the
            // page and not the one on the window.
            EXPECT_EQ(control->geometry(), TVurxGraphicControl::Zoomed(natural, zoom)) << name;
        }
    }
    // Written as plain numbers, so that an error shared by the layout and the zoom calculation
    // would still be noticed.
    EXPECT_EQ(Window->Controls().Find("PotiLFOSpeed")->geometry(), QRect(15, 18, 25, 25))
        << "back at 100 % every control stands where it always did";
}

// Showing a performance repaints the page only under the controls that changed, in many small
// pieces. At the zooms whose picture is painted at the page's own size, each piece is the
// picture's pixels at that place.
TEST(PageBackground, APageRepaintedInPiecesShowsThePictureAtEachPiece) {
    for (const int percent : {100, 200, 300}) {
        SCOPED_TRACE(percent);
        const qreal zoom = percent / 100.0;
        // Painted once at the scale the skin uses for this zoom. The picture serves both as the
        // page's background and as the expected result.
        const QPixmap picture =
            PaintPageBackground(EditorPage::Performance, Skin::pictureScale(zoom));
        PageBackground page;
        page.resize(PageZoom::Scaled(NaturalSize, percent));
        page.SetPicture(picture, zoom);
        // Equal sizes let both images be compared pixel by pixel with the same coordinates.
        ASSERT_EQ(picture.size(), page.size());
        QRegion pieces;
        // Pieces of 19 x 13 at steps of 41 and 37 leave gaps, so the page is not painted whole.
        // Pieces at the edge are cut to the page: at 100 % the last row starts at 592 and keeps 8
        // of its 13 lines.
        for (int y = 0; y < page.height(); y += 37) {
            for (int x = 0; x < page.width(); x += 41) {
                pieces += QRect(x, y, 19, 13) & page.rect();
            }
        }
        QImage shown(page.size(), QImage::Format_RGB32);
        // Marks what was not painted: a piece left out counts as different wherever the picture is
        // not magenta itself.
        shown.fill(Qt::magenta);
        // The region's bounding rectangle lands at the offset given.
        page.render(&shown, pieces.boundingRect().topLeft(), pieces);
        const QImage expected = picture.toImage().convertToFormat(QImage::Format_RGB32);
        int differing = 0;
        for (const QRect& piece : pieces) {
            for (int y = piece.top(); y <= piece.bottom(); ++y) {
                for (int x = piece.left(); x <= piece.right(); ++x) {
                    // Summed up, so that a failure gives one number rather than a message for each
                    // pixel.
                    differing += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// The pixels of the window on the screen that differ from the window painted whole.
int DifferingFromTheWholeWindow(QWidget& window) {
    // grabWindow reads what is on the screen, stale parts included, while grab() makes the window
    // paint itself anew. Comparing the two finds the places where a repaint was missed.
    const QImage shown =
        window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Images of different sizes have no matching pixels. The whole area is reported as different,
    // and pixel() is not asked for a point outside either image.
    if (shown.size() != whole.size()) {
        return whole.width() * whole.height();
    }
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            differing += shown.pixel(x, y) != whole.pixel(x, y) ? 1 : 0;
        }
    }
    return differing;
}

// Showing a performance repaints what changed once the event loop runs, the page only under it:
// the screen then comes to show the window as it is painted whole, nothing left stale.
TEST_F(WindowZoom, AfterShowingAPerformanceTheScreenShowsTheWindowPaintedWhole) {
    // The fixed seed makes the records the same on each run.
    std::mt19937 random(7);
    // Values up to 127 fit in seven bits, as MIDI data bytes do.
    std::uniform_int_distribution<int> byte(0, 127);
    for (const int slot : {1, 2}) {
        PerformanceRecord record{};
        for (std::uint8_t& value : record) {
            value = static_cast<std::uint8_t>(byte(random));
        }
        Window->State().ActiveBank().CopyIn(slot, record);
    }
    for (const int percent : {100, 200}) {
        SCOPED_TRACE(percent);
        Window->SetZoomPercent(percent);
        // The second performance is shown over the first, and at 200 % the first over the second,
        // so the repaints meet a page that already shows something else.
        for (const int slot : {1, 2}) {
            Window->SelectPerformance(slot);
            Window->ShowPerformance();
            // Lets the pending repaints run between the two performances, instead of having one
            // update cover both.
            QCoreApplication::processEvents();
        }
        // Repainting may take more than one turn of the event loop. The loop ends at the first
        // match and gives up after ten turns, leaving it to the check below to report what still
        // differs.
        for (int turn = 0; turn < 10 && DifferingFromTheWholeWindow(*Window) != 0; ++turn) {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(DifferingFromTheWholeWindow(*Window), 0);
    }
}

TEST_F(WindowZoom, AClickAtAZoomedPositionLandsOnTheControlShownThere) {
    Window->SetZoomPercent(300);
    // The BANK page button at 300 %: at its own place times three, far from where it stands
    // at 100 %.
    const QPoint button = OnWindow(WindowPlace("BtnPageBank").center());
    // Makes sure the point hits the button before clicking, so a wrong place is told apart from a
    // click without effect.
    ASSERT_EQ(Window->childAt(button), Window->Controls().Find("BtnPageBank"));
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, button);
    EXPECT_TRUE(Window->findChild<QWidget*>(QStringLiteral("PanelBankEdit"))->isVisible())
        << "the bank page opened";

    // The last pixel of a button at 300 % still belongs to it, the next one to what is beside it.
    auto& perf = Get<TVurxBtn>("BtnPagePerf");
    const QRect place = WindowPlace("BtnPagePerf");
    int clicks = 0;
    // Assigning replaces the handler that was there, so the click below is counted here instead.
    perf.OnMouseUp = [&](TVurxBtn&, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++clicks; };
    // Zooms the point one past the button's far corner, then steps back one pixel. A button from x
    // 10 to 34 ends at 35 * 3 - 1 = 104 at 300 %, whereas zooming 34 itself would give 102, short
    // of the edge.
    const QPoint lastPixel =
        OnWindow(place.topLeft() + QPoint(place.width(), place.height())) - QPoint(1, 1);
    ASSERT_EQ(Window->childAt(lastPixel), &perf);
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, lastPixel);
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(Window->childAt(lastPixel + QPoint(1, 1)), &perf);
}

TEST_F(WindowZoom, AKnobDragAtThreeHundredTakesTheStepsOfTheSameDragAtOneHundred) {
    auto& knob = Get<TVurxPoti>("PotiLFOSpeed");
    const QPoint centre = WindowPlace("PotiLFOSpeed").center();
    // From the centre to the left edge, the lower-left corner and straight up, in layout pixels.
    const QPoint moves[] = {{-12, 0}, {-12, 12}, {0, -12}, {12, 0}};
    std::vector<int> atHundred;
    for (const QPoint move : moves) {
        // Each drag starts from 64, so its result does not depend on the drag before.
        knob.SetPosition(64);
        QTest::mousePress(Surface(), Qt::LeftButton, {}, OnWindow(centre));
        QTest::mouseMove(Surface(), OnWindow(centre + move));
        QTest::mouseRelease(Surface(), Qt::LeftButton, {}, OnWindow(centre + move));
        atHundred.push_back(knob.Position());
    }
    Window->SetZoomPercent(300);
    // Forgets the messages of the drags at 100 %, so the last check counts only what is sent from
    // here on.
    ClearSent();
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        knob.SetPosition(64);
        QTest::mousePress(Surface(), Qt::LeftButton, {}, OnWindow(centre));
        // The move is stretched along with the knob: 12 layout pixels are 36 window pixels at 300
        // %.
        QTest::mouseMove(Surface(), OnWindow(centre + moves[i]));
        QTest::mouseRelease(Surface(), Qt::LeftButton, {}, OnWindow(centre + moves[i]));
        EXPECT_EQ(knob.Position(), atHundred[i]) << moves[i].x() << "," << moves[i].y();
    }
    // Guards the comparison above: a knob that ignored the mouse would give equal positions at
    // both zooms.
    EXPECT_NE(atHundred[0], atHundred[2]) << "the moves turn the knob";
    EXPECT_FALSE(Sent().empty()) << "the turns reached the instrument";
}

TEST_F(WindowZoom, AFaderDragAtThreeHundredTakesTheStepsOfTheSameDragAtOneHundred) {
    auto& fader = Get<TVurxSlider>("SliderLyr1Volume");
    const auto dragDown = [&](int layoutPixels) {
        // Set before the thumb is located, since the thumb lies where the position puts it. It
        // also gives the drags at both zooms the same start.
        fader.SetPosition(20);
        // The thumb's place inside the fader is in layout pixels at every zoom.
        const QPoint grip = WindowPlace("SliderLyr1Volume").topLeft() + fader.ThumbRect().center();
        const QPoint to = grip + QPoint(0, layoutPixels);
        QTest::mousePress(Surface(), Qt::LeftButton, {}, OnWindow(grip));
        // A stop halfway splits the drag into two moves, so an error that adds up from move to
        // move would show as well.
        QTest::mouseMove(Surface(), OnWindow(grip + QPoint(0, layoutPixels / 2)));
        QTest::mouseMove(Surface(), OnWindow(to));
        QTest::mouseRelease(Surface(), Qt::LeftButton, {}, OnWindow(to));
        return fader.Position();
    };
    const int atHundred = dragDown(40);
    // Without this a fader that stands still would pass the comparison between the zooms.
    ASSERT_NE(atHundred, 20) << "the drag moves the fader";
    Window->SetZoomPercent(300);
    EXPECT_EQ(dragDown(40), atHundred);
}

TEST_F(WindowZoom, KeysStepTheZoomWithinItsLimitsAndCtrlZeroGoesBackToActualSize) {
    // Qt gives shortcuts to the active window, so it has to be active before the keys are pressed.
    Window->activateWindow();
    // Ctrl with = zooms in just as Ctrl with + does. The last two presses both end at 75: the
    // first gets there from 100, the second finds no lower step.
    const struct {
        Qt::Key key;
        int zoom;
    } presses[] = {{Qt::Key_Plus, 125}, {Qt::Key_Equal, 150}, {Qt::Key_Minus, 125},
                   {Qt::Key_0, 100},    {Qt::Key_Minus, 75},  {Qt::Key_Minus, 75}};
    for (const auto& press : presses) {
        QTest::keyClick(Window.get(), press.key, Qt::ControlModifier);
        EXPECT_EQ(Window->ZoomPercent(), press.zoom)
            << QKeySequence(press.key).toString().toStdString();
        EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("Zoom %1 %").arg(press.zoom));
    }
    // From 75 it takes nine steps to reach 300; the other three presses must change nothing.
    for (int press = 0; press < 12; ++press) {
        QTest::keyClick(Window.get(), Qt::Key_Plus, Qt::ControlModifier);
    }
    EXPECT_EQ(Window->ZoomPercent(), 300);
    EXPECT_EQ(Window->Prefs().Zoom, 300) << "kept for the next start";
    EXPECT_EQ(LoadPreferences().Zoom, 300) << "stored at once, not only when the window closes";
    QTest::keyClick(Window.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(LoadPreferences().Zoom, 100);
}

TEST_F(WindowZoom, ThePageMenuOffersTheZoomWithItsKeysAndEveryStep) {
    Window->SetZoomPercent(300);
    QMenu menu;
    Window->ContextMenu().Fill(menu);
    QMenu* zoom = nullptr;
    for (QAction* action : menu.actions()) {
        // The title carries the current zoom, so it matches only if the menu is filled with the
        // 300 % set above.
        if (action->menu() != nullptr && action->text() == QStringLiteral("Zoom (300 %)")) {
            zoom = action->menu();
        }
    }
    ASSERT_NE(zoom, nullptr);
    QStringList items;
    QAction* seventyFive = nullptr;
    for (QAction* action : zoom->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        // An entry is written as its text, a star if checked, (off) if disabled, then a space and
        // its shortcut. The percentages have no shortcut, hence the space before each bar.
        items.append(action->text() + (action->isChecked() ? "*" : "") +
                     (action->isEnabled() ? "" : " (off)") + " " +
                     action->shortcut().toString(QKeySequence::PortableText));
        if (action->text() == QStringLiteral("75 %")) {
            seventyFive = action;
        }
    }
    // At the highest step zooming in is disabled, and 300 % is the one entry with a star.
    EXPECT_EQ(items.join(u'|'), QStringLiteral("Zoom in (off) Ctrl++|Zoom out Ctrl+-|Actual size "
                                               "Ctrl+0|75 % |100 % |125 % |150 % |175 % |"
                                               "200 % |225 % |250 % |275 % |300 %* "));
    ASSERT_NE(seventyFive, nullptr);
    seventyFive->trigger();
    EXPECT_EQ(Window->ZoomPercent(), 75);
}

TEST_F(WindowZoom, AZoomTheScreenCannotHoldIsReducedToTheLargestThatFitsWithAMessage) {
    // The window is moved first, so that the zoom is limited by the 1280 x 1024 of the screen it
    // is on now.
    Window->windowHandle()->setScreen(SmallScreen());
    ASSERT_EQ(Window->screen(), SmallScreen());
    Window->SetZoomPercent(300);
    // 175 % would be 1262 x 1050, narrow enough but taller than 1024.
    EXPECT_EQ(Window->ZoomPercent(), 150) << "1082 x 900 fits 1280 x 1024, 175 % does not";
    EXPECT_EQ(Window->size(), QSize(1082, 900));
    EXPECT_EQ(Line("LCDPerformance", 1), QStringLiteral("Zoom 150 %"));
    EXPECT_EQ(Line("LCDPerformance", 2), QStringLiteral("Largest that fits"));
    // The preference keeps the reduced zoom and not the 300 that was asked for.
    EXPECT_EQ(Window->Prefs().Zoom, 150);
}

TEST_F(WindowZoom, PopupListsGrowWithTheZoom) {
    const int items = ClickAndPick("BtnOscBank", 0);
    // Two entries are needed to measure the distance from one to the next.
    ASSERT_GT(items, 1);
    // A copy, because the next ClickAndPick puts new places into PopupItemPlaces.
    const std::vector<QRect> atHundred = PopupItemPlaces;
    Window->SetZoomPercent(200);
    ASSERT_EQ(ClickAndPick("BtnOscBank", 0), items);
    const std::vector<QRect>& atTwoHundred = PopupItemPlaces;
    // The distance between entries is compared rather than their positions, which also depend on
    // where the popup opens.
    const int pitchAtHundred = atHundred[1].top() - atHundred[0].top();
    EXPECT_EQ(atTwoHundred[1].top() - atTwoHundred[0].top(), 2 * pitchAtHundred);
    // The height only has to exceed one and a half times the old one, as a font need not come out
    // at exactly twice the height.
    EXPECT_GT(atTwoHundred[0].height(), atHundred[0].height() * 3 / 2) << "a larger font";
}

TEST_F(WindowZoom, TheZoomIsStoredAndTheNextWindowOpensAtIt) {
    Window->SetZoomPercent(250);
    Window->close();
    // The old window is gone before the preferences are read, so the 250 comes from the store and
    // not from the window.
    Window.reset();
    EXPECT_EQ(LoadPreferences().Zoom, 250);

    EditorEnvironment environment;
    environment.Prompts = &Prompts;
    environment.CatalogueFile = CatalogueInSources();
    // With an empty list of backends the second window has no MIDI connection; the zoom does not
    // need one.
    environment.MakeBackends = [] { return std::vector<std::unique_ptr<MidiBackend>>(); };
    Window = std::make_unique<TMainWindow>(environment);
    EXPECT_EQ(Window->ZoomPercent(), 250);
    // 721 * 2.5 = 1802.5, rounded up to 1803.
    EXPECT_EQ(Window->size(), QSize(1803, 1500));
    EXPECT_EQ(Window->Controls().Find("PotiLFOSpeed")->geometry(),
              TVurxGraphicControl::Zoomed(QRect(15, 18, 25, 25), 2.5));
}

// The windows beside the faceplate, each with rows in its list.
class ToolWindowZoom
    : public AreaWindowTest<LayerArea, MixStripArea, PerformanceComparison, ExploreTool> {
protected:
    // QTemporaryDir deletes the folder and its content when the fixture is destroyed, so no
    // library is left behind for the next test.
    QTemporaryDir Folder;

    // Points the window to a library file of this test's own, so the rows in the lists come from
    // what the test records.
    void Prepare(EditorEnvironment& environment) override {
        environment.LibraryFile = Folder.filePath(QStringLiteral("library.sqlite"));
    }
    void SetUp() override {
        // The 200 % used below needs 1442 x 1200, more than the small screen offers, so the
        // configuration with the large one is required.
        ASSERT_GE(QGuiApplication::screens().size(), 2)
            << "run with QT_QPA_PLATFORM=offscreen:configfile=tests/data/two-screens.json";
        AreaWindowTest::SetUp();
    }

    // A few named performances in the library, three of them in a set list.
    void FillLibrary() {
        const char* names[] = {"Warm Pad", "Glass EP", "Fat Bass", "Brass Up"};
        for (int slot = 0; slot < 4; ++slot) {
            PerformanceRecord record = MakeInitPerf();
            // Blanks the name first, since the copy below brings neither padding nor the
            // terminating zero.
            std::fill_n(record.begin(), NameLength, ' ');
            std::copy_n(names[slot], std::strlen(names[slot]), record.begin());
            // Byte 8 comes right after the eight characters copied. Values from 1 to 4 there make
            // the records differ in more than their names.
            record[8] = static_cast<std::uint8_t>(slot + 1);
            Bank().CopyIn(slot, record);
        }
        Window->Library().RecordSlots(
            Bank(), {0, 1, 2, 3}, Folder.filePath(QStringLiteral("Friday.SPB")), SeenHow::Loaded);
        LibraryStore& store = Window->Library().Store();
        const std::optional<qint64> setList = store.CreateSetList(QStringLiteral("Friday gig"));
        ASSERT_TRUE(setList.has_value());
        const std::vector<qint64> ids = store.SearchIds({});
        // first(3) requires at least three elements. A failed ASSERT leaves only this function,
        // and the test that called it goes on.
        ASSERT_GE(ids.size(), 3u);
        ASSERT_TRUE(store.InsertIntoSetList(*setList, 0, std::span(ids).first(3)));
    }

    void OpenFromMenu(const QString& text) {
        QMenu menu;
        Window->ContextMenu().Fill(menu);
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                // Triggered inside the loop, while the menu that offers the action still exists.
                action->trigger();
                return;
            }
        }
        // Reached only when no text matched, as a match returns from the loop.
        ADD_FAILURE() << text.toStdString() << " is not in the page menu";
    }
};

// At 200 % a list's text is twice as large as at 100 %, as the rest of its window's, and its first
// row holds the text whole: no line cut at the top or bottom, no column that cuts its word.
TEST_F(ToolWindowZoom, EveryToolWindowsListGrowsWithTheZoomAndCutsNoText) {
    FillLibrary();
    ControllerInput& input = Window->Controllers().Input();
    // Learn comes first and names the parameter; the control change handed to Take then completes
    // the mapping, which gives the list of mappings its row.
    input.Learn(ParameterTarget{Param::FilterCutoff, 2, false}, QString());
    input.Take(ControlChange(1, 74, 0));
    Window->ShowMidiMonitor(); // it lists from its first opening on
    // Turned after the monitor has been opened, so that there is something for it to list.
    TurnKnob("PotiLFOSpeed", 20);
    Window->MidiMonitor()->RefreshList();

    Window->activateWindow();
    QTest::keyClick(Window.get(), Qt::Key_L, Qt::ControlModifier);
    // The pointer is dereferenced at once, so the library window has to be opened by the keys
    // above first.
    LibraryWindow& library = *Window->Library().Window();
    Window->Controllers().ShowMappings();
    OpenFromMenu(QStringLiteral("What changed"));
    // The windows opened since may have taken the focus, and Ctrl+E is sent as a shortcut of the
    // main window.
    Window->activateWindow();
    QTest::keyClick(Window.get(), Qt::Key_E, Qt::ControlModifier);
    auto* explore = Window->findChild<ExploreWindow*>();
    ASSERT_NE(explore, nullptr);
    auto* changes = Window->findChild<ChangesWindow*>();
    ASSERT_NE(changes, nullptr);

    const struct {
        const char* Name;
        QAbstractItemView* List;
    } lists[] = {
        {"library", library.findChild<QTableView*>(QStringLiteral("LibraryList"))},
        {"set-list", library.findChild<QListView*>(QStringLiteral("SetListEntries"))},
        {"midi-monitor", Window->MidiMonitor()->findChild<QTableView*>()},
        {"controller-mappings", &Window->Controllers().MappingsWindow()->List()},
        {"what-changed", &changes->List()},
        {"explore-locks", &explore->LockList()},
    };
    // Keyed by the pointer and not by the text, which works because both rounds go through the
    // same array of lists.
    std::map<const char*, int> textAtHundred;
    // 100 has to come first: the round at 200 compares with the text sizes noted there.
    for (const int percent : {100, 200}) {
        Window->SetZoomPercent(percent);
        ASSERT_EQ(Window->ZoomPercent(), percent);
        for (const auto& list : lists) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 %").arg(list.Name).arg(percent).toStdString());
            ASSERT_NE(list.List, nullptr);
            QTest::qWait(20); // laid out again, and the choosers a list replaced gone
            // QFontInfo tells the size of the font really used, in pixels even where it was asked
            // for in points.
            const int text = QFontInfo(list.List->font()).pixelSize();
            if (percent == 100) {
                textAtHundred[list.Name] = text;
            } else {
                // One pixel is allowed for rounding: a text of 13 at 100 % may have 25 to 27 at
                // 200 %.
                EXPECT_NEAR(text, 2 * textAtHundred[list.Name], 1);
            }
            const QAbstractItemModel& rows = *list.List->model();
            ASSERT_GT(rows.rowCount(), 0);
            const QFontMetrics metrics(list.List->font());
            // The last column is left out, so a model with a single column has nothing to go
            // through here.
            for (int column = 0; column + 1 < rows.columnCount(); ++column) {
                const QModelIndex cell = rows.index(0, column);
                const QRect place = list.List->visualRect(cell);
                if (place.isEmpty()) {
                    continue; // a hidden column
                }
                EXPECT_GE(place.height(), metrics.height()) << "column " << column;
                // The text, measured in the list's own font, may be no wider than its column, or
                // it would be cut.
                EXPECT_LE(metrics.horizontalAdvance(cell.data().toString()), place.width())
                    << "column " << column << ": " << cell.data().toString().toStdString();
            }
            SaveShot(*list.List->window(),
                     QStringLiteral("%1-%2").arg(QLatin1String(list.Name)).arg(percent));
        }
    }
    Window->SetZoomPercent(100);
}

} // namespace
} // namespace sonvirelle::testing
