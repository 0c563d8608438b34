// The stage view on its own window, over the set-list player and a made-up MIDI system: real key
// presses step through the set, and every zoom keeps the lines readable and apart.

#include "StageView.h"
#include "EditSteps.h"
#include "EditorModel.h"
#include "FakeMidiBackend.h"
#include "SetListPlayer.h"
#include "SkinPalette.h"
#include "TPerfBank.h"
#include "TVurxMidiPort.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

using testing::FakeMidiBackend;

// Each test runs on a fixture that wires view, player, editor model and port together and starts a
// four-entry set before the window is shown. A key press goes through the view to the player,
// which puts the chosen performance into the model's active slot and sends frames out of the port,
// where Wire lets the test count them. The second test presses no keys: it lays the view out at
// three sizes and ten zooms, then checks the computed boxes and the painted pixels. Entry pads
// short names with spaces up to NameLength, while entry.Name stays unpadded.
LibraryEntry Entry(qint64 id, const std::string& name) {
    LibraryEntry entry;
    entry.Id = id;
    entry.Record = MakeInitPerf();
    for (std::size_t i = 0; i < NameLength; ++i) {
        entry.Record[i] = static_cast<std::uint8_t>(i < name.size() ? name[i] : ' ');
    }
    entry.Name = QString::fromStdString(name);
    return entry;
}

// Members are built in the order they are declared and each takes the earlier ones, so Wire has to
// come before Port and Player before View. Destruction runs the other way round, so the view goes
// first.
class StageViewTest : public ::testing::Test {
protected:
    // Shared with the fake backend, which is moved into Port, so the test can still read what was
    // sent.
    std::shared_ptr<FakeMidiBackend::Shared> Wire = std::make_shared<FakeMidiBackend::Shared>();
    // Called on the spot. The vector is filled with push_back because an initializer list would
    // have to copy its unique_ptrs.
    TVurxMidiPort Port{[this] {
        std::vector<std::unique_ptr<MidiBackend>> backends;
        backends.push_back(std::make_unique<FakeMidiBackend>(
            std::vector<std::string>{"Synth"}, std::vector<std::string>{"Synth"}, Wire));
        return backends;
    }()};
    EditorModel Model{&Port, nullptr};
    EditSteps Steps{Model};
    SetListPlayer Player{Model, Steps, Port};
    StageView View{Player};

    void SetUp() override {
        Port.SetMidiDevices("Synth", "Synth");
        Steps.Restart();
        // The fourth entry repeats id 1, so a position cannot be found from the id alone: the same
        // performance reads 001 at the start and 004 at the end.
        ASSERT_TRUE(Player.Start(SetList{3,
                                         "Friday gig",
                                         {Entry(1, "Glass Pd"), Entry(2, "Brass Up"),
                                          Entry(3, "Wurly"), Entry(1, "Glass Pd")}}));
        View.resize(1024, 600);
        View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    }
};

TEST_F(StageViewTest, PedalKeysStepThroughTheSetAndEscapeLeaves) {
    EXPECT_EQ(View.CurrentText(), "001 Glass Pd");
    EXPECT_EQ(View.NextText(), "Next: 002 Brass Up");
    EXPECT_EQ(View.PositionText(), "Friday gig  1 / 4");
    EXPECT_EQ(View.DeliveryText(), "SENT");
    // position is the zero-based place expected after the press, counted on from the row before;
    // PositionText shows it plus one.
    const struct {
        Qt::Key key;
        int position;
    } presses[] = {
        {Qt::Key_Space, 1},    {Qt::Key_Right, 2},
        {Qt::Key_PageDown, 3}, {Qt::Key_Space, 3}, // the end of the set: stays
        {Qt::Key_Left, 2},     {Qt::Key_PageUp, 1},
        {Qt::Key_Left, 0},     {Qt::Key_PageUp, 0}, // the start: stays
        {Qt::Key_A, 0},        {Qt::Key_Down, 0},   // no other key moves
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(QKeySequence(press.key).toString().toStdString());
        QTest::keyClick(&View, press.key);
        EXPECT_EQ(Player.Position(), press.position);
        // The whole record is compared after every press, also where the position stays, so the
        // edited performance may not drift from the player's current one.
        PerformanceRecord edited{};
        Model.State().ActiveBank().CopyOut(Model.State().ActPerf, edited);
        EXPECT_EQ(edited, Player.Current()->Record);
    }
    // The table ends at position 0, so three presses reach position 3, the last of four.
    QTest::keyClick(&View, Qt::Key_PageDown);
    QTest::keyClick(&View, Qt::Key_PageDown);
    QTest::keyClick(&View, Qt::Key_PageDown);
    EXPECT_EQ(View.CurrentText(), "004 Glass Pd");
    EXPECT_EQ(View.NextText(), "End of the set");
    EXPECT_EQ(View.PositionText(), "Friday gig  4 / 4");
    QTest::keyClick(&View, Qt::Key_Space);
    EXPECT_EQ(View.HintText(), "End of the set: Friday gig") << "said where the musician looks";
    EXPECT_TRUE(View.accessibleDescription().contains("004 Glass Pd"));

    // A foot switch mapped to the next performance joins the public slots.
    View.Previous();
    EXPECT_EQ(Player.Position(), 2);
    View.Next();
    EXPECT_EQ(Player.Position(), 3);

    // Enter sends the current one again, whole, and stays.
    std::size_t sent = 0;
    {
        // Locked for this read alone, so the mutex is free again when the key press below sends.
        std::lock_guard lock(Wire->Mutex);
        sent = Wire->Sent.size();
    }
    QTest::keyClick(&View, Qt::Key_Return);
    EXPECT_EQ(Player.Position(), 3);
    {
        std::lock_guard lock(Wire->Mutex);
        // Counted as a difference, since the earlier steps have sent frames too. Nothing waits
        // here, so the frames must be on the wire when keyClick returns.
        EXPECT_EQ(Wire->Sent.size(), sent + SetListPlayer::FramesPerPerformance);
    }

    // The spy has to be connected before the press, or the signal would be missed.
    QSignalSpy left(&View, &StageView::Leave);
    QTest::keyClick(&View, Qt::Key_Escape);
    EXPECT_EQ(left.size(), 1);
}

