/*
 * Checks the full set of skin pictures: their geometry, how Skin caches them and takes over those
 * painted ahead, and what the art itself must guarantee. Most tests read from one shared Skin and
 * run over a table of member pointers, so the same expectations apply to every scale. Tests about
 * caching or painting ahead make their own Skin, because the shared one may already hold pictures.
 * The art is tested by pixels, in logical coordinates for layout and in device pixels where scale
 * 2 could go wrong.
 */
#include "Skin.h"
#include "KnobStrip.h"
#include "SkinPalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace sonvirelle {
namespace {

// What one picture must measure, the same at every scale. The member pointer names the picture
// without tying the entry to a particular SkinPictures object.
struct Geometry {
    const char* name;
    const SkinPicture SkinPictures::*picture;
    QSize logical;
    int columns;
    int rows;
};

// Logical size divided by columns and rows gives the cell: the toggle faces are 100 / 4 = 25 wide
// and 396 / 36 = 11 high. A new picture needs an entry here to be covered by the tests that walk
// this table.
const Geometry Pictures[] = {
    {"knob strip", &SkinPictures::knobStrip, {2725, 25}, 109, 1},
    {"fader thumb", &SkinPictures::faderThumb, {18, 23}, 1, 1},
    {"switch thumb", &SkinPictures::switchThumb, {11, 11}, 1, 1},
    {"bitmap font", &SkinPictures::bitmapFont, {4, 546}, 1, 78},
    {"toggle faces", &SkinPictures::toggleFaces, {100, 396}, 4, 36},
    {"push faces", &SkinPictures::pushFaces, {50, 396}, 2, 36},
    {"red led", &SkinPictures::redLed, {26, 7}, 2, 1},
    {"green led", &SkinPictures::greenLed, {26, 7}, 2, 1},
    {"blue lcd glyphs", &SkinPictures::blueLcdGlyphs, {480, 7}, 96, 1},
    {"green lcd glyphs", &SkinPictures::greenLcdGlyphs, {480, 7}, 96, 1},
    {"keys up", &SkinPictures::keysUp, {72, 50}, 1, 1},
    {"keys down", &SkinPictures::keysDown, {72, 50}, 1, 1},
    {"variation captions", &SkinPictures::variationCaptions, {201, 378}, 1, 27},
    {"oscillator captions", &SkinPictures::oscillatorCaptions, {129, 28}, 1, 2},
};

// Pictures drawn with their background left out.
const SkinPicture SkinPictures::*const KeyedPictures[] = {
    &SkinPictures::knobStrip, &SkinPictures::faderThumb, &SkinPictures::switchThumb,
    &SkinPictures::variationCaptions, &SkinPictures::oscillatorCaptions};

// One Skin for the whole file: painting is the slow part, and the cache is what the controls use.
Skin& sharedSkin() {
    // A function static is built on the first call, from inside a test, and not during static
    // initialisation, when Qt has no application object yet.
    static Skin skin;
    return skin;
}

const SkinPictures& atScale(int scale) {
    return sharedSkin().pictures(scale);
}

TEST(Skin, EveryPictureHasItsGeometryAndTwiceThePixelsAtRatioTwo) {
    for (const int scale : {1, 2}) {
        for (const Geometry& expected : Pictures) {
            SCOPED_TRACE(testing::Message() << expected.name << " at scale " << scale);
            const SkinPicture& picture = atScale(scale).*expected.picture;
            EXPECT_EQ(picture.logicalSize(), expected.logical);
            EXPECT_EQ(picture.columns, expected.columns);
            EXPECT_EQ(picture.rows, expected.rows);
            // Image and pixmap sizes count device pixels, so they grow with the scale, while the
            // ratio brings the pixmap back to its logical size: 5450 by 50 at ratio 2 is 2725 by
            // 25.
            EXPECT_EQ(picture.image.size(), expected.logical * scale);
            EXPECT_EQ(picture.pixmap.size(), expected.logical * scale);
            EXPECT_EQ(picture.image.devicePixelRatio(), scale);
            EXPECT_EQ(picture.pixmap.devicePixelRatio(), scale);
            EXPECT_EQ(picture.pixmap.deviceIndependentSize().toSize(), expected.logical);
        }
    }
}

TEST(Skin, SourceRectanglesAreInDevicePixels) {
    const SkinPicture& knob = atScale(2).knobStrip;
    // Frame 54 starts at 54 * 25 = 1350, and scale 2 doubles position and size alike.
    EXPECT_EQ(knob.cellRect(54, 0), QRect(1350, 0, 25, 25));
    EXPECT_EQ(knob.sourceRect(54, 0), QRect(2700, 0, 50, 50));
    EXPECT_EQ(atScale(1).pushFaces.sourceRect(1, 22), QRect(25, 242, 25, 11));
}

TEST(Skin, BuildsEachScaleOnceAndKeepsIt) {
    Skin skin;
    const SkinPictures& first = skin.pictures(1.0);
    EXPECT_EQ(&skin.pictures(1.0), &first);
    const SkinPictures& doubled = skin.pictures(2.0);
    EXPECT_NE(&doubled, &first);
    EXPECT_EQ(doubled.scale, 2);
    // The first set is asked for again after the second was built, so adding a scale must neither
    // move nor replace what callers already refer to.
    EXPECT_EQ(&skin.pictures(1.0), &first);
    // 1.5 rounds up to scale 2 and must share that set instead of building another.
    EXPECT_EQ(&skin.pictures(1.5), &doubled);
}

// The pictures painted on the worker while the program starts are the ones the window would
// paint itself: the first Skin takes them, one more Skin paints its own.
TEST(Skin, PicturesPaintedAheadAreThoseOfTheGuiThread) {
    // Painting ahead comes before either Skin asks for a picture, and the result is held to the
    // end of the test.
    const Skin::PaintedAhead ahead = Skin::PaintAhead(1.0, EditorPage::Performance);
    Skin first;
    Skin second;
    for (Skin* skin : {&first, &second}) {
        for (const Geometry& expected : Pictures) {
            SCOPED_TRACE(expected.name);
            // This request stands before atScale(1) below, so even when the test runs alone it is
            // the first Skin that asks first, not the shared one.
            const SkinPicture& picture = skin->pictures(1.0).*expected.picture;
            EXPECT_EQ(picture.image, (atScale(1).*expected.picture).image);
            EXPECT_EQ(picture.pixmap.toImage(), (atScale(1).*expected.picture).image);
        }
        EXPECT_EQ(skin->pageBackground(EditorPage::Performance, 1.0).toImage(),
                  sharedSkin().pageBackground(EditorPage::Performance, 1.0).toImage());
    }
}

// Painted ahead for one page and scale, they serve no other.
TEST(Skin, PicturesPaintedAheadServeOnlyTheirPageAndScale) {
    const Skin::PaintedAhead ahead = Skin::PaintAhead(1.0, EditorPage::Performance);
    Skin skin;
    EXPECT_EQ(skin.pictures(2.0).scale, 2);
    // The scale alone could be right while the pixels came from the wrong set, so the art is
    // compared too.
    EXPECT_EQ(skin.pictures(2.0).knobStrip.image, atScale(2).knobStrip.image);
    // Each pair departs from the prepared request in one point: another page at the same ratio,
    // then the same page at another ratio.
    for (const auto& [page, ratio] :
         {std::pair{EditorPage::Bank, 1.0}, std::pair{EditorPage::Performance, 2.0}}) {
        EXPECT_EQ(skin.pageBackground(page, ratio).toImage(),
                  sharedSkin().pageBackground(page, ratio).toImage())
            << static_cast<int>(page) << " at " << ratio;
    }
}

TEST(Skin, RoundsRatiosUpToWholeScales) {
    // The cases mark the limits: a ratio below 1 still gives 1, a trace above 1 does not jump to
    // 2, other fractions go up, and 8.0 stops at 4.
    const std::pair<qreal, int> cases[] = {{0.5, 1}, {1.0, 1}, {1.000001, 1}, {1.25, 2},
                                           {2.0, 2}, {2.5, 3}, {3.0, 3},      {8.0, 4}};
    for (const auto& [ratio, scale] : cases) {
        EXPECT_EQ(Skin::pictureScale(ratio), scale) << "ratio " << ratio;
    }
}

TEST(Skin, PixelArtScalesByWholePixels) {
    // Doubles a picture by repeating pixels without blending, which is what painting dot patterns
    // at scale 2 must amount to.
    const auto enlarged = [](const SkinPicture& picture) {
        return picture.image.scaled(picture.image.size() * 2, Qt::IgnoreAspectRatio,
                                    Qt::FastTransformation);
    };
    // Ratio and format are made equal so that the colours alone decide. The images are taken by
    // value, so the shared pictures keep their own ratio.
    const auto same = [](QImage a, QImage b) {
        a.setDevicePixelRatio(1);
        b.setDevicePixelRatio(1);
        return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_TRUE(same(enlarged(atScale(1).bitmapFont), atScale(2).bitmapFont.image));
    EXPECT_TRUE(same(enlarged(atScale(1).greenLcdGlyphs), atScale(2).greenLcdGlyphs.image));
    EXPECT_TRUE(same(enlarged(atScale(1).variationCaptions), atScale(2).variationCaptions.image));
}

TEST(Skin, KeyedPicturesHaveThePanelAtTheBottomLeftOfEveryCell) {
    for (const int scale : {1, 2}) {
        for (const auto member : KeyedPictures) {
            const SkinPicture& picture = atScale(scale).*member;
            EXPECT_EQ(picture.transparentColor().rgb(), Palette::Panel);
            for (int row = 0; row < picture.rows; ++row) {
                for (int column = 0; column < picture.columns; ++column) {
                    const QRect cell = picture.cellRect(column, row);
                    // QRect::bottom() is the last row inside the rectangle, so a cell of 25 rows
                    // at the top is read at row 24.
                    ASSERT_EQ(picture.logicalPixel(cell.left(), cell.bottom()).rgb(),
                              Palette::Panel)
                        << "cell " << column << ", " << row << " at scale " << scale;
                    // The same for the last device pixel, whichever way a control reads it.
                    const QRect device = picture.sourceRect(column, row);
                    ASSERT_EQ(picture.image.pixel(device.left(), device.bottom()),
                              Palette::Panel | 0xff000000u)
                        << "cell " << column << ", " << row << " at scale " << scale;
                }
            }
        }
    }
}

// Leaving the key colour out must never punch holes into the art.
int keyPixelsInside(const SkinPicture& picture, const QRect& logicalArea) {
    // The area is given in logical pixels and searched in device pixels, so a hole of a single
    // fine pixel is found as well.
    const QRect area = picture.toDevice(logicalArea);
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += picture.image.pixel(x, y) == (Palette::Panel | 0xff000000u) ? 1 : 0;
        }
    }
    return count;
}

