/*
 * Checks the painted page backgrounds and the about picture by their pixels. Brightness does the
 * sorting: light pixels count as printing, and the rectangle PageLayout gives a control must hold
 * none of them. Most tests call the two paint functions directly at scale 1 and 2, while the last
 * one asks a Skin for the pictures to see that it keeps what it has painted.
 */
#include "PageArt.h"
#include "Skin.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace sonvirelle {
namespace {

constexpr EditorPage Pages[] = {EditorPage::Performance, EditorPage::Bank, EditorPage::Preferences};

// Rules, tabs and lettering are light; the panel, wells and slots are dark. A pixel with more
// green than this is printing.
bool isPrinted(QRgb pixel) {
    return qGreen(pixel) > 100;
}

int luminance(QRgb pixel) {
    return qGray(pixel);
}

QImage pageImage(EditorPage page, int scale) {
    return PaintPageBackground(page, scale).toImage();
}

TEST(PageArt, PicturesHaveTheirLogicalSizeAtEveryScale) {
    const struct {
        EditorPage page;
        QSize logical;
    } sizes[] = {{EditorPage::Performance, {721, 600}},
                 {EditorPage::Bank, {366, 359}},
                 {EditorPage::Preferences, {553, 111}}};
    for (const int scale : {1, 2}) {
        for (const auto& [page, logical] : sizes) {
            const QPixmap picture = PaintPageBackground(page, scale);
            // QPixmap::size() counts device pixels, so the Bank page is 366 by 359 at scale 1 and
            // 732 by 718 at scale 2. The ratio checked next lets Qt lay both out at the same size.
            EXPECT_EQ(picture.size(), logical * scale) << static_cast<int>(page);
            EXPECT_EQ(picture.devicePixelRatio(), scale);
        }
        const QPixmap about = PaintAboutArtwork(scale);
        EXPECT_EQ(about.size(), QSize(300, 300) * scale);
        EXPECT_EQ(about.devicePixelRatio(), scale);
    }
}

TEST(PageArt, NothingIsPrintedUnderAControl) {
    for (const int scale : {1, 2}) {
        for (const EditorPage page : Pages) {
            const QImage image = pageImage(page, scale);
            // Printing is counted over the whole page first, since an empty page would pass the
            // search under the controls.
            int printed = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    printed += isPrinted(image.pixel(x, y)) ? 1 : 0;
                }
            }
            // The page carries its frames and captions at all.
            EXPECT_GT(printed, 1000 * scale * scale) << static_cast<int>(page);

            for (const ControlLayout* control : PageLayout::Editor().OnPage(page)) {
                const LayoutRect& place = control->place;
                int under = 0;
                // The layout is in logical pixels, hence the scaling; Bottom() and Right() are
                // taken as one past the last pixel.
                for (int y = place.y * scale; y < place.Bottom() * scale; ++y) {
                    for (int x = place.x * scale; x < place.Right() * scale; ++x) {
                        under += isPrinted(image.pixel(x, y)) ? 1 : 0;
                    }
                }
                EXPECT_EQ(under, 0) << control->name << " at scale " << scale;
            }
        }
    }
}

// Painting at scale 2 must give the scale-1 picture with every pixel doubled; only the
// anti-aliased corners of frames and tabs may differ.
TEST(PageArt, DoubleScaleIsTheSamePictureInFinerPixels) {
    for (const EditorPage page : Pages) {
        const QImage single = pageImage(page, 1);
        const QImage twice = pageImage(page, 2);
        int differing = 0;
        for (int y = 0; y < single.height(); ++y) {
            for (int x = 0; x < single.width(); ++x) {
                const QRgb a = single.pixel(x, y);
                // At scale 2 a logical pixel is a block of four, and its lower right one stands
                // for it: (10, 4) is compared with (21, 9).
                const QRgb b = twice.pixel(2 * x + 1, 2 * y + 1);
                differing += std::abs(luminance(a) - luminance(b)) > 40 ? 1 : 0;
            }
        }
        // Fewer than one pixel in 200 may differ: on the Bank page that means fewer than 656 of
        // 131394.
        EXPECT_LT(differing, single.width() * single.height() / 200) << static_cast<int>(page);
    }
}

TEST(PageArt, AboutArtworkFillsItsEllipseAndKeepsTheTextBandReadable) {
    for (const int scale : {1, 2}) {
        const QImage about = PaintAboutArtwork(scale).toImage();
        const double radius = 150.0 * scale;
        for (int y = 0; y < about.height(); ++y) {
            for (int x = 0; x < about.width(); ++x) {
                // Adding half a pixel measures from the pixel's centre, so the disc is tested
                // evenly on all sides.
                const double dx = x + 0.5 - radius;
                const double dy = y + 0.5 - radius;
                // The outer 1.5 logical pixels are left out, so the rim itself may be partly
                // transparent.
                if (std::hypot(dx, dy) < radius - 1.5 * scale) {
                    ASSERT_EQ(qAlpha(about.pixel(x, y)), 255) << x << "," << y;
                }
            }
        }
        // "Version 1.0" is light lettering on the dark disc; the black captions and navy links
        // below it sit on the light plate.
        const QRect version(28, 196, 245, 13);
        const QRect links(54, 220, 189, 30);
        for (int y = 0; y < about.height(); ++y) {
            for (int x = 0; x < about.width(); ++x) {
                // Whole-number division folds device pixels back to logical ones: at scale 2,
                // columns 56 and 57 both become 28, the first column of the version band.
                const QPoint logical(x / scale, y / scale);
                const int light = luminance(about.pixel(x, y));
                if (version.contains(logical)) {
                    ASSERT_LT(light, 100) << x << "," << y;
                } else if (links.contains(logical)) {
                    ASSERT_GT(light, 150) << x << "," << y;
                }
            }
        }
    }
}

TEST(PageArt, SkinPaintsEachPictureOncePerScale) {
    Skin skin;
    const QPixmap& first = skin.pageBackground(EditorPage::Bank, 1.0);
    // Addresses are compared because equal pixels would not show whether the picture had been
    // painted again.
    EXPECT_EQ(&skin.pageBackground(EditorPage::Bank, 1.0), &first);
    EXPECT_NE(&skin.pageBackground(EditorPage::Preferences, 1.0), &first);
    // A ratio of 1.5 is rounded up to scale 2, so it also shares its picture with a ratio of 2.0,
    // as the next check shows.
    EXPECT_EQ(skin.pageBackground(EditorPage::Bank, 1.5).devicePixelRatio(), 2);
    EXPECT_EQ(&skin.aboutArtwork(2.0), &skin.aboutArtwork(1.5));
    EXPECT_EQ(skin.aboutArtwork(1.0).size(), QSize(300, 300));
}

} // namespace
} // namespace sonvirelle