TEST_F(StageViewTest, AtEveryZoomTheNameFillsTheWidthAndNoLineIsCutOrCovered) {
    // Names a folder for the pictures, 30 in a full run; unset, it gives an empty string and none
    // is saved. QImage::save creates no folders, so it must exist.
    const QString shots = qEnvironmentVariable("SONVIRELLE_SHOTS");
    for (const QSize screen : {QSize(800, 600), QSize(1920, 1080), QSize(1280, 1024)}) {
        View.resize(screen);
        for (int zoom = 75; zoom <= 300; zoom += 25) {
            SCOPED_TRACE(QStringLiteral("%1x%2 at %3 %")
                             .arg(screen.width())
                             .arg(screen.height())
                             .arg(zoom)
                             .toStdString());
            View.SetZoom(zoom);
            const StageView::Arrangement layout = View.Arrange();
            // Listed from top to bottom, as the check of neighbouring boxes below relies on that
            // order.
            const struct {
                QRect box;
                QFont font;
                QString text;
            } lines[] = {
                {layout.Header, layout.HeaderFont,
                 View.PositionText() + "    " + View.DeliveryText()},
                {layout.Current, layout.CurrentFont, View.CurrentText()},
                {layout.Next, layout.NextFont, View.NextText()},
                {layout.Hint, layout.HintFont, View.HintText()},
            };
            for (const auto& line : lines) {
                EXPECT_TRUE(View.rect().contains(line.box)) << line.text.toStdString();
                EXPECT_GT(line.box.height(), 0);
                // A line without text still needs a box with height inside the view; just the font
                // checks are skipped.
                if (!line.text.isEmpty()) {
                    const QFontMetrics metrics(line.font);
                    EXPECT_LE(metrics.horizontalAdvance(line.text), line.box.width());
                    EXPECT_LE(metrics.height(), line.box.height());
                }
            }
            for (std::size_t i = 0; i + 1 < std::size(lines); ++i) {
                EXPECT_LE(lines[i].box.bottom(), lines[i + 1].box.top()) << "lines in order, apart";
            }
            // Letters a stage can read: the name spans most of the width, far above the rest.
            const int nameWidth =
                QFontMetrics(layout.CurrentFont).horizontalAdvance(View.CurrentText());
            // Multiplied before dividing, as 7 / 10 alone is 0 in integers: a box 1000 wide asks
            // for a name of at least 700.
            EXPECT_GE(nameWidth, layout.Current.width() * 7 / 10);
            // pixelSize() is -1 for a font set in points, so these comparisons mean something just
            // for fonts sized in pixels.
            EXPECT_GE(layout.CurrentFont.pixelSize(), 2 * layout.NextFont.pixelSize());
            EXPECT_GE(layout.NextFont.pixelSize(), layout.HintFont.pixelSize());

            // Dark letters on the backlit green: both are there, as painted.
            const QImage picture = View.grab().toImage();
            // A tenth comes off each side, so the samples lie where the name should be: a box 1000
            // wide is read over its middle 800, about 267 samples at every third pixel.
            const QRect name = layout.Current.adjusted(layout.Current.width() / 10, 0,
                                                       -layout.Current.width() / 10, 0);
            int green = 0, ink = 0;
            for (int x = name.left(); x < name.right(); x += 3) {
                const QRgb pixel = picture.pixel(x, name.center().y());
                // Backlight must match exactly, while ink is anything darker than grey 60, so the
                // blended edges of letters may count as neither.
                green += pixel == Palette::LcdGreenBacklight ? 1 : 0;
                ink += qGray(pixel) < 60 ? 1 : 0;
            }
            EXPECT_GT(green, 10);
            EXPECT_GT(ink, 10);
            if (!shots.isEmpty()) {
                picture.save(QDir(shots).filePath(QStringLiteral("stage-%1x%2-%3.png")
                                                      .arg(screen.width())
                                                      .arg(screen.height())
                                                      .arg(zoom)));
            }
        }
    }
}

} // namespace
} // namespace sonvirelle