TEST(Skin, ArtOfKeyedPicturesNeverHasTheKeyColour) {
    for (const int scale : {1, 2}) {
        const SkinPictures& pictures = atScale(scale);
        for (int frame = 0; frame < KnobStrip::FrameCount; ++frame) {
            // The knob's disc, inside its rim.
            const QRect cell = pictures.knobStrip.cellRect(frame, 0);
            // The square takes in columns and rows 5 to 19 of the 25, the same margin on all four
            // sides.
            ASSERT_EQ(keyPixelsInside(pictures.knobStrip,
                                      QRect(cell.topLeft() + QPoint(5, 5), QSize(15, 15))),
                      0)
                << "frame " << frame;
        }
        EXPECT_EQ(keyPixelsInside(pictures.faderThumb, QRect(3, 2, 12, 17)), 0);
        EXPECT_EQ(keyPixelsInside(pictures.switchThumb, QRect(2, 2, 7, 7)), 0);
        // The frame's corners are background.
        EXPECT_EQ(pictures.knobStrip.logicalPixel(0, 0).rgb(), Palette::Panel);
        // Column 24 is the last one of frame 0, so this is that frame's top right corner.
        EXPECT_EQ(pictures.knobStrip.logicalPixel(24, 0).rgb(), Palette::Panel);
    }
}

