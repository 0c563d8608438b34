/*
 * Checks a rotary knob from pointer input to painted frame and label text. A drag is turned into
 * an angle, the angle into a position, and the position selects a frame of the strip and a text
 * for the linked label. Synthetic mouse events drive the knob; screenshots, the label's text and
 * callback counts show the outcome. Further tests cover delayed repainting, links to destroyed
 * objects, the limits of the settings, grouped updates, and the label's text rule under two
 * locales.
 */
#include "TVurxPoti.h"
#include "SyntheticPictures.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

namespace sonvirelle {
namespace {

constexpr QSize Frame(25, 25);

// A knob on a stage with the window's 109-frame strip and a bitmap-font value label.
class KnobStage : public testing::Test {
protected:
    // No position is set here; the tests rely on the knob's initial 64 in a range of 0 to 127.
    KnobStage() {
        Strip.SetBitmap(test::Strip(109, Frame));
        Knob = new TVurxPoti(&Stage);
        Knob->SetVurxBitmap(&Strip);
        Knob->SetPosVurxLabel(&Label);
        Knob->move(20, 20);
        Knob->show();
        Knob->OnChange = [this](TVurxPoti&) { ++Changes; };
    }

    // A fresh drag to `point`, released there; the press is elsewhere, so there is a move.
    int DragTo(QPoint point) {
        test::PressAt(*Knob, {3, 20});
        test::MoveTo(*Knob, point);
        test::ReleaseAt(*Knob, point);
        return Knob->Position();
    }

