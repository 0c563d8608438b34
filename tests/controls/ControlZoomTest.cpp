/*
 * Checks how controls behave when a layout is shown at zooms from 75 % to 300 %. A control is
 * given its place in layout pixels together with the zoom, and the tests compare the resulting
 * widget geometry, the drawn pixels and the mouse handling with what 100 % gives. Controls made on
 * the stack are declared after their stage, so they are gone before it would delete its children.
 */
#include "SyntheticPictures.h"
#include "TVurxBtn.h"
#include "TVurxLabel.h"
#include "TVurxPoti.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace sonvirelle {
namespace {

// A picture painted for three device pixels per widget pixel in which neighbouring device pixels
// differ: only a copy made at that density shows every one of them.
QPixmap FinePicture(QSize logical, int scale) {
    QImage image(logical * scale, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, ((x + y) % 3) * 100));
        }
    }
    QPixmap picture = QPixmap::fromImage(image);
    // Without the ratio the picture would count as three times as large. With it, 50 x 11 logical
    // pixels hold 150 x 33 device pixels.
    picture.setDevicePixelRatio(scale);
    return picture;
}

// The left label ends at 13 + 25 = 38, where the right one begins, so both must round that same
// edge. Rounding position and width apart would fail at 1.25: 16 + 31 = 47, while 47.5 rounds to
// 48 and leaves a gap.
TEST(ControlZoom, PlaceAndLayoutPlaceAgreeAndNeighboursNeitherOverlapNorPart) {
    test::Stage stage;
    for (const qreal zoom : {0.75, 1.0, 1.25, 1.5, 1.75, 2.25, 3.0}) {
        SCOPED_TRACE(zoom);
        TVurxLabel left(&stage);
        TVurxLabel right(&stage);
        left.Place({13, 7, 25, 7}, zoom);
        right.Place({38, 7, 31, 7}, zoom);
        EXPECT_EQ(left.LayoutPlace(), QRect(13, 7, 25, 7));
        EXPECT_EQ(right.LayoutPlace(), QRect(38, 7, 31, 7));
        // QRect::right() is the last column inside the rectangle, hence the + 1.
        EXPECT_EQ(left.geometry().right() + 1, right.geometry().left());
        EXPECT_EQ(left.geometry().top(), right.geometry().top());
    }
}

TEST(ControlZoom, GeometrySetFromOutsideAtOneHundredIsTheLayoutPlace) {
    test::Stage stage;
    TVurxLabel label(&stage);
    label.setGeometry(4, 5, 60, 7);
    EXPECT_EQ(label.LayoutPlace(), QRect(4, 5, 60, 7));
    label.Place({4, 5, 60, 7}, 2.0);
    EXPECT_EQ(label.geometry(), QRect(8, 10, 120, 14));
    label.Place({4, 5, 60, 7}, 1.0);
    EXPECT_EQ(label.geometry(), QRect(4, 5, 60, 7));
}

TEST(ControlZoom, AFacePaintedForTheZoomIsDrawnPixelForPixelNotStretched) {
    test::Stage stage;
    constexpr QSize Face(25, 11);
    TVurxBmp faces;
    // Two faces side by side, the columns a push button needs; the released one on the left is
    // compared below.
    faces.SetBitmap(FinePicture({Face.width() * 2, Face.height()}, 3));
    auto* button = new TVurxBtn(&stage);
    button->SetButtonMode(ButtonModes::bmNormal);
    button->SetButtonRows(1);
    button->SetVurxBitmap(&faces);
    button->Place({10, 10, Face.width(), Face.height()}, 3.0);
    button->show();
    ASSERT_EQ(button->size(), Face * 3);
    const QImage shown = test::Shot(*button).convertToFormat(QImage::Format_RGB32);
    // QImage::copy counts in device pixels, so the left face is 75 x 33 here. Both images get the
    // same format because QImage's comparison depends on it.
    const QImage painted = faces.Bitmap()
                               .toImage()
                               .copy(QRect(QPoint(0, 0), Face * 3))
                               .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, painted);
}

TEST(ControlZoom, AKnobTakesTheSameStepsForTheSameMoveInLayoutPixelsAtEveryZoom) {
    test::Stage stage;
    // At 300 % the knob sits at 900 and the moves reach from 60 to 1620, so this size keeps them
    // all on the stage.
    stage.resize(2400, 2400);
    TVurxBmp strip;
    strip.SetBitmap(test::Strip(109, {25, 25}));
    // From the centre straight up, to the left, to the lower right: far out, as a hand drags.
    // (Near the centre one widget pixel at 75 % is more than a layout pixel: no such moves.)
    const QPoint moves[] = {{12, -280}, {-280, 12}, {200, 240}, {-150, 180}};
    std::vector<int> atHundred;
    // 1.0 has to come first: that pass fills atHundred, which the other zooms are compared with.
    for (const qreal zoom : {1.0, 0.75, 1.5, 2.25, 3.0}) {
        SCOPED_TRACE(zoom);
        TVurxPoti knob(&stage);
        knob.SetVurxBitmap(&strip);
        knob.SetMaximum(127);
        knob.Place({300, 300, 25, 25}, zoom);
        knob.show();
        const auto at = [zoom](QPoint layout) { return (QPointF(layout) * zoom).toPoint(); };
        test::PressAt(knob, at({12, 12}));
        for (std::size_t i = 0; i < std::size(moves); ++i) {
            test::MoveTo(knob, at(moves[i]));
            if (zoom == 1.0) {
                atHundred.push_back(knob.Position());
            } else {
                EXPECT_EQ(knob.Position(), atHundred[i]) << i;
            }
        }
        test::ReleaseAt(knob, at(moves[0]));
    }
    // Equal positions at every zoom would prove nothing if the knob had never moved.
    EXPECT_NE(atHundred[0], atHundred[1]) << "the moves turn the knob";
    EXPECT_NE(atHundred[1], atHundred[2]);
}

} // namespace
} // namespace sonvirelle
