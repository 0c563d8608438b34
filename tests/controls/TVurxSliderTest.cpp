/*
 * Checks a slider that moves a bitmap thumb along a track, by its thumb rectangle, position, label
 * and painted pixels. The fixture builds a long fader and a four-position switch on one stage, and
 * both report to one change counter. DragDown grabs the thumb where it currently is, so a test
 * sets the position first and then gives a distance. The expected values follow from the free
 * travel, the slider's length minus the thumb's.
 */
#include "TVurxSlider.h"
#include "SyntheticPictures.h"

#include <QTest>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

// The window's two kinds: a volume fader and a 4-position switch, transparent on the stage.
class SliderStage : public testing::Test {
protected:
    SliderStage() {
        FaderThumb.SetBitmap(test::Strip(1, {18, 23}));
        SwitchThumb.SetBitmap(test::Strip(1, {11, 11}));
        Fader = Add(FaderThumb, 143, 127, 10);
        Switch = Add(SwitchThumb, 38, 3, 60);
        Fader->SetPosLabelReverse(true);
        Fader->SetPosVurxLabel(&Label);
    }

    TVurxSlider* Add(TVurxBmp& thumb, int height, int max, int left) {
        auto* slider = new TVurxSlider(&Stage);
        slider->SetTransparent(true);
        slider->SetVurxBitmap(&thumb);
        // Has to follow SetVurxBitmap: the width kept here is the one taken from the thumb, 18 for
        // the fader.
        slider->resize(slider->width(), height);
        slider->SetMax(max);
        slider->move(left, 10);
        slider->show();
        slider->OnChange = [this](TVurxSlider&) { ++Changes; };
        return slider;
    }

    // Grabs the thumb `grab` pixels below its top and drags it `distance` pixels down.
    static void DragDown(TVurxSlider& slider, int distance, int grab = 5) {
        // Reads the thumb's place at the time of the call; 5 pixels from its left edge is inside
        // both thumbs.
        const QPoint start = slider.ThumbRect().topLeft() + QPoint(5, grab);
        test::PressAt(slider, start);
        test::MoveTo(slider, start + QPoint(0, distance));
        test::ReleaseAt(slider, start + QPoint(0, distance));
    }

    test::Stage Stage;
    TVurxBmp FaderThumb;
    TVurxBmp SwitchThumb;
    TVurxLabel Label;
    TVurxSlider* Fader = nullptr;
    TVurxSlider* Switch = nullptr;
    int Changes = 0;
};

TEST_F(SliderStage, FaderPlacesItsThumbAndStepsRelativeToTheGrab) {
    EXPECT_EQ(Fader->size(), QSize(18, 143));
    Fader->SetPosition(27);
    // The travel is 143 - 23 = 120 pixels, so position 27 lies at 27 * 120 / 127 = 25.5, cut to
    // 25.
    EXPECT_EQ(Fader->ThumbRect(), QRect(0, 25, 18, 23));
    // The three grabs are near the top, in the middle and on the last row of the 23-pixel thumb.
    // Ten pixels are 10 * 127 / 120 = 10.6 steps, so 27 becomes 38 wherever it was held.
    for (int grab : {1, 12, 22}) {
        Fader->SetPosition(27);
        DragDown(*Fader, 10, grab);
        EXPECT_EQ(Fader->Position(), 38) << "grabbed at " << grab;
    }
    EXPECT_EQ(Changes, 3);
    // The label is reversed: 127 - 38 = 89.
    EXPECT_EQ(Label.Text(), QStringLiteral("89"));
}

TEST_F(SliderStage, SwitchNeedsHalfAStepOfTravel) {
    // The travel of 38 - 11 = 27 pixels over 3 steps makes 9 pixels a step. 4 pixels round to 0
    // and 5 to 1; 14 are 1.56 steps and give 2. Drags beyond either end stop there.
    const struct {
        int distance;
        int position;
    } cases[] = {{4, 0}, {5, 1}, {14, 2}, {200, 3}, {-9, 0}};
    for (const auto& c : cases) {
        Switch->SetPosition(0);
        DragDown(*Switch, c.distance);
        EXPECT_EQ(Switch->Position(), c.position) << c.distance;
    }
}

TEST_F(SliderStage, PressBesideTheThumbStartsNoDrag) {
    Fader->SetPosition(0);
    // At position 0 the thumb covers rows 0 to 22, so row 80 is bare track.
    test::PressAt(*Fader, {5, 80});
    test::MoveTo(*Fader, {5, 120});
    test::ReleaseAt(*Fader, {5, 120});
    EXPECT_EQ(Fader->Position(), 0);
    EXPECT_EQ(Changes, 0);
}

TEST_F(SliderStage, SettersWriteTheLabelButRaiseNothing) {
    // Stored as 127 - 100 = 27, while the reversed label shows the 100 that was passed in.
    Fader->SetPositionReverse(100);
    EXPECT_EQ(Fader->Position(), 27);
    EXPECT_EQ(Label.Text(), QStringLiteral("100"));
    Label.SetText(QStringLiteral("untouched"));
    Fader->SetPosition(27);
    EXPECT_EQ(Label.Text(), QStringLiteral("untouched")) << "an unchanged value writes nothing";
    // Lowering the maximum pulls the position down with it, again without a change event.
    Fader->SetMax(20);
    EXPECT_EQ(Fader->Position(), 20);
    EXPECT_EQ(Changes, 0);
}

TEST_F(SliderStage, TransparentThumbMovesOverTheStage) {
    Fader->SetPosition(0);
    QImage shot = test::Shot(*Fader);
    EXPECT_EQ(shot.pixelColor(9, 11), test::CellColour(0));
    EXPECT_EQ(shot.pixelColor(0, 0), test::StageColour) << "the thumb's border is left out";
    EXPECT_EQ(shot.pixelColor(9, 100), test::StageColour);
    DragDown(*Fader, 100);
    shot = test::Shot(*Fader);
    // The place the thumb has left must show the stage again, with no trace of the old picture.
    EXPECT_EQ(shot.pixelColor(9, 11), test::StageColour);
    EXPECT_EQ(shot.pixelColor(9, Fader->ThumbRect().center().y()), test::CellColour(0));
}

TEST_F(SliderStage, HorizontalSliderTakesTheThumbsHeight) {
    Switch->SetOrientation(TOrientation::slHorizontal);
    Switch->resize(38, 40);
    // The height is stretched to 40 before the orientation is set again; it has to come back to
    // the thumb's 11.
    Switch->SetOrientation(TOrientation::slHorizontal);
    EXPECT_EQ(Switch->height(), 11);
    Switch->SetPosition(3);
    // At the last position the thumb ends flush with the slider: 38 - 11 = 27.
    EXPECT_EQ(Switch->ThumbRect(), QRect(27, 0, 11, 11));
}

} // namespace
} // namespace sonvirelle