    test::Stage Stage;
    TVurxBmp Strip;
    TVurxLabel Label;
    TVurxPoti* Knob = nullptr;
    int Changes = 0;
};

TEST_F(KnobStage, FollowsThePointersAngleOver270Degrees) {
    // Values follow the angle around the centre (12, 12), starting at the lower left: straight up
    // is 135 of 270 degrees, and 127 * 135 / 270 = 63.5 is cut to 63. Left is 45 degrees and gives
    // 21. In the open quarter at the bottom, points left of the middle give the minimum, the
    // others the maximum. Distance does not matter, as (12, -300) shows, and the centre itself
    // gives the minimum.
    const struct {
        QPoint point;
        int value;
    } cases[] = {
        {{12, 0}, 63}, {{0, 12}, 21},   {{24, 12}, 105}, {{2, 2}, 42},     {{22, 2}, 84},
        {{11, 24}, 0}, {{12, 24}, 127}, {{13, 24}, 127}, {{12, -300}, 63}, {{12, 12}, 0},
    };
    for (const auto& c : cases) {
        // Each case starts from 64, a value not in the table, so a drag that did nothing would be
        // noticed.
        Knob->SetPosition(64);
        EXPECT_EQ(DragTo(c.point), c.value) << c.point.x() << "," << c.point.y();
    }
    Knob->SetMinimum(1);
    Knob->SetPosition(1);
    // 1 + 126 * 135 / 270 = 64: the angle is spread over the span between the bounds and then
    // added to the minimum.
    EXPECT_EQ(DragTo({12, 0}), 64) << "a 1..127 knob straight up";
}

TEST_F(KnobStage, RaisesOnChangeOncePerUserChangeAndNeverFromCode) {
    test::PressAt(*Knob, {12, 12});
    EXPECT_EQ(Knob->Position(), 64) << "pressing alone changes nothing";
    test::MoveTo(*Knob, {0, 12});
    // The repeated point and (1, 12) lie at the same angle as (0, 12) and give 21 again, so they
    // raise nothing. The two changes are 64 to 21 and 21 to 105.
    test::MoveTo(*Knob, {0, 12});
    test::MoveTo(*Knob, {1, 12});
    test::MoveTo(*Knob, {24, 12});
    EXPECT_EQ(Changes, 2);
    test::ReleaseAt(*Knob, {24, 12});
    test::MoveTo(*Knob, {12, 0});
    EXPECT_EQ(Knob->Position(), 105) << "moves after the release do not turn it";
    // A position beyond the range is clamped and still reaches the label, but OnChange stays
    // silent for values set from code.
    Knob->SetPosition(200);
    EXPECT_EQ(Knob->Position(), 127);
    EXPECT_EQ(Label.Text(), QStringLiteral("127"));
    EXPECT_EQ(Changes, 2);
}

TEST_F(KnobStage, KeepsTurningWhileTheButtonIsHeldOutsideIt) {
    test::PressAt(*Knob, {12, 12});
    // The pointer is far outside the 25-pixel knob, yet the moves still arrive and give the value
    // for straight left.
    test::MoveTo(*Knob, {-200, 12});
    EXPECT_EQ(Knob->Position(), 21);
    test::ReleaseAt(*Knob, {-200, 12});
    EXPECT_EQ(Changes, 1);
}

TEST_F(KnobStage, RightButtonDragReportsTheMouseButTurnsNothing) {
    int downs = 0, moves = 0, ups = 0;
    Knob->OnMouseDown = [&](TVurxPoti&, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
        // The comparison adds 1 only for the right button, so a callback with another button would
        // leave the count short.
        downs += button == Qt::RightButton;
    };
    Knob->OnMouseMove = [&](TVurxPoti&, Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {
        ++moves;
    };
    Knob->OnMouseUp = [&](TVurxPoti&, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
        ups += button == Qt::RightButton;
    };
    test::PressAt(*Knob, {12, 12}, Qt::RightButton);
    test::MoveTo(*Knob, {0, 12});
    test::ReleaseAt(*Knob, {0, 12}, Qt::RightButton);
    EXPECT_EQ(Knob->Position(), 64);
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(downs, 1);
    // The number of move events is not fixed, so at least one is asked for.
    EXPECT_GE(moves, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(KnobStage, ReportsThePointerEnteringAndLeaving) {
    int enters = 0, leaves = 0;
    Knob->OnMouseEnter = [&](TVurxPoti&) { ++enters; };
    Knob->OnMouseLeave = [&](TVurxPoti&) { ++leaves; };
    // The knob covers 20 to 44 in both directions: the pointer starts outside, enters at (30, 30)
    // and leaves again.
    test::MoveTo(Stage, {5, 5});
    test::MoveTo(Stage, {30, 30});
    test::MoveTo(Stage, {100, 100});
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

TEST_F(KnobStage, ShowsTheFrameForItsPosition) {
    // The frame is position * 109 / 127, cut to a whole number: 64 gives 54.9 and so 54. The
    // maximum would give 109, one past the end, and is held at the last frame, 108.
    const struct {
        int position;
        int frame;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {64, 54}, {127, 108}};
    for (const auto& c : cases) {
        Knob->SetPosition(c.position);
        EXPECT_EQ(Knob->FrameIndex(), c.frame) << c.position;
        EXPECT_EQ(test::Shot(*Knob).pixelColor(12, 12), test::CellColour(c.frame));
    }
    EXPECT_EQ(Knob->size(), Frame);
}

TEST_F(KnobStage, TransparentKnobShowsTheStageAroundTheFrame) {
    // The frame's corner has the key colour, which is painted as it is until transparency is
    // switched on.
    EXPECT_EQ(test::Shot(*Knob).pixelColor(0, 0), test::KeyColour);
    Knob->SetTransparent(true);
    EXPECT_EQ(test::Shot(*Knob).pixelColor(0, 0), test::StageColour);
    // The initial position 64 shows frame 54; only the border gives way to the stage.
    EXPECT_EQ(test::Shot(*Knob).pixelColor(12, 12), test::CellColour(54));
}

// Counts the paint events a widget receives.
class PaintCount : public QObject {
public:
    // Registers itself as an event filter, so it sees events before the widget does. The widget
    // must exist when the counter is made.
    explicit PaintCount(QWidget& widget) { widget.installEventFilter(this); }
    int Painted = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        Painted += event->type() == QEvent::Paint ? 1 : 0;
        // Returning false passes the event on; true would swallow it and the widget would not
        // paint.
        return false;
    }
};

// Knobs and labels repaint on the event loop's next turn, together: a new value must still reach
// the screen, a value already shown paints nothing, and a label gone meanwhile is skipped.
TEST(KnobRepaint, ANewValueRepaintsKnobAndLabelOnceTheEventLoopTurns) {
    test::Stage stage;
    TVurxBmp strip;
    strip.SetBitmap(test::Strip(109, Frame));
    auto* knob = new TVurxPoti(&stage);
    auto* label = new TVurxLabel(&stage);
    knob->SetVurxBitmap(&strip);
    knob->SetPosVurxLabel(label);
    knob->setGeometry(20, 30, 25, 25);
    label->setGeometry(20, 20, 25, 7);
    knob->show();
    label->show();
    // Flushes the paints caused by showing the widgets, so that the counters start with a quiet
    // screen.
    QCoreApplication::processEvents();
    const PaintCount knobPaints(*knob);
    const PaintCount labelPaints(*label);

    knob->SetPosition(100);
    QCoreApplication::processEvents();
    // One change may lead to more than one paint event, so the test sets a lower bound.
    EXPECT_GE(knobPaints.Painted, 1);
    EXPECT_GE(labelPaints.Painted, 1);
    EXPECT_EQ(test::Shot(*knob).pixelColor(12, 12), test::CellColour(knob->FrameIndex()));

    const int knobBefore = knobPaints.Painted;
    const int labelBefore = labelPaints.Painted;
    knob->SetPosition(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(knobPaints.Painted, knobBefore) << "the value it shows";
    EXPECT_EQ(labelPaints.Painted, labelBefore);

    knob->SetPosition(10);
    // The label goes while its repaint is still due; the knob's own repaint has to come through
    // all the same.
    delete label;
    QCoreApplication::processEvents();
    EXPECT_GT(knobPaints.Painted, knobBefore);
}

TEST_F(KnobStage, DestroyedHolderAndLabelAreUnlinked) {
    auto strip = std::make_unique<TVurxBmp>();
    strip->SetBitmap(test::Strip(109, Frame));
    auto label = std::make_unique<TVurxLabel>();
    Knob->SetVurxBitmap(strip.get());
    Knob->SetPosVurxLabel(label.get());
    // Both are destroyed while the knob still points at them. The getters must then return null,
    // and painting and dragging must work without strip and label.
    strip.reset();
    label.reset();
    EXPECT_EQ(Knob->VurxBitmap(), nullptr);
    EXPECT_EQ(Knob->PosVurxLabel(), nullptr);
    EXPECT_EQ(test::Shot(*Knob).pixelColor(12, 12), QColor(Qt::white)) << "an ellipse";
    EXPECT_EQ(DragTo({0, 12}), 21);
}

TEST_F(KnobStage, BoundsAreClampedAgainstEachOtherAndTheLimits) {
    // The old position 64 is pulled down to the new maximum 2. The minimum 52 is then held at 1,
    // one below the maximum, so the range never becomes empty.
    Knob->SetMaximum(2);
    Knob->SetMinimum(52);
    EXPECT_EQ(Knob->Minimum(), 1);
    EXPECT_EQ(Knob->Position(), 2);
    TVurxPoti other;
    other.SetMinimum(0);
    other.SetMaximum(0);
    // The same rule from the other side: with the minimum at 0 the maximum cannot fall below 1.
    EXPECT_EQ(other.Maximum(), 1);
    other.SetMaximum(70000);
    other.SetMinimum(-70000);
    EXPECT_EQ(other.Maximum(), 65535);
    EXPECT_EQ(other.Minimum(), -65535);
    other.SetImageCount(0);
    // The remaining setters clamp as well: image counts to 1..270, digits to at most 5, and a
    // divisor below 1 to 1.
    EXPECT_EQ(other.ImageCount(), 1);
    other.SetImageCount(300);
    EXPECT_EQ(other.ImageCount(), 270);
    other.SetPosLabelDigits(9);
    other.SetPosLabelDivisor(0.5);
    EXPECT_EQ(other.PosLabelDigits(), 5);
    EXPECT_EQ(other.PosLabelDivisor(), 1.0);
}

TEST_F(KnobStage, UpdateBracketDrawsAndLabelsOnceFromTheFinalSettings) {
    Knob->BeginUpdate();
    Knob->SetMaximum(255);
    Knob->SetPosLabelOffset(-128);
    Knob->SetPosLabelDivisor(10);
    Knob->SetPosLabelPositiveSign(true);
    // 129 is accepted because the maximum was raised to 255 earlier in the bracket; setters check
    // their values at once, while label and frame wait for EndUpdate.
    Knob->SetPosition(129);
    EXPECT_EQ(Label.Text(), QStringLiteral("64"));
    EXPECT_EQ(Knob->FrameIndex(), 54);
    Knob->EndUpdate();
    // (129 - 128) / 10 = 0.1, with a plus sign for a positive value. The frame is 129 * 109 / 255
    // = 55.1, cut to 55.
    EXPECT_EQ(Label.Text(), QStringLiteral("+0.1"));
    EXPECT_EQ(Knob->FrameIndex(), 55);

    Label.SetText(QStringLiteral("untouched"));
    // A bracket without a change must not write the label.
    Knob->BeginUpdate();
    Knob->EndUpdate();
    EXPECT_EQ(Label.Text(), QStringLiteral("untouched"));
}

// One row of the label rule. Without a list the text is (position + offset) / divisor, rounded: 61
// - 64 = -3, divided by 5.333 is -0.56 and shows "-1". A result that rounds to zero has no sign,
// and a divisor of 1 shows no decimals. With a list the position picks an entry, and positions
// past its end take the last one. The suffix follows numbers and an empty entry, but not a word
// such as "Thru".
struct TextCase {
    int minimum, maximum, offset;
    double divisor;
    int digits;
    bool sign;
    const char* mapList;
    const char* adding;
    int position;
    const char* text;
};

// The window's label rules: LFO speed, fine detune, treble gain, tempo, frequency list, notes.
constexpr TextCase TextCases[] = {
    {1, 127, -64, 1, 1, true, "", "", 1, "-63"},
    {1, 127, -64, 1, 1, true, "", "", 64, "0"},
    {1, 127, -64, 1, 1, true, "", "", 127, "+63"},
    {0, 255, -128, 10, 1, true, "", "", 128, "0.0"},
    {0, 255, -128, 10, 1, true, "", "", 129, "+0.1"},
    {0, 255, -128, 10, 1, true, "", "", 0, "-12.8"},
    {0, 255, -128, 10, 1, true, "", "", 255, "+12.7"},
    {0, 255, -128, 10, 1, false, "", "", 127, "-0.1"},
    {0, 127, -64, 5.333, 0, true, "", "", 62, "0"},
    {0, 127, -64, 5.333, 0, true, "", "", 61, "-1"},
    {0, 127, -64, 5.333, 0, true, "", "", 67, "+1"},
    {0, 127, 0, 4, 2, false, "", "ms", 1, "0.25ms"},
    {0, 127, 0, 8, 2, false, "", "", 1, "0.13"},
    {1, 201, 39, 1, 1, false, "", "", 1, "40"},
    {0, 127, 0, 1, 1, false, "Thru,22,25", "Hz", 0, "Thru"},
    {0, 127, 0, 1, 1, false, "Thru,22,25", "Hz", 1, "22Hz"},
    {0, 127, 0, 1, 1, false, "Thru,22,25", "Hz", 5, "25Hz"},
    {0, 127, 0, 1, 1, true, " C-2, C#-2 ,\"D -2\"", "", 2, "D -2"},
    {0, 127, 0, 1, 1, false, "--,--", "", 90, "--"},
    {0, 127, 0, 1, 1, false, "a,,c", "Hz", 1, "Hz"},
};

// The parameter is a C locale name, or null to leave the locales as they are.
class KnobText : public testing::TestWithParam<const char*> {};

TEST_P(KnobText, FollowsTheLabelRuleWhateverTheLocale) {
    // Keeps the default locale for the end of the test. Both settings are global to the process
    // and would otherwise carry over into later tests.
    const QLocale previous;
    if (GetParam()) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Also the C library's numbers, where the machine has the locale.
        std::setlocale(LC_ALL, GetParam());
    }
    for (const TextCase& c : TextCases) {
        TVurxPoti knob;
        QLabel plain;
        knob.SetPosLabel(&plain);
        knob.BeginUpdate();
        // The bounds come before the position, which would otherwise be clamped to the old range:
        // 255 would end as 127.
        knob.SetMaximum(c.maximum);
        knob.SetMinimum(c.minimum);
        knob.SetPosLabelOffset(c.offset);
        knob.SetPosLabelDivisor(c.divisor);
        knob.SetPosLabelDigits(c.digits);
        knob.SetPosLabelPositiveSign(c.sign);
        knob.SetMapList(QString::fromUtf8(c.mapList));
        knob.SetPosLabelAdding(QString::fromUtf8(c.adding));
        knob.SetPosition(c.position);
        knob.EndUpdate();
        EXPECT_EQ(plain.text().toStdString(), c.text) << c.position << " " << c.mapList;
    }
    QLocale::setDefault(previous);
    std::setlocale(LC_ALL, "C");
}

// Test names in GoogleTest may hold only letters, digits and underscores, so the locale name
// itself cannot be used.
std::string LocaleName(const testing::TestParamInfo<const char*>& locale) {
    return locale.param ? "Comma" : "Plain";
}

INSTANTIATE_TEST_SUITE_P(Locales, KnobText, testing::Values(nullptr, "de_DE.UTF-8"), LocaleName);

} // namespace
} // namespace sonvirelle