// A knob redraws its new frame straight over the old one with the key colour left out, so every
// frame must cover exactly the same pixels or a turn would leave traces of the old pointer.
TEST(Skin, AllKnobFramesCoverTheSamePixels) {
    for (const int scale : {1, 2}) {
        const SkinPicture& knob = atScale(scale).knobStrip;
        const QRgb key = knob.transparentColor().rgb();
        const int side = 25 * scale;
        // A pixel is covered when it differs from the key colour, that is, when drawing the frame
        // would replace what lies beneath. Frame 3 starts at column 150 at scale 2.
        const auto covered = [&](int frame, int x, int y) {
            return knob.image.pixel(frame * side + x, y) != key;
        };
        // Comparing each frame with frame 0 is enough, since frames that all match it also match
        // one another.
        for (int frame = 1; frame < KnobStrip::FrameCount; ++frame) {
            int differing = 0;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    differing += covered(frame, x, y) != covered(0, x, y) ? 1 : 0;
                }
            }
            ASSERT_EQ(differing, 0) << "frame " << frame << " at scale " << scale;
        }
    }
}

// The white pointer of a frame lies along the frame's angle: 270 degrees clockwise from half
// past seven, straight up in the middle frame.
TEST(Skin, KnobPointerTurnsThroughTheSweep) {
    // The sweep of 270 degrees over 108 steps makes 2.5 degrees a frame, so frame 27 stands at
    // -135 + 67.5 = -67.5.
    const std::pair<int, double> frames[] = {
        {0, -135.0}, {27, -67.5}, {54, 0.0}, {81, 67.5}, {108, 135.0}};
    for (const int scale : {1, 2}) {
        const SkinPicture& knob = atScale(scale).knobStrip;
        for (const auto& entry : frames) {
            const int frame = entry.first; // plain names: lambdas below capture them
            const double degrees = entry.second;
            EXPECT_DOUBLE_EQ(KnobStrip::pointerAngle(frame), degrees);
            const double radians = degrees * std::numbers::pi / 180.0;
            // Gives the colour at a distance from the knob's centre along the pointer. Zero
            // degrees is up and y grows downwards, hence sine for x and minus cosine for y. Frame
            // 54 at radius 7 gives (12.5, 5.5), which at scale 2 is device column 2725 and row 11.
            const auto pixelAt = [&](double radius) {
                const double x = 12.5 + radius * std::sin(radians);
                const double y = 12.5 - radius * std::cos(radians);
                return knob.image.pixelColor(static_cast<int>((frame * 25 + x) * scale),
                                             static_cast<int>(y * scale));
            };
            const QColor onPointer = pixelAt(7.0);
            // A negative radius lands across the centre, so a pointer drawn as a full diameter
            // would fail here.
            const QColor opposite = pixelAt(-7.0);
            EXPECT_GT(onPointer.lightness(), 200) << "frame " << frame << " scale " << scale;
            EXPECT_LT(opposite.lightness(), 150) << "frame " << frame << " scale " << scale;
        }
    }
}

