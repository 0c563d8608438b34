/*
 * Checks the piano keyboard's hit test, its drawing and the notes that mouse movements play. Each
 * note is reported as a key with velocity 127 when it starts and 0 when it ends, and the fixture
 * collects these pairs in order. Pressed keys are drawn from a second picture in blue, so a scan
 * for that colour shows whether a key still looks pressed.
 */
#include "TVurxKeybd.h"
#include "SyntheticPictures.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace sonvirelle {
namespace {

const QColor Closing(0, 200, 0);

// One octave of 72 x 50 in one colour, with the closing key's block (x 63..71) in its own.
QPixmap Octave(const QColor& keys) {
    QImage image(72, 50, QImage::Format_RGB32);
    image.fill(keys);
    QPainter painter(&image);
    painter.fillRect(63, 0, 9, 50, Closing);
    painter.end();
    return QPixmap::fromImage(image);
}

// The window's keyboard: 8 octaves from note 0, 513 x 50.
class KeyboardStage : public testing::Test {
protected:
    KeyboardStage() {
        Keyboard = new TVurxKeybd(&Stage);
        Keyboard->SetKeysUpBitmap(Octave(Qt::white));
        Keyboard->SetKeysDownBitmap(Octave(Qt::blue));
        Keyboard->SetOctaves(8);
        Keyboard->SetLowestOctave(0);
        Keyboard->move(10, 10);
        Keyboard->show();
        Keyboard->OnKeyClick = [this](TVurxKeybd&, int key, int velocity) {
            Clicks.emplace_back(key, velocity);
        };
    }

    using Clicks_ = std::vector<std::pair<int, int>>;

    bool AnyKeyDrawnDown() {
        const QImage shot = test::Shot(*Keyboard);
        // One line through the upper part, where the black keys are, and one through the white
        // keys below. The closing block has the same colour in both pictures, so this cannot see
        // that key pressed.
        for (int y : {10, 40})
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == QColor(Qt::blue))
                    return true;
        return false;
    }

    test::Stage Stage;
    TVurxKeybd* Keyboard = nullptr;
    Clicks_ Clicks;
};

TEST_F(KeyboardStage, HitTestFindsWhiteKeysBelowAndSlotsAbove) {
    // An octave takes 63 pixels and the closing key 9 more: 8 * 63 + 9 = 513. White keys are 9
    // wide, so x 66 is in the first key of the second octave, note 12. Only x can miss the
    // keyboard, at 0 or from 513 on; a y above or below it still finds a key.
    EXPECT_EQ(Keyboard->size(), QSize(513, 50));
    const struct {
        QPoint point;
        int note;
    } cases[] = {{{4, 40}, 0},    {{10, 40}, 2},  {{508, 40}, 96}, {{6, 10}, 1},    {{0, 40}, -1},
                 {{513, 10}, -1}, {{66, 40}, 12}, {{10, -30}, 2},  {{510, 10}, 96}, {{62, 60}, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(Keyboard->NoteAt(c.point), c.note) << c.point.x() << "," << c.point.y();
}

TEST_F(KeyboardStage, ClickPlaysAndReleasesTheKey) {
    test::PressAt(*Keyboard, {10, 40});
    EXPECT_TRUE(Keyboard->KeyDown(2));
    EXPECT_TRUE(AnyKeyDrawnDown());
    test::ReleaseAt(*Keyboard, {10, 40});
    EXPECT_EQ(Clicks, (Clicks_{{2, 127}, {2, 0}}));
    test::ClickAt(*Keyboard, {0, 40});
    EXPECT_EQ(Clicks.size(), 2u) << "the keyboard's edge plays nothing";
}

// x 4 and x 6 lie on the same white key, so the first move adds nothing. x 13 is note 2 and x 22
// is note 4, and each new key follows the release of the one before.
TEST_F(KeyboardStage, GlissandoReleasesEachKeyBeforeTheNext) {
    test::PressAt(*Keyboard, {4, 40});
    test::MoveTo(*Keyboard, {6, 40});
    test::MoveTo(*Keyboard, {13, 40});
    test::MoveTo(*Keyboard, {22, 45});
    test::MoveTo(*Keyboard, {22, 90});
    test::ReleaseAt(*Keyboard, {22, 90});
    EXPECT_EQ(Clicks, (Clicks_{{0, 127}, {0, 0}, {2, 127}, {2, 0}, {4, 127}, {4, 0}}));
    EXPECT_EQ(Keyboard->CurrentKey(), -1);
    EXPECT_FALSE(AnyKeyDrawnDown());
}

// The second move outside finds no key sounding, so it must not send another release.
TEST_F(KeyboardStage, LeavingSidewaysReleasesOnceAndComingBackPlaysAgain) {
    test::PressAt(*Keyboard, {4, 40});
    test::MoveTo(*Keyboard, {-5, 40});
    test::MoveTo(*Keyboard, {-9, 40});
    test::MoveTo(*Keyboard, {4, 40});
    test::ReleaseAt(*Keyboard, {4, 40});
    EXPECT_EQ(Clicks, (Clicks_{{0, 127}, {0, 0}, {0, 127}, {0, 0}}));
}

// The press at x 0 hits no key. The release brings a move to x 10 with it, which starts note 2
// just before the button goes up, so the note has to be ended at once.
TEST_F(KeyboardStage, ReleaseNeverLeavesANoteSounding) {
    test::PressAt(*Keyboard, {0, 40});
    test::ReleaseAt(*Keyboard, {10, 40});
    EXPECT_EQ(Clicks, (Clicks_{{2, 127}, {2, 0}})) << "the platform moves before it releases";
    EXPECT_EQ(Keyboard->CurrentKey(), -1);
    EXPECT_FALSE(AnyKeyDrawnDown());
}

// The count is held between 1 and 10, which gives widths of 63 + 9 = 72 and 630 + 9 = 639.
TEST_F(KeyboardStage, OctavesAreClampedAndSizeTheKeyboard) {
    Keyboard->SetOctaves(12);
    EXPECT_EQ(Keyboard->Octaves(), 10);
    EXPECT_EQ(Keyboard->width(), 639);
    Keyboard->SetOctaves(0);
    EXPECT_EQ(Keyboard->Octaves(), 1);
    EXPECT_EQ(Keyboard->width(), 72);
}

// Five octaves put the closing key at x 315 to 323, and x 300 is still in the last octave.
// Starting at octave 1, or note 12, the closing key is 12 + 60 = 72.
TEST_F(KeyboardStage, ClosingKeyIsOneFullHeightBlock) {
    Keyboard->SetOctaves(5);
    Keyboard->SetLowestOctave(1);
    const QImage shot = test::Shot(*Keyboard);
    EXPECT_EQ(shot.pixelColor(319, 10), Closing);
    EXPECT_EQ(shot.pixelColor(319, 45), Closing);
    EXPECT_EQ(shot.pixelColor(300, 10), QColor(Qt::white));
    EXPECT_EQ(Keyboard->NoteAt({320, 40}), 72);
}

} // namespace
} // namespace sonvirelle