TEST(Skin, LampsAreDimWhenOffAndBrightWhenOn) {
    for (const LampColor color : {LampColor::Red, LampColor::Green}) {
        // The lamp has two cells of 13 columns, off and then on, so the same spot in the lit one
        // is 13 further right.
        const SkinPicture& led = atScale(1).led(color);
        const QColor off = led.logicalPixel(6, 3);
        const QColor on = led.logicalPixel(13 + 6, 3);
        EXPECT_GT(on.lightness(), off.lightness() + 60);
        EXPECT_GT(off.lightness(), QColor::fromRgb(Palette::PanelDeep).lightness())
            << "an off lamp is still visible in its bezel";
    }
    // Brightness alone would not tell the lamps apart, so the lit centre must also lean towards
    // its own colour.
    EXPECT_GT(atScale(1).redLed.logicalPixel(19, 4).red(),
              atScale(1).redLed.logicalPixel(19, 4).green());
    EXPECT_GT(atScale(1).greenLed.logicalPixel(19, 4).green(),
              atScale(1).greenLed.logicalPixel(19, 4).red());
}

TEST(Skin, PressedKeysOfTheKeyboardDifferInEveryKeyArea) {
    const SkinPicture& up = atScale(1).keysUp;
    const SkinPicture& down = atScale(1).keysDown;
    // One point inside each key's own area: the upper parts, then the lower parts of the white
    // keys and the closing key.
    const QPoint points[] = {{2, 20},  {7, 20},  {12, 20}, {18, 20}, {23, 20}, {29, 20}, {34, 20},
                             {39, 20}, {44, 20}, {49, 20}, {54, 20}, {59, 20}, {4, 40},  {13, 40},
                             {22, 40}, {31, 40}, {40, 40}, {49, 40}, {58, 40}, {67, 10}, {67, 40}};
    for (const QPoint point : points) {
        // The down picture has all keys pressed at once, so the two pictures must differ at each
        // point; a key left unpainted there would show up as equal.
        EXPECT_NE(up.logicalPixel(point.x(), point.y()), down.logicalPixel(point.x(), point.y()))
            << point.x() << ", " << point.y();
    }
    // The difference above says nothing about which key is which, so one black and one white key
    // are also checked by brightness.
    EXPECT_LT(up.logicalPixel(7, 20).lightness(), 80) << "black key";
    EXPECT_GT(up.logicalPixel(2, 20).lightness(), 180) << "white key";
}

} // namespace
} // namespace sonvirelle
